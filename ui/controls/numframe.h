// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both numeric controls draw alike: the sunken frame around their box (a gray outline at
// the top and left with a black line inside it, and a white line at the bottom and right), and
// the caption and unit on either side of it.

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

// A face colour left unset stands for the dialog face the control sits on. The parent has
// already drawn that face, in whatever shade its style gives it (a group box's inside is not
// the palette's button colour under every style), so the control paints nothing there; only a
// colour set outright is filled in.
inline void FillFace(QPainter& p, const QRect& r, const QColor& setColour) {
    if (setColour.isValid())
        p.fillRect(r, setColour);
}

// Frame pixels taken from a box's width (two at the left, one at the right) and height.
constexpr int kFrameWidth = 3;

inline QRect FrameInner(const QRect& box) {
    return box.adjusted(2, 2, -1, -1);
}

inline void DrawSunkenFrame(QPainter& p, const QRect& box) {
    if (box.width() < kFrameWidth || box.height() < kFrameWidth)
        return;
    const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    p.fillRect(QRect(l, t, r - l, 1), QColor(128, 128, 128));
    p.fillRect(QRect(l, t, 1, b - t), QColor(128, 128, 128));
    p.fillRect(QRect(l + 1, t + 1, r - l - 1, 1), Qt::black);
    p.fillRect(QRect(l + 1, t + 1, 1, b - t - 1), Qt::black);
    p.fillRect(QRect(l, b, r - l + 1, 1), Qt::white);
    p.fillRect(QRect(r, t, 1, b - t + 1), Qt::white);
}

// The caption is right-aligned and ends this many pixels left of the box.
constexpr int kCaptionGap = 5;
// The unit starts this many pixels right of the box.
constexpr int kUnitGap = 7;

// Where the unit text of a control with this box starts.
inline int UnitLeft(const QRect& box) {
    return box.right() + 1 + kUnitGap;
}

// Draws caption left of box and unit right of it, each on one line, vertically centred in a
// control of the given height.
inline void DrawCaptionAndUnit(QPainter& p, const QRect& box, int height, int width,
                               const QString& caption, const QString& unit, const QColor& color) {
    p.setPen(color);
    p.drawText(QRect(0, 0, std::max(0, box.left() - kCaptionGap), height),
               Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    const int unitX = UnitLeft(box);
    p.drawText(QRect(unitX, 0, std::max(0, width - unitX), height),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, unit);
}

// How far a control reaches out of the rectangle it was given, so that its texts are whole
// whatever the font's widths: to the left for a caption wider than the room left of the box (it
// is right-aligned to the box), to the right for a unit running past the control's end. A
// self-sizing label grows the same way, away from its anchor.
struct TextReach {
    int left = 0, right = 0;
};

// The reach for a control of width whose box starts at leftSpace and is boxWidth wide. Ink that
// overhangs a text's advance (a glyph's negative bearing) counts too, and a pixel more for the
// faint edge of an antialiased stroke.
inline TextReach ReachForTexts(const QFontMetricsF& fm, int leftSpace, int boxWidth, int width,
                               const QString& caption, const QString& unit) {
    TextReach r;
    if (!caption.isEmpty()) {
        const double need =
            fm.horizontalAdvance(caption) - std::min(0.0, fm.boundingRect(caption).left()) + 1;
        r.left = std::max(0, static_cast<int>(std::ceil(need)) - (leftSpace - kCaptionGap));
    }
    if (!unit.isEmpty()) {
        const double end = leftSpace + boxWidth + kUnitGap +
                           std::max(fm.horizontalAdvance(unit), fm.boundingRect(unit).right()) + 1;
        r.right = std::max(0, static_cast<int>(std::ceil(end)) - width);
    }
    return r;
}

// Places control at bounds, grown by what its caption and unit need in its font; the box keeps
// its place in the parent. Returns the reach, which moves everything the control draws.
inline TextReach FitToTexts(QWidget& control, const QRect& bounds, int leftSpace, int boxWidth,
                            const QString& caption, const QString& unit) {
    const TextReach r = ReachForTexts(QFontMetricsF(control.font()), leftSpace, boxWidth,
                                      bounds.width(), caption, unit);
    control.setGeometry(bounds.adjusted(-r.left, 0, r.right, 0));
    return r;
}
