// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A browser names a physical key by KeyboardEvent.code ("Digit1", "Minus", "NumpadAdd") and
// gives, in KeyboardEvent.key, only the character of the level the press was at. This turns
// both into the terms the entry fields decide by: the XKB keycode of the key's position, and
// the characters the layout puts on the key without and with Shift.

#include "ui/keys/layout_chars.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The XKB keycode (evdev + 8) of the key at code's position on a PC keyboard; 0 for a code that
// names no key the fields know by position or by its characters.
quint32 WebCodeToXkb(QStringView code);

// What one key press tells of its key.
struct WebKeyPress {
    QString code;       // KeyboardEvent.code
    QString key;        // KeyboardEvent.key: a character, "Dead", or a key name
    bool shift = false; // Shift held
    bool chord = false; // Ctrl, Alt, AltGr or Meta held: key is no level of the layout
    QString mapLevel0;  // the browser's layout map for code, where it has one, else empty
};

// The two levels of a key, learnt from the presses seen so far. A press shows one level; the
// other comes from an earlier press of the same key at that level with the same character, else
// from the keycaps of the US, Norwegian and German layouts where the character seen names one of
// them, the browser's layout map choosing where it names more than one.
class WebKeyLayout {
public:
    LayoutChars Press(const WebKeyPress& press);

private:
    QHash<QString, LayoutChars> seen_;
};

// The Qt key a character stands for when a touch screen's keyboard commits it as text rather
// than as a key press: a digit, sign or separator is that key; anything else is Qt::Key_unknown,
// which the fields ignore.
int WebTypedKey(QChar c);

// In a page: starts watching the browser's keyboard events, before the first key reaches Qt.
void WebCaptureKeys();
