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
#include <QPointer>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVariant>

#include <array>
#include <cmath>
#include <functional>

namespace {

// Set on a widget that only decorates another's text: it is left out of its parent's children.
constexpr char kDecorationProperty[] = "avstandDecoration";

// A UI Automation reader (Windows) reads a text element by its name, and Qt gives static text no
// Value pattern there: a result label's name is its whole line, number and unit included. AT-SPI's
// readers read the line as the label's text, after its caption as its name.
#ifdef Q_OS_WIN
constexpr bool kLabelNameReadsLine = true;
#else
constexpr bool kLabelNameReadsLine = false;
#endif

// Text that a control paints itself beside its own (a field's caption and unit, a group's
// title), told as a label of its own where it stands: a reader reviewing the screen line by
// line finds it there, as the eye does. No widget stands behind it.
class DrawnTextAccessible : public QAccessibleInterface {
public:
    // The text, and where the owner draws it, in the owner's coordinates.
    using TextFn = std::function<QString()>;
    using PlaceFn = std::function<QRect()>;
    // A text that captions its owner says so: a reader takes a label that labels nothing for
    // a note of the whole group, and reads it out whenever the focus enters the group.
    DrawnTextAccessible(QWidget* owner, TextFn text, PlaceFn place, bool captionsOwner)
        : owner_(owner), text_(std::move(text)), place_(std::move(place)),
          captionsOwner_(captionsOwner) {}

    bool isValid() const override { return !owner_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && owner_ ? text_() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!owner_)
            return {};
        const QRect r = place_();
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        if (!captionsOwner_ || !owner_ || !(match & QAccessible::Labelled))
            return {};
        return {{QAccessible::queryAccessibleInterface(owner_.data()), QAccessible::Labelled}};
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !owner_ || !owner_->isVisible();
        return s;
    }

private:
    QPointer<QWidget> owner_;
    TextFn text_;
    PlaceFn place_;
    bool captionsOwner_;
};

// The drawn texts of one control, made when first asked for and registered with Qt's cache,
// which hands them out by id; they go with the control's own interface.
template <std::size_t N> class DrawnTexts {
public:
    DrawnTexts() = default;
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;
    ~DrawnTexts() {
        for (QAccessible::Id id : ids_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* Get(std::size_t i, QWidget* owner, DrawnTextAccessible::TextFn text,
                              DrawnTextAccessible::PlaceFn place, bool captionsOwner) {
        if (!ids_[i])
            ids_[i] = QAccessible::registerAccessibleInterface(
                new DrawnTextAccessible(owner, std::move(text), std::move(place), captionsOwner));
        return QAccessible::accessibleInterface(ids_[i]);
    }
    std::size_t IndexOf(const QAccessibleInterface* iface) const {
        for (std::size_t i = 0; i < N; ++i)
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == iface)
                return i;
        return N;
    }

private:
    std::array<QAccessible::Id, N> ids_{};
};

// A box of a line of text in w's font between x0 and x1: the font's height, centred in w, as the
// controls draw their texts.
QRectF RowBox(const QWidget* w, double x0, double x1) {
    const QFontMetrics fm(w->font());
    return QRectF(x0, (w->height() - fm.height()) / 2.0, x1 - x0, fm.height());
}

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
};

class NumIOAccessible : public NumTextAccessible {
public:
    explicit NumIOAccessible(TNumIO2* w) : NumTextAccessible(w, QAccessible::EditableText) {}

    TNumIO2* Field() const { return static_cast<TNumIO2*>(widget()); }
    QString ShownText() const override { return Field()->Text(); }
    QRectF CharBox(int offset) const override {
        return RowBox(widget(), Field()->TextX(offset), Field()->TextX(offset + 1));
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

    // The caption and the unit drawn beside the box, those that are not empty.
    int childCount() const override { return static_cast<int>(Parts().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<std::size_t> parts = Parts();
        if (index < 0 || index >= parts.size())
            return nullptr;
        return Part(parts.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(Parts().indexOf(drawn_.IndexOf(child)));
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

private:
    enum : std::size_t { kCaption, kUnit };

    QList<std::size_t> Parts() const {
        QList<std::size_t> parts;
        if (!Field()->LeftText().isEmpty())
            parts.append(kCaption);
        if (!UnitName().isEmpty())
            parts.append(kUnit);
        return parts;
    }
    // The unit as the field's name tells it, when the window names the field more fully (the
    // raised "2" of mm² is drawn by a widget of its own).
    QString UnitName() const {
        const QString name = Field()->accessibleName();
        const QString caption = Field()->LeftText() + u' ';
        if (!name.isEmpty() && name.startsWith(caption))
            return name.mid(caption.size());
        return Field()->RightText();
    }
    QAccessibleInterface* Part(std::size_t part) const {
        TNumIO2* f = Field();
        if (part == kCaption)
            return drawn_.Get(
                part, f, [f] { return f->LeftText(); },
                [f] {
                    const double advance =
                        QFontMetricsF(f->font()).horizontalAdvance(f->LeftText());
                    const double right = f->BoxRect().left() - kCaptionGap;
                    return RowBox(f, right - advance, right).toAlignedRect();
                },
                true);
        return drawn_.Get(
            part, f, [this] { return UnitName(); },
            [f] {
                const double left = UnitLeft(f->BoxRect());
                return RowBox(f, left,
                              left + QFontMetricsF(f->font()).horizontalAdvance(f->RightText()))
                    .toAlignedRect();
            },
            false);
    }

    mutable DrawnTexts<2> drawn_;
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
                return RowBox(widget(), x, x + fm.horizontalAdvance(runs[i].at(offset - at)));
            }
            at += static_cast<int>(runs[i].size()) + 1;
        }
        return {};
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return kLabelNameReadsLine ? Label()->SpokenText() : Label()->LeftText();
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
    // The title first, where the group draws it, then the widgets.
    int childCount() const override { return TitleCount() + static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < TitleCount())
            return index < 0 ? nullptr : Title();
        const QWidgetList kids = Children();
        index -= TitleCount();
        if (index >= kids.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (drawn_.IndexOf(child) == 0)
            return TitleCount() ? 0 : -1;
        const auto at = Children().indexOf(qobject_cast<QWidget*>(child->object()));
        return at < 0 ? -1 : TitleCount() + static_cast<int>(at);
    }

private:
    QGroupBox* Group() const { return static_cast<QGroupBox*>(widget()); }
    int TitleCount() const { return Group()->title().isEmpty() ? 0 : 1; }
    QAccessibleInterface* Title() const {
        QGroupBox* g = Group();
        return drawn_.Get(
            0, g, [g] { return g->title(); },
            [g] {
                // The option QGroupBox paints its title with.
                QStyleOptionGroupBox opt;
                opt.initFrom(g);
                opt.text = g->title();
                opt.lineWidth = 1;
                opt.textAlignment = g->alignment();
                opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                if (g->isFlat())
                    opt.features |= QStyleOptionFrame::Flat;
                return g->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                  QStyle::SC_GroupBoxLabel, g);
            },
            false);
    }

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

    mutable DrawnTexts<1> drawn_;
};

} // namespace

bool IsDrawnText(QAccessibleInterface* iface) {
    return dynamic_cast<DrawnTextAccessible*>(iface) != nullptr;
}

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
