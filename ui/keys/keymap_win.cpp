// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap.h"
#include "ui/keys/keymap_vk.h"

#include <QKeyEvent>

#include <windows.h>

// On Windows a key is known by its virtual-key code: the digit row keeps VK_0 to VK_9 on every
// layout. Which OEM key carries a sign or separator differs between layouts (and Wine assigns
// them by position), so for those the active layout says what is printed on the key.

namespace {

// The character the active layout gives vk, with or without Shift; null for none or a dead key.
QChar CharOf(UINT vk, bool shift) {
    const HKL layout = GetKeyboardLayout(0);
    // A dead key would leave its accent pending in the layout's state if asked.
    if (MapVirtualKeyExW(vk, MAPVK_VK_TO_CHAR, layout) & 0x80000000u)
        return {};
    BYTE state[256] = {};
    if (shift)
        state[VK_SHIFT] = 0x80;
    wchar_t out[4] = {};
    const UINT scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
    // Flag 4: leave the keyboard state as it is.
    const int n = ToUnicodeEx(vk, scan, state, out, 4, 4, layout);
    return n == 1 ? QChar(out[0]) : QChar();
}

} // namespace

quint32 KeyPhysicalCode(const QKeyEvent& e) {
    return VirtualKeyToXkb(e.nativeVirtualKey());
}

LayoutChars KeyLayoutChars(const QKeyEvent& e) {
    const quint32 vk = e.nativeVirtualKey();
    if (!VirtualKeyIsOem(vk))
        return {};
    return {CharOf(vk, false), CharOf(vk, true)};
}

// The layout is asked at each key.
void KeyLayoutMayHaveChanged() {}
