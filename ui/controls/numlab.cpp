// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/numlab.h"

#include "ui/controls/contrast.h"
#include "ui/controls/numframe.h"
#include "ui/controls/numtext.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace {
// Room the value text keeps from the box's edges: a text may be LabelWidth - 6 pixels wide.
constexpr int kTextMargin = 6;
} // namespace

TNumLab::TNumLab(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Filled directly, without Refresh, because SetLabValue(0.0) on a fresh label returns early
    // and would leave the box empty.
    shown_ = ComposeText();
}

void TNumLab::SetLeftText(const QString& s) {
    leftText_ = s;
    FitTexts();
    update();
}
void TNumLab::SetRightText(const QString& s) {
    rightText_ = s;
    FitTexts();
    update();
}
void TNumLab::SetLeftSpace(int px) {
    leftSpace_ = px;
    FitTexts();
    update();
}
void TNumLab::SetLabelWidth(int px) {
    // A negative width becomes 0, and then ComposeText yields the indicator for every value.
    labelWidth_ = qMax(0, px);
    FitTexts();
    Refresh(false);
}

void TNumLab::SetBounds(const QRect& bounds) {
    bounds_ = bounds;
    FitTexts();
    update();
}

void TNumLab::FitTexts() {
    // Without valid bounds the widget is not resized and reach_ keeps its last value.
    if (bounds_.isValid())
        reach_ = FitToTexts(*this, bounds_, leftSpace_, labelWidth_, leftText_, rightText_);
}
void TNumLab::SetPrecision(int n) {
    precision_ = qBound(0, n, 18);
    Refresh(false);
}
void TNumLab::SetOverflowIndicator(const QString& s) {
    overflowIndicator_ = s;
    Refresh(false);
}
void TNumLab::SetColorLabBakG(const QColor& c) {
    colorLabBakG_ = c;
    update();
}
void TNumLab::SetColorLabText(const QColor& c) {
    colorLabText_ = c;
    update();
}
void TNumLab::SetColorOutBakG(const QColor& c) {
    colorOutBakG_ = c;
    update();
}
void TNumLab::SetColorOutText(const QColor& c) {
    colorOutText_ = c;
    update();
}

void TNumLab::SetLabValue(double v) {
    // NaN never equals itself, so setting it again still redraws.
    if (v == value_)
        return;
    value_ = v;
    // Forces a redraw even when rounding hides the change: at precision 1, 76.11 and 76.12 both
    // show "76.1", and no signal follows.
    Refresh(true);
}

QString TNumLab::ComposeText() const {
    QString text = NumLabText(value_, precision_);
    // Written with the regional separator, then every comma made a point: in practice the
    // point, unless a region uses a third kind of separator.
    const QString sep = QLocale().decimalPoint();
    if (sep != QLatin1String("."))
        text.replace(u'.', sep);
    text.replace(u',', u'.');
    // At width 80 a text of 74 pixels still fits and one of 75 gives the indicator, which is not
    // measured itself.
    if (QFontMetrics(font()).horizontalAdvance(text) > labelWidth_ - kTextMargin)
        return overflowIndicator_;
    return text;
}

QColor TNumLab::OutTextShown() const {
    // The getter is needed here, since the member may be invalid and have no contrast to weigh.
    return contrast::ReadableText(colorOutText_, ColorOutBakG(),
                                  palette().color(QPalette::ButtonText));
}

QColor TNumLab::LabTextShown() const {
    return contrast::ReadableText(colorLabText_, ColorLabBakG(),
                                  palette().color(QPalette::ButtonText));
}

QString TNumLab::SpokenText() const {
    return NumLabSpokenText(leftText_, shown_, rightText_);
}

QRect TNumLab::BoxRect() const {
    // Adding reach_.left cancels the widget's growth to the left, so the box keeps its place in
    // the parent.
    return QRect(reach_.left + leftSpace_, 0, labelWidth_, height());
}

void TNumLab::Refresh(bool redraw) {
    const QString now = ComposeText();
    const bool changed = now != shown_;
    const QString before = shown_;
    // Must precede repaint(), which runs paintEvent before returning and draws shown_.
    shown_ = now;
    if (redraw)
        repaint();
    else if (changed)
        update();
    if (!changed)
        return;
    if (QAccessible::isActive()) {
        const QString spoken = SpokenText();
        // Positions count within the whole spoken row: "Avstand 76.1 mm" to "Avstand 76.2 mm"
        // gives position 11, "1" removed, "2" inserted.
        const NumTextChange c = NumTextDiff(NumLabSpokenText(leftText_, before, rightText_), spoken,
                                            static_cast<int>(spoken.size()));
        QAccessibleTextUpdateEvent ev(this, c.position, c.removed, c.inserted);
        QAccessible::updateAccessibility(&ev);
    }
    emit DisplayTextChanged();
}

void TNumLab::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange)
        FitTexts();
    // ComposeText depends on the font's widths and the locale's separator, so either change can
    // alter the text.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LocaleChange)
        Refresh(false);
    QWidget::changeEvent(e);
}

void TNumLab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FillFace(p, rect(), colorOutBakG_);

    const QRect box = BoxRect();
    DrawCaptionAndUnit(p, box, height(), width(), leftText_, rightText_, OutTextShown());

    DrawSunkenFrame(p, box);
    const QRect inner = FrameInner(box);
    FillFace(p, inner, colorLabBakG_);
    // Set only after caption, unit and frame are drawn, so that it cuts just an indicator too wide
    // for the box.
    p.setClipRect(inner);
    p.setPen(LabTextShown());
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, shown_);
}
