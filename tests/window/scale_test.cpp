// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's scaling to a screen's resolution, as arithmetic: fonts by the ratio of
// resolutions, positions and sizes by the ratio of the new text height to the design's 13.

#include "ui/window/app.h"
#include "ui/window/form_scale.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

using app::FormScale;
using app::MulDiv;
using app::TextHeight;

// Tahoma's vertical metrics: the text height the layout was made with comes from these.
constexpr app::FontVerticalMetrics kTahoma{
    .unitsPerEm = 2048, .winAscent = 2049, .winDescent = 423};

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int x, m, d, want;
    } const cases[] = {
        {466, 16, 13, 574},                                  // 573.54
        {438, 16, 13, 539},                                  // 539.08
        {466, 19, 13, 681},                                  // 681.08
        {438, 19, 13, 640},                                  // 640.15
        {8, 120, 72, 13},                                    // 13.33
        {8, 144, 72, 16},   {10, 120, 72, 17},               // 16.67
        {7, 1, 2, 4},                                        // 3.5
        {-7, 1, 2, -4},     {7, -1, 2, -4},    {5, 1, 0, 0}, // no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.x, c.m, c.d), c.want) << c.x << " * " << c.m << " / " << c.d;
    }
}

TEST(TextHeight, TahomasAscentAndDescentEachRounded) {
    // 11 px: 11.005 + 2.27; 13 px: 13.006 + 2.68; 16 px: 16.008 + 3.30; 21 px: 21.01 + 4.34.
    struct Case {
        int em, height;
    } const cases[] = {{11, 13}, {13, 16}, {16, 19}, {21, 25}, {8, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextHeight(kTahoma, c.em), c.height) << c.em << " px";
    }
    EXPECT_EQ(TextHeight({}, 11), 0);
}

TEST(TextHeight, ReadFromTheFontInUse) {
    const app::FontVerticalMetrics got = app::VerticalMetricsOf(app::WindowFont(8));
    EXPECT_EQ(got.unitsPerEm, kTahoma.unitsPerEm);
    EXPECT_EQ(got.winAscent, kTahoma.winAscent);
    EXPECT_EQ(got.winDescent, kTahoma.winDescent);
}

// At each resolution: the fonts' pixels (window 8 pt, note 10 pt, raised "2" 6 pt), the text
// height, and where that puts the client area and a button.
struct Resolution {
    int dpi;
    int window, note, mark;
    int textHeight;
    QSize client;
    QRect button1;
};

const Resolution kResolutions[] = {
    {96, 11, 13, 8, 13, {466, 438}, {83, 94, 83, 25}},
    // Edges scaled, not widths: Button1's 83 px become 102 (204.3 - 102.2), its 25 become 30.
    {120, 13, 17, 10, 16, {574, 539}, {102, 116, 102, 30}},
    {144, 16, 20, 12, 19, {681, 640}, {121, 137, 122, 37}},
    {192, 21, 27, 16, 25, {896, 842}, {160, 181, 159, 48}},
};

TEST(FormScale, FontsByResolutionLayoutByTextHeight) {
    for (const Resolution& r : kResolutions) {
        SCOPED_TRACE(r.dpi);
        const FormScale unscaled = FormScale::For(r.dpi, 0);
        EXPECT_EQ(unscaled.FontPixels(8), r.window);
        EXPECT_EQ(unscaled.FontPixels(10), r.note);
        EXPECT_EQ(unscaled.FontPixels(6), r.mark);
        EXPECT_EQ(TextHeight(kTahoma, r.window), r.textHeight);
        const FormScale scale = FormScale::For(r.dpi, TextHeight(kTahoma, r.window));
        EXPECT_EQ(scale.Scale(QSize(466, 438)), r.client);
        EXPECT_EQ(scale.Scale(QRect(83, 94, 83, 25)), r.button1);
    }
}

TEST(FormScale, AtTheDesignResolutionNothingMoves) {
    // Whatever the text height measures there: 96 dpi is the layout's own.
    const FormScale scale = FormScale::For(96, 14);
    EXPECT_EQ(scale.Scale(QRect(8, 309, 449, 87)), QRect(8, 309, 449, 87));
    EXPECT_DOUBLE_EQ(scale.QtPointSize(8), 8.25);
}

TEST(FormScale, UnderQtsOwnScalingInLogicalPixels) {
    // Qt at 1.25 multiplies by 1.25 what the form gives it: 459 x 431 come out as 574 x 539.
    const FormScale scale = FormScale::For(120, 16, 1.25, 96);
    EXPECT_EQ(scale.Scale(QSize(466, 438)), QSize(459, 431));
    EXPECT_DOUBLE_EQ(scale.QtPointSize(8), 7.8); // 13 device pixels
    EXPECT_EQ(qRound(scale.Scale(466) * 1.25), 574);
}

} // namespace
