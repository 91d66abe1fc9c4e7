// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the Qt-based tests share: readable QStrings in failure messages and a mouse drag.

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWidget>

#include <ostream>

// GoogleTest prints a QString as quoted text. Fields can hold a million digits, so long texts
// are cut.
inline void PrintTo(const QString& s, std::ostream* os) {
    constexpr qsizetype kShown = 200;
    *os << '"' << (s.size() > kShown ? s.left(kShown) + "..." : s).toStdString() << '"';
}

// A drag with the left button from one point of w to another, as a person selects text:
// press, move with the button held, release.
inline void DragAcross(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}
