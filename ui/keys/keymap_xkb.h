// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the X11 and the Wayland keymap lookups share: reading a compiled xkbcommon keymap.

#include "ui/keys/layout_chars.h"

#include <QtGlobal>

#include <memory>

#include <xkbcommon/xkbcommon.h>

// The characters keycode (an XKB keycode: evdev + 8) carries at its first two levels in layout
// group; a group beyond the key's layouts wraps round as XKB does by default. Null characters
// where a level has no single character.
LayoutChars XkbKeyChars(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t group);

// One display's keymap.
class KeymapSource {
public:
    virtual ~KeymapSource() = default;
    // The characters of keycode; false while no keymap is known. nativeModifiers is the event's
    // own modifier state, which on X11 carries the layout group.
    virtual bool Chars(quint32 keycode, quint32 nativeModifiers, LayoutChars* out) = 0;
    // The keymap may have changed.
    virtual void Refresh() {}
};

#ifdef AVSTAND_HAVE_XKB_X11
// The X server's core keyboard keymap; null when the application does not run on X11.
std::unique_ptr<KeymapSource> NewX11Keymap();
#endif
#ifdef AVSTAND_HAVE_WAYLAND
// The keymap the Wayland compositor sends for the seat's keyboard; null when the application
// does not run on Wayland.
std::unique_ptr<KeymapSource> NewWaylandKeymap();
#endif
