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
    EXPECT_EQ(t->text(0, t->characterCount()), QStringLiteral("76.1 mm"));
}

TEST(AccessibilityNames, LabelWithoutUnitReadsTheNumberAlone) {
    EXPECT_EQ(NumLabSpokenText(QStringLiteral("1.01086957"), QString()),
              QStringLiteral("1.01086957"));
    EXPECT_EQ(NumLabSpokenText(QStringLiteral("*********"), QStringLiteral("mm")),
              QStringLiteral("********* mm"));
}

} // namespace
