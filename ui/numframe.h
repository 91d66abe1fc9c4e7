#pragma once

// The sunken frame both numeric controls draw around their box: a gray outline at the top and
// left with a black line inside it, and a white line at the bottom and right.

#include <QColor>
#include <QPainter>
#include <QRect>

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
