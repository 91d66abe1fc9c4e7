// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/numio.h"

#include "calc/math_error.h"
#include "ui/controls/contrast.h"
#include "ui/controls/numedit.h"
#include "ui/controls/numframe.h"
#include "ui/controls/numtext.h"
#include "ui/keys/keymap.h"

#include <QAccessible>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <array>
#include <cmath>

namespace {

constexpr int kBlinkMs = 500;

// What the field needs to know of a key event.
NumKeyInput KeyInput(const QKeyEvent* e) {
    NumKeyInput in;
    in.qtKey = e->key();
    in.mods = e->modifiers();
    in.scanCode = KeyPhysicalCode(*e);
    if (in.scanCode != 0) {
        const LayoutChars chars = KeyLayoutChars(*e);
        in.level0 = chars.level0;
        in.level1 = chars.level1;
    }
    return in;
}

} // namespace

// Where the text sits in the box and which of its characters show. Positions come from summed
// character advances rather than a full text layout (NumTextPlace), so that a text of a million
// digits costs little when it changes; painting, the caret and the mouse then work on the visible
// run.
struct TNumIO2::Layout {
    QFontMetricsF fm;
    std::array<double, 128> advances{}; // per ASCII character, filled lazily
    QRectF inner;                       // inside of the frame
    double left = 0;                    // x of the text's start (may lie far left of the box)
    double baseline = 0;                // y of the baseline
    double ascent = 0, descent = 0;
    int first = 0, last = 0;      // the characters [first, last) reach into the box
    double firstX = 0, lastX = 0; // where they start and end
    QString visible;

    explicit Layout(const QFont& f) : fm(f) { advances.fill(-1); }
    double Advance(QChar c) {
        const char16_t u = c.unicode();
        if (u < advances.size()) {
            if (advances[u] < 0)
                advances[u] = fm.horizontalAdvance(c);
            return advances[u];
        }
        return fm.horizontalAdvance(c);
    }
};

TNumIO2::TNumIO2(QWidget* parent)
    : QWidget(parent), blink_(new QTimer(this)), layout_(std::make_unique<Layout>(font())) {
    // Never a tab stop and not focused by the press itself: the release takes the focus.
    setFocusPolicy(Qt::NoFocus);
    blink_->setInterval(kBlinkMs);
    connect(blink_, &QTimer::timeout, this, &TNumIO2::Blink);
    TextChanged();
}

TNumIO2::~TNumIO2() = default;

void TNumIO2::SetLeftText(const QString& s) {
    leftText_ = s;
    FitTexts();
    update();
}
void TNumIO2::SetRightText(const QString& s) {
    rightText_ = s;
    FitTexts();
    update();
}
void TNumIO2::SetLeftSpace(int px) {
    leftSpace_ = px;
    FitTexts();
    Relayout();
    update();
}
void TNumIO2::SetTextBoxWidth(int px) {
    textBoxWidth_ = qMax(0, px);
    FitTexts();
    Relayout();
    update();
}

void TNumIO2::SetBounds(const QRect& bounds) {
    bounds_ = bounds;
    FitTexts();
    Relayout();
    update();
}

void TNumIO2::FitTexts() {
    if (bounds_.isValid())
        reach_ = FitToTexts(*this, bounds_, leftSpace_, textBoxWidth_ + kFrameWidth, leftText_,
                            rightText_);
}
void TNumIO2::SetFixPointDecPlaces(int n) {
    decPlaces_ = qBound(0, n, 30);
}
void TNumIO2::SetRangeLow(double v) {
    rangeLow_ = v;
    RecheckRange();
    update();
}
void TNumIO2::SetRangeHigh(double v) {
    rangeHigh_ = v;
    RecheckRange();
    update();
}
void TNumIO2::SetColorBoxBG(const QColor& c) {
    colorBoxBG_ = c;
    update();
}
void TNumIO2::SetColorBoxText(const QColor& c) {
    colorBoxText_ = c;
    update();
}
void TNumIO2::SetColorWarnBG(const QColor& c) {
    colorWarnBG_ = c;
    update();
}
void TNumIO2::SetColorWarnText(const QColor& c) {
    colorWarnText_ = c;
    update();
}
void TNumIO2::SetColorOutBG(const QColor& c) {
    colorOutBG_ = c;
    update();
}
void TNumIO2::SetColorOutText(const QColor& c) {
    colorOutText_ = c;
    update();
}

void TNumIO2::SetText(const QString& s) {
    if (!NumTextAllowed(s))
        return;
    const EditSnapshot before = Snapshot();
    text_ = s;
    caret_ = static_cast<int>(text_.size());
    selStart_ = selLength_ = 0;
    anchor_ = caret_;
    TextChanged();
    update();
    Announce(before);
}

TNumIO2::EditSnapshot TNumIO2::Snapshot() const {
    return {text_, caret_, selStart_, selLength_};
}

