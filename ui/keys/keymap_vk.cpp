// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap_vk.h"

namespace {

// Virtual-key codes from WinUser.h, spelled out so that this builds and is tested everywhere.
constexpr quint32 kVk0 = 0x30, kVk9 = 0x39;
constexpr quint32 kVkNumpad0 = 0x60, kVkNumpad9 = 0x69;
constexpr quint32 kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E,
                  kVkDivide = 0x6F;
constexpr quint32 kVkOemFirst = 0xBA, kVkOemLast = 0xE2;

// XKB keycodes of the keypad digits 0 to 9.
constexpr quint32 kKeypadDigits[10] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};

} // namespace

quint32 VirtualKeyToXkb(quint32 vk) {
    if (vk == 0)
        return 0;
    // The main row runs 1 to 9, then 0: keycodes 10 to 19.
    if (vk >= kVk0 && vk <= kVk9)
        return vk == kVk0 ? 19 : 10 + (vk - kVk0 - 1);
    if (vk >= kVkNumpad0 && vk <= kVkNumpad9)
        return kKeypadDigits[vk - kVkNumpad0];
    switch (vk) {
    case kVkMultiply:
        return 63;
    case kVkAdd:
        return 86;
    case kVkSubtract:
        return 82;
    case kVkDecimal:
        return 91;
    case kVkDivide:
        return 106;
    default:
        return kVirtualKeyCodeBase | vk;
    }
}

bool VirtualKeyIsOem(quint32 vk) {
    return vk >= kVkOemFirst && vk <= kVkOemLast;
}
