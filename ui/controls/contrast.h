// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Legibility of a text colour on its background, by WCAG's relative luminance and contrast
// ratio. The window's given text colours (black captions, a red note) were chosen for a light
// button face; these keep them where they still read and pick a readable one where the desktop's
// palette makes the face dark.

#include <QColor>

#include <algorithm>
#include <cmath>

namespace contrast {

// Contrast WCAG asks of normal text.
constexpr double kNormalText = 4.5;

inline double RelativeLuminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Ratio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// wanted where it reads on background; otherwise the palette's text colour for that background
// where that reads; otherwise black or white, whichever reads better.
inline QColor ReadableText(const QColor& wanted, const QColor& background,
                           const QColor& paletteText) {
    if (Ratio(wanted, background) >= kNormalText)
        return wanted;
    if (Ratio(paletteText, background) >= kNormalText)
        return paletteText;
    const QColor black(Qt::black), white(Qt::white);
    return Ratio(black, background) >= Ratio(white, background) ? black : white;
}

// A warning colour (the red note) on background: the colour itself while it reaches minimum on
// a face lighter than itself; on a face darker than itself, or where it falls short, the first
// shade towards white (on a dark face) or black (on a light one) that reaches kNormalText.
inline QColor ReadableShade(const QColor& wanted, const QColor& background, double minimum) {
    const bool darkFace = RelativeLuminance(background) < RelativeLuminance(wanted);
    if (!darkFace && Ratio(wanted, background) >= minimum)
        return wanted;
    const QColor toward = darkFace ? QColor(Qt::white) : QColor(Qt::black);
    constexpr int kSteps = 32;
    for (int i = 0; i <= kSteps; ++i) {
        auto mix = [i](int from, int to) { return from + (to - from) * i / kSteps; };
        const QColor c(mix(wanted.red(), toward.red()), mix(wanted.green(), toward.green()),
                       mix(wanted.blue(), toward.blue()));
        if (Ratio(c, background) >= kNormalText)
            return c;
    }
    return toward;
}

} // namespace contrast
