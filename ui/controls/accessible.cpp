// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/accessible.h"

#include "ui/controls/numframe.h"
#include "ui/controls/numio.h"
#include "ui/controls/numlab.h"
#include "ui/controls/numtext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QVariant>

#include <cmath>

namespace {

// Set on a widget that only decorates another's text: it is left out of its parent's children.
constexpr char kDecorationProperty[] = "avstandDecoration";

// Shared by both controls: a single-line text with offsets in characters, laid out on the
// screen in runs (a result label reads its caption, value and unit, a space between them).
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
    // Where character offset starts and ends in the widget, left to right; null where it is
    // not drawn (the space between two runs).
    virtual QRectF CharBox(int offset) const = 0;

    // Both interfaces have a text(): the widget's by kind, the text interface's by range.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override {
        return ShownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(ShownText().size()); }
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount())
            return {};
        const QRect local = CharBox(offset).toAlignedRect();
        if (local.isNull())
            return {};
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint p = widget()->mapFromGlobal(point);
        if (!widget()->rect().contains(p))
            return -1;
        const int n = characterCount();
        for (int i = 0; i < n; ++i) {
            const QRectF r = CharBox(i);
            if (!r.isNull() && p.x() < r.right())
                return i;
        }
        return n;
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }
    void scrollToSubstring(int, int) override {}

protected:
    // A character box of a line of text in the widget's font, between x0 and x1.
    QRectF RowBox(double x0, double x1) const {
        const QFontMetrics fm(widget()->font());
        return QRectF(x0, (widget()->height() - fm.height()) / 2.0, x1 - x0, fm.height());
    }
};

class NumIOAccessible : public NumTextAccessible {
public:
    explicit NumIOAccessible(TNumIO2* w) : NumTextAccessible(w, QAccessible::EditableText) {}

    TNumIO2* Field() const { return static_cast<TNumIO2*>(widget()); }
    QString ShownText() const override { return Field()->Text(); }
    QRectF CharBox(int offset) const override {
        return RowBox(Field()->TextX(offset), Field()->TextX(offset + 1));
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            // The window may name a field more fully than its two texts (a raised "2" drawn
            // beside its unit).
            if (!Field()->accessibleName().isEmpty())
                return Field()->accessibleName();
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
        s.focused = Field()->FocusShownToReaders();
        return s;
    }

    // No Tab stop, but a screen reader's own focus action reaches it, as a click does.
    QStringList actionNames() const override {
        if (!Field()->isEnabled())
            return {};
        return {setFocusAction()};
    }
    void doAction(const QString& actionName) override {
        if (actionName == setFocusAction() && Field()->isEnabled())
            Field()->setFocus(Qt::OtherFocusReason);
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
    QString ShownText() const override { return Label()->SpokenText(); }
    // Caption, value and unit where the label draws them: the caption right-aligned before the
    // box, the value centred in it, the unit after it.
    QRectF CharBox(int offset) const override {
        const QFontMetricsF fm(widget()->font());
        const QRect box = Label()->BoxRect();
        const QRect inner = FrameInner(box);
        const QString runs[] = {Label()->LeftText(), Label()->DisplayText(), Label()->RightText()};
        const double lefts[] = {box.left() - kCaptionGap - fm.horizontalAdvance(runs[0]),
                                inner.left() +
                                    std::floor((inner.width() - fm.horizontalAdvance(runs[1])) / 2),
                                static_cast<double>(UnitLeft(box))};
        int at = 0;
        for (int i = 0; i < 3; ++i) {
            if (runs[i].isEmpty())
                continue;
            if (at > 0 && offset == at - 1)
                return {}; // the space before this run
            if (offset < at + runs[i].size()) {
                const double x = lefts[i] + fm.horizontalAdvance(runs[i].left(offset - at));
                return RowBox(x, x + fm.horizontalAdvance(runs[i].at(offset - at)));
            }
            at += static_cast<int>(runs[i].size()) + 1;
        }
        return {};
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return Label()->LeftText();
        case QAccessible::Value:
            return NumLabSpokenText({}, Label()->DisplayText(), Label()->RightText());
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

// A group box, named by its title, whose children leave out the decorations among its widgets.
class GroupAccessible : public QAccessibleWidget {
public:
    explicit GroupAccessible(QGroupBox* w) : QAccessibleWidget(w, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QGroupBox*>(widget())->title();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QWidgetList kids = Children();
        if (index < 0 || index >= kids.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // As Qt lists a widget's children for assistive tools, less the decorations.
    QWidgetList Children() const {
        QWidgetList kids;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !w->property(kDecorationProperty).toBool())
                kids.append(w);
        }
        return kids;
    }
};

} // namespace

QAccessibleInterface* NumAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TNumIO2"))
        if (auto* w = qobject_cast<TNumIO2*>(object))
            return new NumIOAccessible(w);
    if (className == QLatin1String("TNumLab"))
        if (auto* w = qobject_cast<TNumLab*>(object))
            return new NumLabAccessible(w);
    if (className == QLatin1String("QGroupBox"))
        if (auto* w = qobject_cast<QGroupBox*>(object))
            return new GroupAccessible(w);
    // Qt tells a plain widget that is a window as a filler, without its title: readers then
    // find no window to read the title of. Dialogs and message boxes have their own.
    if (className == QLatin1String("QWidget"))
        if (auto* w = qobject_cast<QWidget*>(object); w && w->isWindow())
            return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

void InstallNumAccessibility() {
    QAccessible::installFactory(NumAccessibleFactory);
}

void HideFromAssistiveTools(QWidget* decoration) {
    decoration->setProperty(kDecorationProperty, true);
}
