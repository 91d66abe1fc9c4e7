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
    ASSERT_EQ(g->childCount(), 1);
    EXPECT_EQ(g->child(0)->object(), &area);
    EXPECT_EQ(g->indexOfChild(QAccessible::queryAccessibleInterface(&two)), -1);
}

} // namespace
