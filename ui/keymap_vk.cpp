// SPDX-License-Identifier: GPL-3.0-or-later
#include "keymap_vk.h"

namespace {

// Virtual-key codes from WinUser.h, spelled out so that this builds and is tested everywhere.
constexpr quint32 kVk0 = 0x30, kVk9 = 0x39;
constexpr quint32 kVkNumpad0 = 0x60, kVkNumpad9 = 0x69;
constexpr quint32 kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E,
                  kVkDivide = 0x6F;
constexpr quint32 kVkOemPlus = 0xBB, kVkOemComma = 0xBC, kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE;

// XKB keycodes of the keypad digits 0 to 9.
constexpr quint32 kKeypadDigits[10] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};

} // namespace

VirtualKeyAsXkb VirtualKeyToXkb(quint32 vk) {
    VirtualKeyAsXkb k;
    if (vk >= kVk0 && vk <= kVk9) {
        // The main row runs 1 to 9, then 0: keycodes 10 to 19.
        k.keycode = vk == kVk0 ? 19 : 10 + (vk - kVk0 - 1);
    } else if (vk >= kVkNumpad0 && vk <= kVkNumpad9) {
        k.keycode = kKeypadDigits[vk - kVkNumpad0];
    } else {
        switch (vk) {
        case kVkMultiply:
            k.keycode = 63;
            break;
        case kVkAdd:
            k.keycode = 86;
            break;
        case kVkSubtract:
            k.keycode = 82;
            break;
        case kVkDecimal:
            k.keycode = 91;
            break;
        case kVkDivide:
            k.keycode = 106;
            break;
        // The sign and separator keys sit where the US layout has them; what they insert comes
        // from the character, as on a Linux layout.
        case kVkOemMinus:
            k.keycode = 20;
            k.chars.level0 = u'-';
            break;
        case kVkOemPlus:
            k.keycode = 21;
            k.chars.level0 = u'+';
            break;
        case kVkOemComma:
            k.keycode = 59;
            k.chars.level0 = u',';
            break;
        case kVkOemPeriod:
            k.keycode = 60;
            k.chars.level0 = u'.';
            break;
        default:
            break;
        }
    }
    return k;
}
