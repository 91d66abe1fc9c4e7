// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The characters the keyboard layout prints on a physical key, read from the display's own
// keymap (the X server's, or the one a Wayland compositor sends; on Windows from the key's
// virtual-key code; in a web page from the browser's KeyboardEvent.code and .key), so that a key
// can be known by what is printed on it whatever Shift does.

#include "ui/keys/layout_chars.h"

#include <QtGlobal>

class QKeyEvent;

// e's physical key as an XKB keycode (evdev code + 8), the numbering the entry fields decide
// by; 0 where the platform does not say. On Windows it comes from the virtual-key code.
quint32 KeyPhysicalCode(const QKeyEvent& e);

// The characters of e's physical key in the active layout. Both are null where the layout is
// unknown: on platforms without a keymap, or before one has arrived; callers then go by Qt's
// key code.
LayoutChars KeyLayoutChars(const QKeyEvent& e);

// The layout may have changed (a field gained the focus, Qt reported a layout change): an X11
// keymap is fetched again on the next lookup. A Wayland keymap follows the compositor's notices.
void KeyLayoutMayHaveChanged();
