// SPDX-License-Identifier: GPL-3.0-or-later
#include "keymap.h"
#include "keymap_vk.h"

#include <QKeyEvent>

// On Windows a key is known by its virtual-key code, which the layout assigns: the digit row
// keeps VK_0..VK_9 on every layout, and the plus, minus, comma and period keys are the OEM keys
// of those names wherever they sit.

quint32 KeyPhysicalCode(const QKeyEvent& e) {
    return VirtualKeyToXkb(e.nativeVirtualKey()).keycode;
}

LayoutChars KeyLayoutChars(const QKeyEvent& e) {
    return VirtualKeyToXkb(e.nativeVirtualKey()).chars;
}

// Windows hands each key its layout's virtual-key code already.
void KeyLayoutMayHaveChanged() {}
