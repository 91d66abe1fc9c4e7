// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <memory>

#include "ui/controls/numframe.h"

class QTimer;
struct NumKeyDecision;

// The numeric entry field: a caption, a framed box holding a decimal number the user types, and
// a unit. Not a tab stop; takes the focus when the left button is released over it.
class TNumIO2 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString LeftText READ LeftText WRITE SetLeftText)
    Q_PROPERTY(QString RightText READ RightText WRITE SetRightText)
    Q_PROPERTY(int LeftSpace READ LeftSpace WRITE SetLeftSpace)
    Q_PROPERTY(int TextBoxWidth READ TextBoxWidth WRITE SetTextBoxWidth)
    Q_PROPERTY(int FixPointDecPlaces READ FixPointDecPlaces WRITE SetFixPointDecPlaces)
    Q_PROPERTY(double RangeLow READ RangeLow WRITE SetRangeLow)
    Q_PROPERTY(double RangeHigh READ RangeHigh WRITE SetRangeHigh)
    Q_PROPERTY(QColor ColorBoxBG READ ColorBoxBG WRITE SetColorBoxBG)
    Q_PROPERTY(QColor ColorBoxText READ ColorBoxText WRITE SetColorBoxText)
    Q_PROPERTY(QColor ColorWarnBG READ ColorWarnBG WRITE SetColorWarnBG)
    Q_PROPERTY(QColor ColorWarnText READ ColorWarnText WRITE SetColorWarnText)
    Q_PROPERTY(QColor ColorOutBG READ ColorOutBG WRITE SetColorOutBG)
    Q_PROPERTY(QColor ColorOutText READ ColorOutText WRITE SetColorOutText)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TNumIO2(QWidget* parent = nullptr);
    ~TNumIO2() override;

    QString LeftText() const { return leftText_; }
    void SetLeftText(const QString& s);
    QString RightText() const { return rightText_; }
    void SetRightText(const QString& s);
    int LeftSpace() const { return leftSpace_; }
    void SetLeftSpace(int px);
    int TextBoxWidth() const { return textBoxWidth_; }
    void SetTextBoxWidth(int px);
    int FixPointDecPlaces() const { return decPlaces_; }
    void SetFixPointDecPlaces(int n);
    double RangeLow() const { return rangeLow_; }
    void SetRangeLow(double v);
    double RangeHigh() const { return rangeHigh_; }
    void SetRangeHigh(double v);
    QColor ColorBoxBG() const { return colorBoxBG_; }
    void SetColorBoxBG(const QColor& c);
    QColor ColorBoxText() const { return colorBoxText_; }
    void SetColorBoxText(const QColor& c);
    QColor ColorWarnBG() const { return colorWarnBG_; }
    void SetColorWarnBG(const QColor& c);
    QColor ColorWarnText() const { return colorWarnText_; }
    void SetColorWarnText(const QColor& c);
    // Left invalid, the outside is the face the field sits on: nothing is painted there, and
    // the palette's button colour stands for it when the caption's contrast is weighed.
    QColor ColorOutBG() const {
        return colorOutBG_.isValid() ? colorOutBG_ : palette().color(QPalette::Button);
    }
    void SetColorOutBG(const QColor& c);
    QColor ColorOutText() const { return colorOutText_; }
    void SetColorOutText(const QColor& c);
    // The colour caption and unit are drawn in: ColorOutText, unless it does not read on
    // ColorOutBG (a dark desktop palette under the default black), then the palette's button
    // text colour.
    QColor OutTextShown() const;

    // The text as typed. Setting it (or Value) never fires OnChange; a text outside the
    // allowed form (NumTextAllowed) is ignored. The caret goes to the end, the selection away.
    QString Text() const { return text_; }
    void SetText(const QString& s);

    // The number the text stands for (NumTextValue), read once each time the text changes;
    // throws calc::EOverflow for a text beyond the extended range.
    double Value() const;
    // Writes v into the text with FixPointDecPlaces decimals (7.1 with 3 gives "7.100").
    void SetValue(double v);

    // True while the value lies outside [RangeLow, RangeHigh] (or cannot be read).
    bool OutOfRange() const { return outOfRange_; }

    // Whether a screen reader is told that the field has the focus. A reader handles a mouse
    // press on its own time, and an instant click (a script's, or the reader's own mouse
    // routing) has given the field the focus by then: seeing the field focused, the reader takes
    // it for its focus without a word, and keeps silent when the focus event follows. So for a
    // moment after a click gives it the focus the field says it has none; the reader then
    // speaks it when the focus event comes, whenever it handled the press. Only on AT-SPI.
    bool FocusShownToReaders() const;

    int CaretPos() const { return caret_; }
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }

    // The rectangle of the framed box within the widget.
    QRect BoxRect() const;
    // Where the text's character index starts in the widget (index == size: where the last
    // ends), and the index of the character a point at x is on; for assistive tools.
    double TextX(int index) const { return XOf(index); }
    int TextIndexAt(int x) const { return IndexAt(x); }

    // Places the field at bounds within its parent, and keeps it there: a caption or unit too
    // wide for it grows the widget to the left or right, while the box stays where bounds put
    // it. A field placed with setGeometry alone stays as placed.
    void SetBounds(const QRect& bounds);
    QRect Bounds() const { return bounds_; }

signals:
    // After every key that changed the text and passed the check.
    void OnChange(TNumIO2* sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Layout;
    // Called whenever the text changes: the range state and the layout follow it.
    void TextChanged();
    void RecheckRange();
    // Places the text in the box; after a change of text, box, size or font.
    void Relayout();
    // Grows the widget around its bounds for caption and unit; after a change of either, of the
    // box or of the font.
    void FitTexts();
    // x of the position before character index (index == size: after the last).
    double XOf(int index) const;
    int IndexAt(int x) const;
    void ApplyKey(const NumKeyDecision& d);
    // Text, caret and selection before an edit, to tell assistive technology what changed.
    struct EditSnapshot {
        QString text;
        int caret, selStart, selLength;
    };
    EditSnapshot Snapshot() const;
    void Announce(const EditSnapshot& before);
    void AnnounceSelection();
    void Blink();

    QString leftText_, rightText_;
    QRect bounds_;    // as placed by SetBounds; invalid when placed otherwise
    TextReach reach_; // how far the widget reaches out of bounds_
    int leftSpace_ = 80;
    int textBoxWidth_ = 80;
    int decPlaces_ = 1;
    double rangeLow_ = 0.0, rangeHigh_ = 1000.0;
    QColor colorBoxBG_{Qt::white}, colorBoxText_{Qt::black};
    QColor colorWarnBG_{240, 255, 136}, colorWarnText_{Qt::red};
    QColor colorOutBG_, colorOutText_{Qt::black};
    QString text_;
    int caret_ = 0;
    int selStart_ = 0, selLength_ = 0;
    int anchor_ = 0; // where a mouse selection began
    bool dragging_ = false;
    bool caretOn_ = false;
    QTimer* blink_ = nullptr;
    bool outOfRange_ = false;
    double value_ = 0.0;       // what the text reads as, unless
    bool overflow_ = false;    // it lies beyond the extended range
    QElapsedTimer mouseFocus_; // since a click gave the focus; invalid once it has gone
    static constexpr int kReaderLagMs = 500;
    std::unique_ptr<Layout> layout_;
};
