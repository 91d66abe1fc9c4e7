// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows names a key by its virtual-key code. The entry fields decide by XKB keycode (evdev + 8)
// and by the characters the layout puts on a key; this turns the virtual keys the fields know
// into those terms, so that one decision serves every platform.

#include "keymap.h"

#include <QtGlobal>

struct VirtualKeyAsXkb {
    quint32 keycode = 0; // 0: a key the fields do not know by position
    LayoutChars chars;   // the sign or separator the key stands for, else null
};

// The digit keys of the main keyboard ('0' to '9') and of the keypad, the keypad's +, -, *, /
// and decimal keys, and VK_OEM_PLUS, VK_OEM_MINUS, VK_OEM_COMMA and VK_OEM_PERIOD, which
// Windows gives to the keys that carry those characters on every layout.
VirtualKeyAsXkb VirtualKeyToXkb(quint32 virtualKey);
