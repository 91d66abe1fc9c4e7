// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap_xkb.h"

namespace {

QChar CharAt(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t group,
             xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, keycode, group, level, &syms);
    // No keysym, or several on one level, gives no single character; syms[0] may be read only when
    // n is 1.
    if (n != 1)
        return QChar();
    const uint32_t u = xkb_keysym_to_utf32(syms[0]);
    // 0 means the keysym has no character; from 0x10000 up it would not fit one QChar.
    return u > 0 && u < 0x10000 ? QChar(char16_t(u)) : QChar();
}

} // namespace

LayoutChars XkbKeyChars(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t group) {
    if (!keymap)
        return {};
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    if (layouts == 0)
        return {};
    // Needs the zero check above. With two layouts, group 2 becomes 0.
    group %= layouts;
    return {CharAt(keymap, keycode, group, 0), CharAt(keymap, keycode, group, 1)};
}
