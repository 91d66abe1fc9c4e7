// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The number text of the numeric controls: what an entry field's text may hold and reads as,
// and what a result label shows. Free of any widget so tests can call them directly.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <locale.h>

// A C locale handle: POSIX's locale_t, Windows' _locale_t.
#if defined(_WIN32)
using NumCLocale = _locale_t;
#else
using NumCLocale = locale_t;
#endif

// True when text is empty or an optional sign, digits, and optionally one separator ("." or ",")
// followed by digits. Either run of digits may be empty.
bool NumTextAllowed(const QString& text);

// True for the characters the form allows besides digits: a sign ("+", "-") or a separator
// ("." or ",").
bool NumTextSignOrSeparator(QChar c);

// The number an entry field's text stands for: empty, "+" and "-" read 0; "," reads as "."; a
// trailing separator reads as if "0" followed; the decimal is converted to extended precision,
// then to double, and limited to ±1.7e308. Locale-independent. A text beyond the extended range
// throws calc::EOverflow. The text must satisfy NumTextAllowed (any other text reads 0).
double NumTextValue(const QString& text);

// The C locale the value reader converts in, so that reading never depends on the user's
// regional settings. Created by the first call and kept; null when the C library could not
// create it. The program calls this at start-up and stops there on null, so no reading ever
// meets a null locale (a reader that does stops the process rather than convert without one).
NumCLocale NumTextCLocale();

// As NumTextValue, but never throws: a text beyond the extended range sets *overflow and
// returns 0. For painting, which must not raise.
double NumTextValueNoThrow(const QString& text, bool* overflow);

// A result label's text for value with precision digits behind the point (fixed-point, or the
// exponent form from 1e18 on), with "." as the separator.
QString NumLabText(double value, int precision);

// Zero written with decPlaces decimals ("0.000" for 3, "0" for 0): what a field holds after
// a selection removal emptied it.
QString NumZeroText(int decPlaces);

// What a screen reader reads from a result label, as the row reads on the screen: the caption,
// the shown text and the unit, each that is not empty, a space between them.
QString NumLabSpokenText(const QString& caption, const QString& shown, const QString& unit);

// Where a text stands when centred in a box, and which of its characters reach into it.
struct NumTextPlacement {
    double left = 0;              // x of the text's start (may lie far left of the box)
    int first = 0, last = 0;      // the characters [first, last) reach into the box
    double firstX = 0, lastX = 0; // where they start and end
};

// Places text (NumTextAllowed) centred in the box from boxLeft, boxWidth wide, each character
// advance(c) wide: a character reaches into the box when it ends right of its left edge and
// starts left of one pixel past its right edge. Where the ten digits are equally wide, as in
// the window's font, runs of digits are measured whole, so that placing a text of a million
// digits costs no more than a short one; positions are the sums a walk over the characters
// gives.
NumTextPlacement NumTextPlace(const QString& text, double boxLeft, double boxWidth,
                              const std::function<double(QChar)>& advance);

// What one edit did to a text: `removed` taken out at `position`, `inserted` put in there.
struct NumTextChange {
    int position = 0;
    QString removed, inserted;
};

// The least change that turns before into after, for a screen reader to speak what went or
// came rather than the whole text. Where a run of equal characters leaves the place open ("00"
// losing a "0"), the caret after the edit decides: a removal happened at it, an insertion ended
// at it.
NumTextChange NumTextDiff(const QString& before, const QString& after, int caretAfter);
