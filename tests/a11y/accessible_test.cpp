// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interfaces of the numeric controls, read as an assistive tool reads them. The
// offscreen platform has no accessibility bridge, so the events the controls announce are checked
// through AT-SPI in the end-to-end test instead.

#include "ui/controls/accessible.h"
#include "ui/controls/numio.h"
#include "ui/controls/numlab.h"
#include "ui/controls/numtext.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Accessibility : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallNumAccessibility(); }
    void SetUp() override {
        field.SetLeftText(QStringLiteral("Impedans"));
        field.SetRightText(QStringLiteral("ohm"));
        field.SetFixPointDecPlaces(1);
        field.SetRangeLow(20);
        field.SetRangeHigh(120);
        field.SetText(QStringLiteral("50.0"));
        field.setGeometry(0, 0, 190, 25);
        label.SetLeftText(QStringLiteral("Avstand"));
        label.SetRightText(QStringLiteral("mm"));
        label.setGeometry(0, 30, 189, 25);
        label.SetLabValue(76.12987587138959);
        window.resize(200, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        field.setFocus();
    }

    QWidget window;
    TNumIO2 field{&window};
    TNumLab label{&window};
};

TEST_F(Accessibility, FieldIsAnEditableTextNamedByCaptionAndUnit) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Impedans ohm"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("50.0"));
    EXPECT_TRUE(a->state().editable);
    EXPECT_TRUE(a->text(QAccessible::Description).isEmpty()) << "50 is inside 20..120";

    QAccessibleTextInterface* t = a->textInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(0, t->characterCount()), QStringLiteral("50.0"));
    EXPECT_EQ(t->cursorPosition(), 4);
    EXPECT_EQ(t->selectionCount(), 0);
}

TEST_F(Accessibility, OutOfRangeValueIsToldInTheDescription) {
    field.SetText(QString());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&field);
    EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("Utenfor området 20 til 120"));
}

TEST_F(Accessibility, TextInterfaceFollowsKeys) {
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_1);
    QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(&field)->textInterface();
    EXPECT_EQ(t->text(0, t->characterCount()), QStringLiteral("150.0"));
    EXPECT_EQ(t->cursorPosition(), 1);
}

TEST_F(Accessibility, MouseSelectionIsRead) {
    const QRect box = field.BoxRect();
    QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(box.left() + 3, box.center().y()));
    QTest::mouseMove(&field, QPoint(box.right() - 3, box.center().y()));
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(box.right() - 3, box.center().y()));
    QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(&field)->textInterface();
    ASSERT_EQ(t->selectionCount(), 1);
    int start = -1, end = -1;
    t->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
}

TEST_F(Accessibility, LabelIsReadOnlyTextWithItsUnit) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Avstand"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("76.1 mm"));
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_FALSE(a->state().focusable);
    QAccessibleTextInterface* t = a->textInterface();
    ASSERT_NE(t, nullptr);
    // As the row reads on the screen, caption first, so that a reader's review of the screen
    // hears what the number is.
    EXPECT_EQ(t->text(0, t->characterCount()), QStringLiteral("Avstand 76.1 mm"));
}

// Each character of the label's text lies where the label draws it: the caption before the box,
// the value inside it, the unit after it; the spaces between runs are drawn nowhere.
TEST_F(Accessibility, LabelCharactersLieWhereTheyAreDrawn) {
    QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(&label)->textInterface();
    const QRect box(label.mapToGlobal(label.BoxRect().topLeft()), label.BoxRect().size());
    const QRect a = t->characterRect(0);     // "A" of Avstand
    const QRect seven = t->characterRect(8); // "7" of 76.1
    const QRect m = t->characterRect(13);    // "m" of mm
    EXPECT_LT(a.right(), box.left());
    EXPECT_TRUE(box.contains(seven)) << "7 at " << seven.x() << " in " << box.x();
    EXPECT_GT(m.left(), box.right());
    EXPECT_TRUE(t->characterRect(7).isNull());
    EXPECT_EQ(t->offsetAtPoint(seven.center()), 8);
    EXPECT_EQ(t->offsetAtPoint(m.center()), 13);
}

