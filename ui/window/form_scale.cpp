// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/form_scale.h"

#include "ui/window/app.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QtEndian>

#include <cstdint>

namespace app {

namespace {

// The text height the window was laid out with: Tahoma, 8 points at 96 dpi.
constexpr int kDesignTextHeight = 13;
constexpr int kDesignDpi = 96;

} // namespace

// Rounds the magnitude and puts the sign back last, so -960 / 72 gives -13 just as 960 / 72 gives
// 13. A zero d gives 0.
int MulDiv(int x, int m, int d) {
    if (d == 0) {
        return 0;
    }
    // Widened before multiplying, since the product of two ints can overflow an int.
    const std::int64_t p = std::int64_t{x} * m;
    const std::int64_t half = (d < 0 ? -d : d) / 2;
    const bool negative = (p < 0) != (d < 0);
    const std::int64_t q = ((p < 0 ? -p : p) + half) / (d < 0 ? -d : d);
    return static_cast<int>(negative ? -q : q);
}

int TextHeight(const FontVerticalMetrics& metrics, int emPixels) {
    // A descent of 0 is allowed. The 0 returned here sends FormScaleForScreen to Qt's own height.
    if (metrics.unitsPerEm <= 0 || metrics.winAscent <= 0 || metrics.winDescent < 0) {
        return 0;
    }
    return MulDiv(metrics.winAscent, emPixels, metrics.unitsPerEm) +
           MulDiv(metrics.winDescent, emPixels, metrics.unitsPerEm);
}

FontVerticalMetrics VerticalMetricsOf(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    // usWinAscent and usWinDescent stand at offsets 74 and 76 in every version of the table.
    if (!raw.isValid() || os2.size() < 78) {
        return {};
    }
    // Font tables are big-endian whatever the machine.
    const auto* data = reinterpret_cast<const uchar*>(os2.constData());
    return {.unitsPerEm = qRound(raw.unitsPerEm()),
            .winAscent = qFromBigEndian<quint16>(data + 74),
            .winDescent = qFromBigEndian<quint16>(data + 76)};
}

// With m equal to d nothing is resized; textHeight replaces m only away from 96 dpi and when
// positive. Both dpr and logicalDpi are divisors later, so values not above 0 are replaced.
FormScale FormScale::For(int dpi, int textHeight, qreal dpr, qreal logicalDpi) {
    FormScale scale;
    scale.d = kDesignTextHeight;
    scale.m = kDesignTextHeight;
    scale.dpi = dpi;
    scale.dpr = dpr > 0 ? dpr : 1;
    scale.logicalDpi = logicalDpi > 0 ? logicalDpi : kDesignDpi;
    if (dpi != kDesignDpi && textHeight > 0) {
        scale.m = textHeight;
    }
    return scale;
}

int FormScale::FontPixels(int points) const {
    return MulDiv(points, dpi, 72);
}

// Undoes Qt's scaling: at 144 dpi with dpr 1.5, 8 points are 16 device pixels, and 16 / 1.5 * 72 /
// 96 gives 8.
qreal FormScale::QtPointSize(int points) const {
    return FontPixels(points) / dpr * 72.0 / logicalDpi;
}

// Rounds to device pixels first, then to logical ones: 466 at 16/13 is 573.5, so 574.
int FormScale::Scale(int designPixels) const {
    return qRound(MulDiv(designPixels, m, d) / dpr);
}

// The size is the difference of the scaled edges. At 16/13, x 8 and width 449 give edges 10 and
// 562, so width 552, where scaling 449 alone would give 553.
QRect FormScale::Scale(const QRect& design) const {
    const int left = Scale(design.x());
    const int top = Scale(design.y());
    return {left, top, Scale(design.x() + design.width()) - left,
            Scale(design.y() + design.height()) - top};
}

QSize FormScale::Scale(const QSize& design) const {
    return {Scale(design.width()), Scale(design.height())};
}

FormScale FormScaleForScreen(const QScreen* screen) {
#ifdef __EMSCRIPTEN__
    Q_UNUSED(screen);
    return {};
#else
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return {};
    }
    // The window's font: Tahoma, 8 points.
    constexpr int kWindowFontPoints = 8;
    const qreal dpr = screen->devicePixelRatio();
    const qreal logicalDpi = screen->logicalDotsPerInchY();
    // Device pixels per inch: 1.25 * 96 gives 120.
    const int dpi = qRound(dpr * logicalDpi);
    // A first pass without a text height: the font's pixel size depends on dpi alone, and it is
    // needed to measure the height that sets m.
    const FormScale unscaled = FormScale::For(dpi, 0, dpr, logicalDpi);
    if (dpi == kDesignDpi) {
        return unscaled;
    }
    QFont font(WindowFontFamily());
    font.setPixelSize(unscaled.FontPixels(kWindowFontPoints));
    int height = TextHeight(VerticalMetricsOf(font), font.pixelSize());
    if (height <= 0) {
        // A font without Windows' metrics: the height Qt gives it.
        height = QFontMetrics(font).height();
    }
    return FormScale::For(dpi, height, dpr, logicalDpi);
#endif
}

} // namespace app
