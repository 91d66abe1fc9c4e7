// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The key and edit model of the entry field: which key does what, and what an edit does to the
// text, caret and selection. Free of any widget so tests can call them directly.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>

// What a key does in an entry field.
enum class NumKeyAction {
    None,
    Insert, // insert NumKeyDecision::ch
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Copy,
    Cut,
    Paste,
    Tab, // move the focus on to the next tab stop
};

struct NumKeyDecision {
    NumKeyAction action = NumKeyAction::None;
    QChar ch; // for Insert
};

// A key press as the field sees it.
struct NumKeyInput {
    int qtKey = 0; // Qt::Key of the event
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    quint32 scanCode = 0; // XKB keycode (evdev + 8); 0 when unknown
    // The characters the key gives without and with Shift in the active layout; null when the
    // layout is unknown.
    QChar level0, level1;
};

// Which key does what. The physical key decides where it is known (digits and the keypad by
// scan code, sign and separator keys by the characters the layout puts on them), so Shift does
// not change what they insert; without a scan code Qt's key code decides.
NumKeyDecision NumKeyDecide(const NumKeyInput& key);

// An entry field's editable state. The selection is independent of the caret: only the mouse
// makes one, and caret keys leave it alone.
struct NumEditState {
    QString text;
    int caret = 0;
    int selStart = 0;
    int selLength = 0;
};

struct NumEditOutcome {
    bool changed = false; // the key changed the text and the new text passed the check
    bool copied = false;  // *clipboard holds text to put on the system clipboard
};

// Applies one key's action (not Tab, which is the widget's) to s. paste is the clipboard's
// text for Paste; Copy and Cut put the selection into *clipboardOut. A text that fails the
// allowed form is put back with its caret; a selection removal that empties the text refills
// it with NumZeroText(decPlaces), caret at the start. A paste that would make the text longer
// than an int can count is not taken.
NumEditOutcome NumEditApply(NumEditState& s, const NumKeyDecision& key, int decPlaces,
                            const QString& paste = QString(), QString* clipboardOut = nullptr);

// NumEditApply for a key of the field, with the paste text read by readPaste (for Paste only).
// An allocation failure on the way, as an enormous clipboard text gives, pastes nothing: s is
// left as it was and nothing is reported changed or copied.
NumEditOutcome NumEditApplyFailSoft(NumEditState& s, const NumKeyDecision& key, int decPlaces,
                                    const std::function<QString()>& readPaste,
                                    QString* clipboardOut = nullptr);