TEST(AccessibilityNames, LabelReadsItsRunsThatAreNotEmpty) {
    EXPECT_EQ(NumLabSpokenText(QStringLiteral("F2/F1"), QStringLiteral("1.01086957"), QString()),
              QStringLiteral("F2/F1 1.01086957"));
    EXPECT_EQ(NumLabSpokenText(QStringLiteral("Avstand"), QStringLiteral("*********"),
                               QStringLiteral("mm")),
              QStringLiteral("Avstand ********* mm"));
    EXPECT_EQ(NumLabSpokenText(QString(), QStringLiteral("1.4"), QString()), QStringLiteral("1.4"));
}

// What an edit is told as: the least change, placed at the caret where equal characters leave
// the place open.
TEST(AccessibilityNames, EditIsToldAsWhatChanged) {
    struct Case {
        const char *before, *after;
        int caretAfter;
        int position;
        const char *removed, *inserted;
    };
    const Case cases[] = {
        {"7.100", "7.10", 4, 4, "0", ""},   // BackSpace at the end
        {"7.100", "7.00", 2, 2, "1", ""},   // BackSpace after the 1
        {"3.6800", "3.680", 4, 4, "0", ""}, // the first of two zeros, by the caret
        {"3.6800", "3.680", 5, 5, "0", ""}, // the second
        {"3.68", "3.688", 4, 3, "", "8"},   // an 8 typed before the 8
        {"3.68", "3.688", 5, 4, "", "8"},   // after it
        {"", "5", 1, 0, "", "5"},           {"5", "", 0, 0, "5", ""},
        {"12.5", "1,5", 1, 1, "2.", ","}, // no pure insertion or removal
        {"1.5", "1.5", 3, 3, "", ""},
    };
    for (const Case& c : cases) {
        const NumTextChange d =
            NumTextDiff(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.caretAfter);
        EXPECT_EQ(d.position, c.position) << c.before << " -> " << c.after;
        EXPECT_EQ(d.removed, QString::fromUtf8(c.removed)) << c.before << " -> " << c.after;
        EXPECT_EQ(d.inserted, QString::fromUtf8(c.inserted)) << c.before << " -> " << c.after;
    }
}

// A name the window gives a field is the one read; the field's two texts otherwise.
TEST_F(Accessibility, WindowsNameForAFieldIsRead) {
    field.setAccessibleName(QStringLiteral("Trådareal mm²"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&field)->text(QAccessible::Name),
              QStringLiteral("Trådareal mm²"));
}

// No Tab stop, yet a screen reader's focus action gives a field the focus, as a click would.
TEST_F(Accessibility, FocusActionFocusesTheField) {
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    ASSERT_FALSE(field.hasFocus());
    QAccessibleActionInterface* act =
        QAccessible::queryAccessibleInterface(&field)->actionInterface();
    ASSERT_NE(act, nullptr);
    ASSERT_TRUE(act->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    act->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(field.hasFocus());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&field)->state().focused);
}

// A click's focus is told to readers only a moment later (the reader's press handling must not
// find the field focused already); a focus by other means at once.
TEST_F(Accessibility, ClickFocusReachesReadersAMomentLater) {
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    const QPoint in = field.BoxRect().center();
    QTest::mouseClick(&field, Qt::LeftButton, {}, in);
    ASSERT_TRUE(field.hasFocus());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&field);
    EXPECT_FALSE(a->state().focused);
    QTRY_VERIFY_WITH_TIMEOUT(a->state().focused, 3000);
}

