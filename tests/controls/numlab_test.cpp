// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The result label as a widget: what it shows, when it changes, and how it is drawn.

#include "ui/controls/numlab.h"
#include "ui/controls/numtext.h"

#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The label has no parent and is never shown; grab() renders it all the same. Of the 189 pixels,
// 80 go to the caption and 80 to the box, which leaves 29 for the unit.
class NumLabTest : public ::testing::Test {
protected:
    NumLabTest() {
        lab.resize(189, 25);
        lab.SetLeftText("Avstand");
        lab.SetRightText("mm");
        lab.SetLeftSpace(80);
        lab.SetLabelWidth(80);
        lab.SetPrecision(1);
    }
    TNumLab lab;
};

TEST_F(NumLabTest, StartsAtZeroAndNeverTakesFocus) {
    EXPECT_EQ(lab.Value(), 0.0);
    EXPECT_EQ(lab.DisplayText(), "0.0");
    // A new precision rewrites the shown text at once, without a new value being set.
    lab.SetPrecision(8);
    EXPECT_EQ(lab.DisplayText(), "0.00000000");
    EXPECT_EQ(lab.focusPolicy(), Qt::NoFocus);
}

TEST_F(NumLabTest, OnlyADifferentValueChangesAnything) {
    QSignalSpy shown(&lab, &TNumLab::DisplayTextChanged);
    lab.SetLabValue(76.12987587138959);
    EXPECT_EQ(lab.Value(), 76.12987587138959);
    EXPECT_EQ(lab.DisplayText(), "76.1");
    EXPECT_EQ(shown.count(), 1);
    lab.SetLabValue(76.12987587138959);
    // The stored value moves from 76.12987587138959 to 76.1, but both read "76.1" with one
    // decimal, so the signal, which follows the text, stays silent.
    lab.SetLabValue(76.1); // another value, same text
    EXPECT_EQ(lab.Value(), 76.1);
    EXPECT_EQ(shown.count(), 1);
    lab.SetLabValue(178.8);
    EXPECT_EQ(shown.count(), 2);
}

// The value text may be LabelWidth - 6 pixels wide; one pixel more shows the indicator.
TEST_F(NumLabTest, OverflowIndicatorFromOnePixelBeyondTheRoom) {
    lab.SetPrecision(8);
    lab.SetLabValue(123.45678901);
    const QString text = NumLabText(123.45678901, 8);
    // Measuring with the label's own font keeps the limit exact whatever font is in use: w + 6
    // leaves just w pixels, w + 5 one too few. The width alone switches the text; the value is not
    // set again.
    const int w = QFontMetrics(lab.font()).horizontalAdvance(text);
    lab.SetLabelWidth(w + 6);
    EXPECT_EQ(lab.DisplayText(), text);
    lab.SetLabelWidth(w + 5);
    EXPECT_EQ(lab.DisplayText(), "*********");
}

TEST_F(NumLabTest, WindowValuesAgainstTheSeventyFourPixels) {
    // The window's widest results fit in Tahoma 8; a huge spacing does not.
    lab.SetPrecision(8);
    lab.SetLabValue(1.0108695652173914);
    EXPECT_EQ(lab.DisplayText(), "1.01086957");
    lab.SetPrecision(1);
    // The half is rounded away from zero, so .25 becomes .3.
    lab.SetLabValue(-123456789.25);
    EXPECT_EQ(lab.DisplayText(), "-123456789.3");
    // Values this large are written with an exponent and up to 18 digits, which is too wide for
    // the box.
    lab.SetLabValue(1.2345678901234567e25);
    EXPECT_EQ(lab.DisplayText(), "*********");
}

bool IsDark(QRgb c) {
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

TEST_F(NumLabTest, DrawsCentredTextInTheSunkenBox) {
    lab.SetLabValue(1.4);
    const QImage img = lab.grab().toImage();
    const QColor face = lab.palette().color(QPalette::Button);
    // Here the 80 pixels include the frame, unlike the entry field's box, so the inside runs from
    // x 82 to 158.
    const QRect box(80, 0, 80, 25);
    EXPECT_EQ(QColor(img.pixel(box.left(), 12)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(box.left() + 1, 12)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(box.right(), 12)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(box.left() + 3, 3)), face) << "box in the button face colour";
    EXPECT_EQ(QColor(img.pixel(2, 2)), face);

    // The start values are crossed on purpose: if no dark pixel is found, minX stays above maxX
    // and the ASSERT below fails.
    int minX = img.width(), maxX = -1;
    // Starting two pixels in skips the black frame line, which would otherwise count as text.
    for (int x = box.left() + 2; x < box.right(); ++x)
        for (int y = 2; y < box.bottom(); ++y)
            if (IsDark(img.pixel(x, y))) {
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            }
    ASSERT_LE(minX, maxX);
    const QRect inner = box.adjusted(2, 2, -1, -1);
    EXPECT_NEAR((minX + maxX) / 2.0, inner.center().x(), 1.5);

    // The unit starts at LeftSpace + LabelWidth + 7.
    int unitX = -1;
    // Stops at the first dark column. With no unit drawn, unitX stays -1 and the lower bound
    // fails.
    for (int x = box.right() + 1; x < img.width() && unitX < 0; ++x)
        for (int y = 0; y < img.height(); ++y)
            if (IsDark(img.pixel(x, y))) {
                unitX = x;
                break;
            }
    EXPECT_GE(unitX, 80 + 80 + 7);
    EXPECT_LE(unitX, 80 + 80 + 9);
}

// The two colours are set separately: (83, 3) lies inside the box and (2, 2) in the surround, so a
// mix-up of the two would show.
TEST_F(NumLabTest, SetColoursOverrideTheFace) {
    lab.SetColorLabBakG(Qt::cyan);
    lab.SetColorOutBakG(Qt::magenta);
    const QImage img = lab.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(83, 3)), QColor(Qt::cyan));
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(Qt::magenta));
}

} // namespace