// Tells assistive technology what a key, a click, a drag or a new text changed: the characters
// that went or came, so that a reader speaks those and not the whole text again. The caret and
// the selection are told only while the field has the focus: told before it, they would make a
// screen reader take the field for its focus silently, and then not speak it when the focus
// itself comes (a click's press moves the caret before its release gives the focus).
void TNumIO2::Announce(const EditSnapshot& before) {
    if (!QAccessible::isActive())
        return;
    if (text_ != before.text) {
        // A whole text replaced (a refill, or a key over a selection of all of it) is told as
        // the new text.
        const bool whole = before.selLength > 0 && before.selLength == before.text.size();
        const NumTextChange c =
            whole ? NumTextChange{0, before.text, text_} : NumTextDiff(before.text, text_, caret_);
        if (c.removed.isEmpty()) {
            QAccessibleTextInsertEvent ev(this, c.position, c.inserted);
            ev.setCursorPosition(caret_);
            QAccessible::updateAccessibility(&ev);
        } else if (c.inserted.isEmpty()) {
            QAccessibleTextRemoveEvent ev(this, c.position, c.removed);
            ev.setCursorPosition(caret_);
            QAccessible::updateAccessibility(&ev);
        } else {
            QAccessibleTextUpdateEvent ev(this, c.position, c.removed, c.inserted);
            ev.setCursorPosition(caret_);
            QAccessible::updateAccessibility(&ev);
        }
    }
    if (!hasFocus())
        return;
    if (caret_ != before.caret) {
        QAccessibleTextCursorEvent ev(this, caret_);
        QAccessible::updateAccessibility(&ev);
    }
    if (selStart_ != before.selStart || selLength_ != before.selLength)
        AnnounceSelection();
}

void TNumIO2::AnnounceSelection() {
    QAccessibleTextSelectionEvent ev(this, selStart_, selStart_ + selLength_);
    ev.setCursorPosition(caret_);
    QAccessible::updateAccessibility(&ev);
}

double TNumIO2::Value() const {
    if (overflow_)
        throw calc::EOverflow();
    return value_;
}

void TNumIO2::SetValue(double v) {
    SetText(QString::number(v, 'f', decPlaces_));
}

void TNumIO2::RecheckRange() {
    // A text beyond the extended range shows as out of range; only readers of Value report the
    // overflow, so painting never raises.
    value_ = NumTextValueNoThrow(text_, &overflow_);
    outOfRange_ = overflow_ || value_ < rangeLow_ || value_ > rangeHigh_;
}

void TNumIO2::TextChanged() {
    RecheckRange();
    Relayout();
}

QRect TNumIO2::BoxRect() const {
    return QRect(reach_.left + leftSpace_, 0, textBoxWidth_ + kFrameWidth, height());
}

QColor TNumIO2::OutTextShown() const {
    return contrast::ReadableText(colorOutText_, ColorOutBG(),
                                  palette().color(QPalette::ButtonText));
}

void TNumIO2::Relayout() {
    Layout& g = *layout_;
    g.inner = QRectF(FrameInner(BoxRect()));
    g.ascent = g.fm.ascent();
    g.descent = g.fm.descent();
    g.baseline =
        std::round(g.inner.top() + (g.inner.height() - g.ascent - g.descent) / 2 + g.ascent);

    // Only the characters that reach into the box are drawn.
    const NumTextPlacement at = NumTextPlace(text_, g.inner.left(), g.inner.width(),
                                             [&g](QChar c) { return g.Advance(c); });
    g.left = at.left;
    g.first = at.first;
    g.firstX = at.firstX;
    g.last = at.last;
    g.lastX = at.lastX;
    g.visible = text_.mid(at.first, at.last - at.first);
}

double TNumIO2::XOf(int index) const {
    Layout& g = *layout_;
    // Positions outside the visible run only matter as "beyond the box" edges.
    if (index <= g.first)
        return index == g.first ? g.firstX : g.inner.left() - 1;
    if (index >= g.last)
        return index == g.last ? g.lastX : g.inner.right() + 1;
    double pos = g.firstX;
    for (int i = g.first; i < index; ++i)
        pos += g.Advance(text_[i]);
    return pos;
}

int TNumIO2::IndexAt(int x) const {
    Layout& g = *layout_;
    // Within or right of the visible run the walk starts there; only a point left of it needs
    // the hidden characters before it.
    const bool fromRun = x >= g.firstX;
    double pos = fromRun ? g.firstX : g.left;
    const int n = static_cast<int>(text_.size());
    for (int i = fromRun ? g.first : 0; i < n; ++i) {
        const double w = g.Advance(text_[i]);
        if (x < pos + w / 2)
            return i;
        pos += w;
    }
    return n;
}