// The raised "2" is told in its field's name, and is no object of its own.
TEST(AccessibilityGroups, DecorationIsLeftOutOfItsGroup) {
    InstallNumAccessibility();
    QGroupBox group(QStringLiteral("Fra trådareal til tråddiameter"));
    TNumIO2 area(&group);
    QLabel two(QStringLiteral("2"), &group);
    HideFromAssistiveTools(&two);
    QAccessibleInterface* g = QAccessible::queryAccessibleInterface(&group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->role(), QAccessible::Grouping);
    EXPECT_EQ(g->text(QAccessible::Name), QStringLiteral("Fra trådareal til tråddiameter"));
    ASSERT_EQ(g->childCount(), 2);
    EXPECT_EQ(g->child(1)->object(), &area);
    EXPECT_EQ(g->indexOfChild(QAccessible::queryAccessibleInterface(&two)), -1);
}

// The bounding box of the dark ink of a widget's rendering within area, less the part in skip.
QRect InkWithin(QWidget& w, const QRect& area, const QRect& skip = {}) {
    const QImage img = w.grab().toImage();
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!skip.contains(x, y) && qGray(img.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QRect Local(const QWidget& w, const QRect& global) {
    return QRect(w.mapFromGlobal(global.topLeft()), global.size());
}

// A reader reviewing the screen line by line finds a field's caption and unit, and a group's
// title, as labels where they are drawn; the caption says it labels its field.
TEST_F(Accessibility, DrawnTextsAreLabelsWhereTheyAreDrawn) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&field);
    ASSERT_EQ(a->childCount(), 2);
    QAccessibleInterface* caption = a->child(0);
    QAccessibleInterface* unit = a->child(1);
    ASSERT_TRUE(caption && unit);
    EXPECT_TRUE(IsDrawnText(caption));
    EXPECT_FALSE(IsDrawnText(a));
    EXPECT_EQ(caption->role(), QAccessible::StaticText);
    EXPECT_EQ(caption->text(QAccessible::Name), QStringLiteral("Impedans"));
    EXPECT_EQ(unit->text(QAccessible::Name), QStringLiteral("ohm"));
    EXPECT_EQ(caption->parent(), a);
    EXPECT_EQ(a->indexOfChild(unit), 1);
    EXPECT_EQ(a->child(0), caption) << "the same interface each time";
    const auto labelled = caption->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.at(0).first, a);
    EXPECT_TRUE(unit->relations(QAccessible::Labelled).isEmpty());

    const QRect box = field.BoxRect();
    const QRect left(0, 0, box.left(), field.height());
    const QRect right(box.right() + 1, 0, field.width() - box.right() - 1, field.height());
    const QRect captionInk = InkWithin(field, left), unitInk = InkWithin(field, right);
    ASSERT_FALSE(captionInk.isEmpty() || unitInk.isEmpty());
    EXPECT_TRUE(Local(field, caption->rect()).adjusted(-1, 0, 1, 0).contains(captionInk))
        << "ink at " << captionInk.x() << "+" << captionInk.width() << ", label at "
        << Local(field, caption->rect()).x() << "+" << caption->rect().width();
    EXPECT_TRUE(Local(field, unit->rect()).adjusted(-1, 0, 1, 0).contains(unitInk))
        << "ink at " << unitInk.x() << "+" << unitInk.width() << ", label at "
        << Local(field, unit->rect()).x() << "+" << unit->rect().width();
}

TEST(AccessibilityGroups, TitleIsALabelWhereItIsDrawn) {
    InstallNumAccessibility();
    QGroupBox group(QStringLiteral("Fra trådareal til tråddiameter"));
    group.resize(300, 80);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    QAccessibleInterface* g = QAccessible::queryAccessibleInterface(&group);
    ASSERT_EQ(g->childCount(), 1);
    QAccessibleInterface* title = g->child(0);
    EXPECT_EQ(title->text(QAccessible::Name), group.title());
    EXPECT_EQ(g->indexOfChild(title), 0);
    EXPECT_TRUE(title->relations(QAccessible::Labelled).isEmpty())
        << "the group is named by its title already";
    const QRect at = Local(group, title->rect());
    const QRect ink = InkWithin(group, group.rect().adjusted(0, 0, 0, -(group.height() - 24)));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(at.adjusted(-1, 0, 1, 0).contains(ink))
        << "ink at " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
        << ", label at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
}

} // namespace
