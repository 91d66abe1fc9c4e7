// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows names a key by its virtual-key code. The entry fields decide by XKB keycode (evdev + 8)
// and by the characters the layout puts on a key; this turns virtual keys into those terms, so
// that one decision serves every platform.

#include <QtGlobal>

// Codes given to the keys not known by position: outside the XKB range, never 0.
constexpr quint32 kVirtualKeyCodeBase = 0x10000;

// The code the fields decide by for a virtual key: the digit keys of the main keyboard (VK_0 to
// VK_9, on every layout) and of the keypad, and the keypad's +, -, *, / and decimal keys, by
// their XKB keycodes; any other key a code of its own, so that the characters its layout puts
// on it decide what it inserts. 0 for no key.
quint32 VirtualKeyToXkb(quint32 virtualKey);

// The OEM keys, where layouts put their signs and separators (VK_OEM_1 to VK_OEM_102).
bool VirtualKeyIsOem(quint32 virtualKey);
