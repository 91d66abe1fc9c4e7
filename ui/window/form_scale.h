// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window was laid out at 96 dpi, where its 8-point Tahoma is 11 pixels high and its text
// height (ascent plus descent, as Windows measures it) is 13. On a screen of another resolution
// the fonts keep their point sizes, so their pixels grow by the ratio of resolutions, and every
// position and size grows by the ratio of the new text height to 13: 16/13 at 120 dpi, 19/13 at
// 144 dpi. Text heights step by whole pixels, so the window grows a little less than the
// resolution does (574 x 539 rather than 582.5 x 547.5 at 120 dpi).

#include <QRect>
#include <QSize>
#include <QtGlobal>

class QFont;
class QScreen;

namespace app {

// x * m / d rounded to the nearest integer, halves away from zero, as Windows' MulDiv rounds.
int MulDiv(int x, int m, int d);

// A font's vertical design metrics, in font units: what Windows measures a text height from.
struct FontVerticalMetrics {
    int unitsPerEm = 0;
    int winAscent = 0;
    int winDescent = 0;
};

// The text height of a font with these metrics at emPixels pixels per em: its ascent and descent,
// each rounded to whole pixels. 13 for Tahoma at 11 pixels. 0 for unusable metrics.
int TextHeight(const FontVerticalMetrics& metrics, int emPixels);

// The metrics of the font Qt matches for font (its OS/2 table); all 0 when it has none.
FontVerticalMetrics VerticalMetricsOf(const QFont& font);

// How the window is scaled on one screen. Positions and sizes are given at 96 dpi, as the window
// was laid out, and come back in Qt's logical pixels: where Qt scales too (a device pixel ratio
// above 1), the device pixels come out as the form's scaling asks, to within rounding.
struct FormScale {
    int dpi = 96;  // the screen's resolution, device pixels per inch
    int m = 13;    // the new text height...
    int d = 13;    // ...and the design's: positions and sizes scale by m / d
    qreal dpr = 1; // device pixels per logical pixel (Qt's own scaling)
    qreal logicalDpi = 96;

    // The scaling for a screen of dpi dots per inch whose text height at the window font's new
    // size is textHeight, where Qt itself scales by dpr and reckons logicalDpi. At 96 dpi nothing
    // scales.
    static FormScale For(int dpi, int textHeight, qreal dpr = 1, qreal logicalDpi = 96);

    // A font size in points as device pixels per em at this resolution: 8 points are 11 pixels
    // at 96 dpi, 13 at 120 and 16 at 144.
    int FontPixels(int points) const;
    // The point size that gives FontPixels(points) device pixels under Qt's own scaling.
    qreal QtPointSize(int points) const;

    // A length or coordinate, and a rectangle by its edges, so that neighbours stay neighbours.
    int Scale(int designPixels) const;
    QRect Scale(const QRect& design) const;
    QSize Scale(const QSize& design) const;
};

// The scaling for screen (the primary screen when null), measured with the font that family
// resolves to at 8 points. A page keeps the layout as it is: the browser's zoom and the
// phone's pixel density scale it, and they change while the page is open.
FormScale FormScaleForScreen(const QScreen* screen);

} // namespace app
