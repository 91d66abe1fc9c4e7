// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/accessible.h"

#include "ui/controls/numio.h"
#include "ui/controls/numlab.h"
#include "ui/controls/numtext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

// Where each character of a one-line text centred in a box starts, for the text interface's
// geometry queries. Good enough for a screen magnifier; the text itself is exact.
int CentredTextLeft(const QFontMetrics& fm, const QString& text, const QRect& box) {
    return box.left() + (box.width() - fm.horizontalAdvance(text)) / 2;
}

// Shared by both controls: a single-line text with offsets in characters.
class NumTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    NumTextAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text that the text interface reads.
    virtual QString ShownText() const = 0;
    virtual QRect TextBox() const = 0;

    // Both interfaces have a text(): the widget's by kind, the text interface's by range.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override {
        return ShownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(ShownText().size()); }
    QRect characterRect(int offset) const override {
        const QString s = ShownText();
        if (offset < 0 || offset >= s.size())
            return {};
        const QFontMetrics fm(widget()->font());
        const QRect box = TextBox();
        const int x = CentredTextLeft(fm, s, box) + fm.horizontalAdvance(s.left(offset));
        const QRect local(x, box.top() + (box.height() - fm.height()) / 2,
                          fm.horizontalAdvance(s.at(offset)), fm.height());
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QString s = ShownText();
        const QFontMetrics fm(widget()->font());
        const QPoint p = widget()->mapFromGlobal(point);
        const QRect box = TextBox();
        if (!box.contains(p))
            return -1;
        int x = CentredTextLeft(fm, s, box);
        for (int i = 0; i < s.size(); ++i) {
            x += fm.horizontalAdvance(s.at(i));
            if (p.x() < x)
                return i;
        }
        return static_cast<int>(s.size());
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }
    void scrollToSubstring(int, int) override {}
};

class NumIOAccessible : public NumTextAccessible {
public:
    explicit NumIOAccessible(TNumIO2* w) : NumTextAccessible(w, QAccessible::EditableText) {}

    TNumIO2* Field() const { return static_cast<TNumIO2*>(widget()); }
    QString ShownText() const override { return Field()->Text(); }
    QRect TextBox() const override { return Field()->BoxRect(); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return (Field()->LeftText() + u' ' + Field()->RightText()).trimmed();
        case QAccessible::Value:
            return Field()->Text();
        case QAccessible::Description:
            // Qt has no "invalid entry" state; an out-of-range value is told in the description.
            if (Field()->OutOfRange())
                return QStringLiteral("Utenfor området %1 til %2")
                    .arg(Field()->RangeLow())
                    .arg(Field()->RangeHigh());
            return {};
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    using NumTextAccessible::text;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Field()->SelLength() > 0) {
            *startOffset = Field()->SelStart();
            *endOffset = Field()->SelStart() + Field()->SelLength();
        }
    }
    int selectionCount() const override { return Field()->SelLength() > 0 ? 1 : 0; }
    int cursorPosition() const override { return Field()->CaretPos(); }
    // The field's caret and selection belong to the user's keys and mouse; assistive tools read
    // them but do not move them.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setCursorPosition(int) override {}
    void setSelection(int, int, int) override {}
};

class NumLabAccessible : public NumTextAccessible {
public:
    explicit NumLabAccessible(TNumLab* w) : NumTextAccessible(w, QAccessible::StaticText) {}

    TNumLab* Label() const { return static_cast<TNumLab*>(widget()); }
    QString ShownText() const override {
        return NumLabSpokenText(Label()->DisplayText(), Label()->RightText());
    }
    QRect TextBox() const override { return Label()->BoxRect(); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return Label()->LeftText();
        case QAccessible::Value:
            return ShownText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.focusable = false;
        return s;
    }

    using NumTextAccessible::text;
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    int cursorPosition() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setCursorPosition(int) override {}
    void setSelection(int, int, int) override {}
};

} // namespace

QAccessibleInterface* NumAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TNumIO2"))
        if (auto* w = qobject_cast<TNumIO2*>(object))
            return new NumIOAccessible(w);
    if (className == QLatin1String("TNumLab"))
        if (auto* w = qobject_cast<TNumLab*>(object))
            return new NumLabAccessible(w);
    return nullptr;
}

void InstallNumAccessibility() {
    QAccessible::installFactory(NumAccessibleFactory);
}
