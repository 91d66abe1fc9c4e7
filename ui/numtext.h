#pragma once

// Text rules of the numeric controls, free of any widget so tests can call them directly.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <locale.h>

// True when text is empty or an optional sign, digits, and optionally one separator ("." or ",")
// followed by digits. Either run of digits may be empty.
bool NumTextAllowed(const QString& text);

// The number an entry field's text stands for: empty, "+" and "-" read 0; "," reads as "."; a
// trailing separator reads as if "0" followed; the decimal is converted to extended precision,
// then to double, and limited to ±1.7e308. Locale-independent. A text beyond the extended range
// throws calc::EOverflow. The text must satisfy NumTextAllowed (any other text reads 0).
double NumTextValue(const QString& text);

// The C locale the value reader converts in, so that reading never depends on the user's
// regional settings. Created by the first call and kept; null when the C library could not
// create it. The program calls this at start-up and stops there on null, so no reading ever
// meets a null locale (a reader that does stops the process rather than convert without one).
locale_t NumTextCLocale();

// As NumTextValue, but never throws: a text beyond the extended range sets *overflow and
// returns 0. For painting, which must not raise.
double NumTextValueNoThrow(const QString& text, bool* overflow);

// A result label's text for value with precision digits behind the point (fixed-point, or the
// exponent form from 1e18 on), with "." as the separator.
QString NumLabText(double value, int precision);

// Zero written with decPlaces decimals ("0.000" for 3, "0" for 0): what a field holds after
// a selection removal emptied it.
QString NumZeroText(int decPlaces);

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