void TNumIO2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FillFace(p, rect(), colorOutBG_);

    const QRect box = BoxRect();
    DrawCaptionAndUnit(p, box, height(), width(), leftText_, rightText_, OutTextShown());

    const QColor bg = outOfRange_ ? colorWarnBG_ : colorBoxBG_;
    const QColor fg = outOfRange_ ? colorWarnText_ : colorBoxText_;
    DrawSunkenFrame(p, box);
    const QRect innerRect = FrameInner(box);
    p.fillRect(innerRect, bg);
    p.setClipRect(innerRect);

    const Layout& g = *layout_;
    p.setPen(fg);
    p.drawText(QPointF(g.firstX, g.baseline), g.visible);

    if (selLength_ > 0) {
        // The selection shows in inverted colours.
        const double x0 = XOf(selStart_), x1 = XOf(selStart_ + selLength_);
        const QRectF selRect(x0, g.baseline - g.ascent, x1 - x0, g.ascent + g.descent);
        p.fillRect(selRect, fg);
        p.save();
        p.setClipRect(selRect.intersected(g.inner));
        p.setPen(bg);
        p.drawText(QPointF(g.firstX, g.baseline), g.visible);
        p.restore();
    }

    if (hasFocus() && caretOn_) {
        const double cx = std::floor(XOf(caret_));
        p.fillRect(QRectF(cx, g.baseline - g.ascent, 1, g.ascent + g.descent), Qt::black);
    }
}

void TNumIO2::ApplyKey(const NumKeyDecision& d) {
    if (d.action == NumKeyAction::None)
        return;

    const EditSnapshot before = Snapshot();
    NumEditState s{text_, caret_, selStart_, selLength_};
    QString copied;
    const NumEditOutcome out = NumEditApplyFailSoft(
        s, d, decPlaces_, [] { return QGuiApplication::clipboard()->text(); }, &copied);
    if (out.copied)
        QGuiApplication::clipboard()->setText(copied);
    text_ = s.text;
    caret_ = s.caret;
    selStart_ = s.selStart;
    selLength_ = s.selLength;
    // Only a changed text (one that passed the check) moves the range state and the layout.
    if (out.changed)
        TextChanged();
    caretOn_ = true;
    if (hasFocus())
        blink_->start(); // a key shows the caret at once and restarts its blink
    update();
    Announce(before);
    // Last: a connected slot may throw, and the window catches it around the whole event.
    if (out.changed)
        emit OnChange(this);
}

bool TNumIO2::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress: {
        // Every key press is the field's: decided once here, never passed on to the window.
        auto* k = static_cast<QKeyEvent*>(e);
        k->accept();
        const NumKeyDecision d = NumKeyDecide(KeyInput(k));
        // Tab and Shift+Tab both go forward; QWidget would take Shift+Tab backwards.
        if (d.action == NumKeyAction::Tab)
            focusNextPrevChild(true);
        else
            ApplyKey(d);
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Clipboard keys belong to the field even if the window has shortcuts on them.
        auto* k = static_cast<QKeyEvent*>(e);
        const NumKeyAction a = NumKeyDecide(KeyInput(k)).action;
        if (a == NumKeyAction::Copy || a == NumKeyAction::Cut || a == NumKeyAction::Paste) {
            k->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyboardLayoutChange:
        KeyLayoutMayHaveChanged();
        break;
    case QEvent::FontChange:
        // New advances for the new font, and maybe more room for caption and unit.
        layout_ = std::make_unique<Layout>(font());
        FitTexts();
        Relayout();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TNumIO2::resizeEvent(QResizeEvent* e) {
    Relayout();
    QWidget::resizeEvent(e);
}

void TNumIO2::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const EditSnapshot before = Snapshot();
    caret_ = anchor_ = IndexAt(qRound(e->position().x()));
    selStart_ = caret_;
    selLength_ = 0;
    dragging_ = true;
    update();
    Announce(before);
}

void TNumIO2::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_ || !(e->buttons() & Qt::LeftButton))
        return;
    const EditSnapshot before = Snapshot();
    caret_ = IndexAt(qRound(e->position().x()));
    selStart_ = qMin(anchor_, caret_);
    selLength_ = qAbs(caret_ - anchor_);
    update();
    Announce(before);
}

void TNumIO2::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    if (!rect().contains(e->position().toPoint()) || hasFocus())
        return;
    mouseFocus_.start();
    setFocus(Qt::MouseFocusReason);
}

bool TNumIO2::FocusShownToReaders() const {
#ifdef Q_OS_LINUX
    return hasFocus() && (!mouseFocus_.isValid() || mouseFocus_.elapsed() >= kReaderLagMs);
#else
    // The lag answers the way AT-SPI readers handle a press; elsewhere the focus is told as it is.
    return hasFocus();
#endif
}

void TNumIO2::focusInEvent(QFocusEvent* e) {
    KeyLayoutMayHaveChanged();
    caretOn_ = true;
    blink_->start();
    update();
    QWidget::focusInEvent(e);
    // A selection the mouse made before the focus came is told once the focus has been: Qt
    // tells it after this handler returns.
    if (selLength_ > 0 && QAccessible::isActive())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus() && selLength_ > 0 && QAccessible::isActive())
                    AnnounceSelection();
            },
            Qt::QueuedConnection);
}

void TNumIO2::focusOutEvent(QFocusEvent* e) {
    mouseFocus_.invalidate();
    blink_->stop();
    caretOn_ = false;
    update();
    QWidget::focusOutEvent(e);
}

void TNumIO2::Blink() {
    caretOn_ = !caretOn_;
    update(BoxRect());
}
