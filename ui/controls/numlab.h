// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "ui/controls/numframe.h"

// The numeric result label: a caption, a framed box showing a number, and a unit. Read-only,
// never takes the focus.
class TNumLab : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString LeftText READ LeftText WRITE SetLeftText)
    Q_PROPERTY(QString RightText READ RightText WRITE SetRightText)
    Q_PROPERTY(int LeftSpace READ LeftSpace WRITE SetLeftSpace)
    Q_PROPERTY(int LabelWidth READ LabelWidth WRITE SetLabelWidth)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(QString OverflowIndicator READ OverflowIndicator WRITE SetOverflowIndicator)
    Q_PROPERTY(QColor ColorLabBakG READ ColorLabBakG WRITE SetColorLabBakG)
    Q_PROPERTY(QColor ColorLabText READ ColorLabText WRITE SetColorLabText)
    Q_PROPERTY(QColor ColorOutBakG READ ColorOutBakG WRITE SetColorOutBakG)
    Q_PROPERTY(QColor ColorOutText READ ColorOutText WRITE SetColorOutText)

public:
    explicit TNumLab(QWidget* parent = nullptr);

    QString LeftText() const { return leftText_; }
    void SetLeftText(const QString& s);
    QString RightText() const { return rightText_; }
    void SetRightText(const QString& s);
    int LeftSpace() const { return leftSpace_; }
    void SetLeftSpace(int px);
    int LabelWidth() const { return labelWidth_; }
    void SetLabelWidth(int px);
    int Precision() const { return precision_; }
    void SetPrecision(int n);
    QString OverflowIndicator() const { return overflowIndicator_; }
    void SetOverflowIndicator(const QString& s);
    // Left invalid, the box and the outside are the face the label sits on: nothing is painted
    // there, and the palette's button colour stands for it when the texts' contrast is weighed.
    QColor ColorLabBakG() const {
        return colorLabBakG_.isValid() ? colorLabBakG_ : palette().color(QPalette::Button);
    }
    void SetColorLabBakG(const QColor& c);
    QColor ColorLabText() const { return colorLabText_; }
    void SetColorLabText(const QColor& c);
    QColor ColorOutBakG() const {
        return colorOutBakG_.isValid() ? colorOutBakG_ : palette().color(QPalette::Button);
    }
    void SetColorOutBakG(const QColor& c);
    QColor ColorOutText() const { return colorOutText_; }
    void SetColorOutText(const QColor& c);
    // The colours the texts are drawn in: ColorOutText and ColorLabText, unless one does not
    // read on its background (a dark desktop palette under the default black), then the
    // palette's button text colour.
    QColor OutTextShown() const;
    QColor LabTextShown() const;

    double Value() const { return value_; }
    // An equal value changes nothing; any other is stored and the label redrawn at once.
    void SetLabValue(double v);

    // The rectangle of the framed value box within the widget.
    QRect BoxRect() const;

    // Places the label at bounds within its parent, and keeps it there: a caption or unit too
    // wide for it grows the widget to the left or right, while the box stays where bounds put
    // it. A label placed with setGeometry alone stays as placed.
    void SetBounds(const QRect& bounds);
    QRect Bounds() const { return bounds_; }

    // What the box shows: the value's text, or OverflowIndicator when it does not fit.
    QString DisplayText() const { return shown_; }
    // The row as a screen reader speaks it: caption, shown text and unit ("Avstand 76.1 mm").
    QString SpokenText() const;

signals:
    // The shown text changed (for accessibility).
    void DisplayTextChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The value text, or the indicator, for the current value, settings and font.
    QString ComposeText() const;
    // Recomputes the shown text; signals and redraws at once when it changed or when forced.
    void Refresh(bool redraw);
    // Grows the widget around its bounds for caption and unit.
    void FitTexts();

    QString leftText_, rightText_;
    QRect bounds_;    // as placed by SetBounds; invalid when placed otherwise
    TextReach reach_; // how far the widget reaches out of bounds_
    int leftSpace_ = 80;
    int labelWidth_ = 80;
    int precision_ = 1;
    QString overflowIndicator_ = QStringLiteral("*********");
    QColor colorLabBakG_, colorLabText_{Qt::black};
    QColor colorOutBakG_, colorOutText_{Qt::black};
    double value_ = 0.0;
    QString shown_; // kept current by Refresh, so painting and readers do not format again
};
