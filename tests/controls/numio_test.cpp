// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry field as a widget: keys, mouse, focus, clipboard and drawing.

#include "calc/math_error.h"
#include "tests/support/qt_test_support.h"
#include "ui/controls/numio.h"
#include "ui/controls/numtext.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace {

// A window with a button, the field and another button, in that focus order, shown and
// active. The field is set up as the frequency fields of the window.
class NumIOTest : public ::testing::Test {
protected:
    // gtest skips the test body when an ASSERT in here fails, so the bodies can rely on an active
    // window and on all the pointers being set.
    void SetUp() override {
        window.resize(300, 120);
        // Qt chains widgets for Tab in the order they are constructed, so the field has to be made
        // between the two buttons for the Tab test to prove that it is skipped.
        before = new QPushButton("before", &window);
        before->setGeometry(0, 0, 60, 25);
        field = new TNumIO2(&window);
        field->setGeometry(3, 40, 190, 25);
        field->SetLeftText("Frekvens");
        field->SetRightText("MHz");
        field->SetLeftSpace(80);
        field->SetTextBoxWidth(80);
        // The decimals and the range are set before the value, so 7.1 is written as "7.100", the
        // text that the tests below count characters in.
        field->SetFixPointDecPlaces(3);
        field->SetRangeLow(0);
        field->SetRangeHigh(1000);
        field->SetValue(7.1);
        after = new QPushButton("after", &window);
        after->setGeometry(0, 80, 60, 25);
        window.show();
        // hasFocus() holds only inside the active window, so without this and the wait below the
        // focus and caret checks would fail for reasons outside the field.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The spy is made last, so nothing the setup calls might emit is counted and each test
        // starts from 0 changes.
        changes = std::make_unique<QSignalSpy>(field, &TNumIO2::OnChange);
    }

    // Takes the focus as a user does, with a whole left click in the box. The ASSERT leaves only
    // this helper, so a test carries on after a failure here. Tests that need a known caret press
    // Home or End, drag, or empty the text afterwards.
    void Focus() {
        ClickBox();
        ASSERT_TRUE(field->hasFocus());
    }
    void ClickBox() { QTest::mouseClick(field, Qt::LeftButton, {}, BoxCentre()); }
    QPoint BoxCentre() const { return field->BoxRect().center(); }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(field, static_cast<Qt::Key>(key), mods);
    }
    // A key as the xcb platform reports it, with its X keycode.
    void ScanKey(int key, Qt::KeyboardModifiers mods, quint32 scanCode, bool repeat = false) {
        // Only a press is sent, with no release, and with an empty text and zero for the native
        // virtual key and modifiers. The field therefore has nothing but key, modifiers, scan code
        // and the repeat flag to go by.
        QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0, QString(), repeat);
        QApplication::sendEvent(field, &press);
    }
    // Selects [from, to) with a mouse drag.
    void Drag(int from, int to) {
        const int y = BoxCentre().y();
        DragAcross(field, QPoint(XOf(from), y), QPoint(XOf(to), y));
    }
    // x of a position at the text's ends, or far beyond them.
    int XOf(int index) const {
        const QRect box = field->BoxRect();
        // The index only picks a side. With the box spanning x 80 to 162 the result is 50 or 192,
        // so Drag(0, 5) also covers all seven characters of "7.10025", and Drag(1, 0) runs from
        // right to left.
        return index <= 0 ? box.left() - 30 : box.right() + 30;
    }

    QImage Grab() { return field->grab().toImage(); }

    // Declared before the spy and so destroyed after it. The window deletes the buttons and the
    // field as its children, which is why the raw pointers below own nothing.
    QWidget window;
    QPushButton* before = nullptr;
    TNumIO2* field = nullptr;
    QPushButton* after = nullptr;
    std::unique_ptr<QSignalSpy> changes;
};

// Setting a value or a text from code must stay silent; OnChange is reserved for the user's keys.
// The refused "5 0" leaves the previous text standing rather than clearing it.
TEST_F(NumIOTest, StartsWithItsValueWrittenAndNoChangeFired) {
    EXPECT_EQ(field->Text(), "7.100");
    field->SetFixPointDecPlaces(1);
    field->SetValue(1.4);
    EXPECT_EQ(field->Text(), "1.4");
    field->SetText("50.0");
    EXPECT_EQ(field->Text(), "50.0");
    field->SetText("5 0");
    EXPECT_EQ(field->Text(), "50.0") << "a text outside the form is not taken";
    EXPECT_EQ(changes->count(), 0);
}

// Each accepted edit fires exactly once: two Backspaces, then the minus and the 0, make 4. Refused
// characters and caret moves add nothing to the count.
TEST_F(NumIOTest, TypingChangesTextCaretAndFiresPerAcceptedKey) {
    Focus();
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(field->Text(), "7.1");
    EXPECT_EQ(changes->count(), 2);
    Key(Qt::Key_Period); // a second separator
    Key(Qt::Key_A);
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    // The caret stands at 3, after "7.1", so two steps to the left bring it to 1.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(field->Text(), "7.1");
    EXPECT_EQ(field->CaretPos(), 1);
    EXPECT_EQ(changes->count(), 2);
    // The sign is accepted only at the front, hence Home before the minus. The text grows to
    // "-7.1" and then to "-7.10", with the caret at 5.
    Key(Qt::Key_Home);
    Key(Qt::Key_Minus);
    Key(Qt::Key_End);
    Key(Qt::Key_0);
    EXPECT_EQ(field->Text(), "-7.10");
    EXPECT_EQ(field->CaretPos(), 5);
    EXPECT_EQ(changes->count(), 4);
    EXPECT_EQ(changes->at(3).at(0).value<TNumIO2*>(), field);
    EXPECT_DOUBLE_EQ(field->Value(), -7.1);
}

// A spy records that the signal came but not what the field held at that moment. Reading Text()
// inside the handler pins the order: the text is updated first, then OnChange fires.
TEST_F(NumIOTest, ChangeHandlerSeesTheNewText) {
    Focus();
    Key(Qt::Key_End);
    QString seen;
    QObject::connect(field, &TNumIO2::OnChange, [&](TNumIO2* f) { seen = f->Text(); });
    Key(Qt::Key_5);
    EXPECT_EQ(seen, "7.1005");
}

TEST_F(NumIOTest, KeysActByPhysicalKeyWithShift) {
    Focus();
    field->SetText("");
    ScanKey(Qt::Key_Exclam, Qt::ShiftModifier, 10);  // Shift+1
    ScanKey(Qt::Key_Dollar, Qt::ShiftModifier, 13);  // Shift+4: nothing
    ScanKey(Qt::Key_Percent, Qt::ShiftModifier, 14); // Shift+5: nothing
    // Shift with the 7 key of the top row types nothing either; the 7 in the result comes from the
    // keypad press that follows.
    ScanKey(Qt::Key_Ampersand, Qt::ShiftModifier, 15);
    ScanKey(Qt::Key_7, Qt::KeypadModifier, 79);
    ScanKey(Qt::Key_Comma, Qt::KeypadModifier, 91);
    // Auto-repeat presses count as ordinary keys, each adding a 2 and firing once. With 1, 7 and
    // the comma that makes five changes.
    ScanKey(Qt::Key_2, Qt::KeypadModifier, 88, /*repeat=*/true);
    ScanKey(Qt::Key_2, Qt::KeypadModifier, 88, /*repeat=*/true);
    EXPECT_EQ(field->Text(), "17,22");
    EXPECT_EQ(changes->count(), 5);
}

// Deleting everything does not leave an empty field: it is refilled with zero at the set decimals,
// here three, and the caret goes to the front. Removal and refill together fire one change, not
// two.
TEST_F(NumIOTest, RemovingTheWholeSelectionRefills) {
    Focus();
    Drag(0, 5);
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 5);
    EXPECT_EQ(changes->count(), 0) << "mouse actions fire nothing";
    Key(Qt::Key_Delete);
    EXPECT_EQ(field->Text(), "0.000");
    EXPECT_EQ(field->CaretPos(), 0);
    EXPECT_EQ(field->SelLength(), 0);
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(NumIOTest, ClipboardRoundTrips) {
    Focus();
    QClipboard* clip = QGuiApplication::clipboard();
    // A known text on the clipboard shows that copying without a selection leaves it alone instead
    // of overwriting it with an empty string.
    clip->setText("unchanged");
    Key(Qt::Key_C, Qt::ControlModifier); // nothing selected
    EXPECT_EQ(clip->text(), "unchanged");

    Drag(0, 5);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "7.100");
    EXPECT_EQ(changes->count(), 0);

    // Paste goes to the caret (the drag's end) and leaves the selection's text in place.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), "7.100") << "7.1007.100 fails the form";
    // "25" goes in at caret 5, giving "7.10025" with the caret at 7. This is the first change
    // counted, as neither the copy nor the refused paste fired.
    clip->setText("25");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), "7.10025");
    EXPECT_EQ(field->CaretPos(), 7);
    EXPECT_EQ(changes->count(), 1);

    Drag(0, 5);
    // Cutting copies first and then removes, with the same refill to "0.000" as Delete, and counts
    // as one change.
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "7.10025");
    EXPECT_EQ(field->Text(), "0.000");
    EXPECT_EQ(changes->count(), 2);
    Key(Qt::Key_X, Qt::ControlModifier); // nothing selected now
    EXPECT_EQ(changes->count(), 2);
}

// Focus needs both halves of a left click over the field. The other button is given the focus
// before each case, so that a focus left from the previous case cannot pass for a new one.
TEST_F(NumIOTest, FocusOnlyOnLeftReleaseOverIt) {
    before->setFocus();
    const QPoint c = BoxCentre();
    QTest::mousePress(field, Qt::LeftButton, {}, c);
    EXPECT_FALSE(field->hasFocus()) << "the press alone does not take the focus";
    QTest::mouseRelease(field, Qt::LeftButton, {}, c);
    EXPECT_TRUE(field->hasFocus());

    before->setFocus();
    QTest::mouseClick(field, Qt::RightButton, {}, c);
    EXPECT_FALSE(field->hasFocus());

    QTest::mousePress(field, Qt::LeftButton, {}, c);
    // The field is 25 high, so y 45 lies below it although the press was inside.
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(c.x(), field->height() + 20));
    EXPECT_FALSE(field->hasFocus()) << "released outside";
}

TEST_F(NumIOTest, TabSkipsTheFieldAndLeavesItForward) {
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "the field is no tab stop";

    // Shift+Tab also goes to the button after the field, not back to the one before it. Each round
    // clicks the field again because the round before moved the focus away.
    for (auto [key, mods] :
         {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        Focus();
        QTest::keyClick(field, key, mods);
        EXPECT_TRUE(after->hasFocus());
    }
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(NumIOTest, CaretBlinksOnlyWhileFocused) {
    // The search is by type alone, so this relies on the blink timer being the one QTimer among
    // the field's children.
    auto* timer = field->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_FALSE(timer->isActive());
    Focus();
    EXPECT_TRUE(timer->isActive());
    before->setFocus();
    EXPECT_FALSE(timer->isActive());
}

// ---- Drawing ----

bool IsDark(QRgb c) {
    // The limit of 100 keeps the frame's grey line (128) out while its black line still counts.
    // Red text is not dark either, since its red channel is high, so no pixel passes both
    // predicates.
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool IsRed(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100;
}

// Columns in [x0, x1) holding a pixel for which pred holds, looking at rows [y0, y1) only.
template <class Pred>
std::vector<int> Columns(const QImage& img, int x0, int x1, Pred pred, int y0 = 0,
                         int y1 = 1 << 20) {
    // The break takes each column at most once and x only rises, so front() and back() of the
    // result are the left and right ends of what was drawn. The result is empty if nothing
    // matched, hence the ASSERTs before callers use them.
    std::vector<int> cols;
    for (int x = qMax(0, x0); x < qMin(img.width(), x1); ++x)
        for (int y = qMax(0, y0); y < qMin(img.height(), y1); ++y)
            if (pred(img.pixel(x, y))) {
                cols.push_back(x);
                break;
            }
    return cols;
}

TEST_F(NumIOTest, DrawsCaptionFrameBoxAndUnitInPlace) {
    const QImage img = Grab();
    const QRect box = field->BoxRect();
    // The box is the text width of 80 plus three frame pixels: two on the left, grey and black,
    // and one white on the right. QRect::right() is left + width - 1, here 162.
    EXPECT_EQ(box, QRect(80, 0, 83, 25));
    const int y = 12;
    EXPECT_EQ(QColor(img.pixel(box.left(), y)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(box.left() + 1, y)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(box.right(), y)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(box.left() + 20, 0)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(box.left() + 20, 1)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(box.left() + 20, box.bottom())), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(box.left() + 2, 2)), QColor(Qt::white)) << "box background";
    EXPECT_EQ(QColor(img.pixel(2, 2)), field->palette().color(QPalette::Button));

    // The caption ends 5 px left of the box, the unit starts 7 px right of it.
    const auto caption = Columns(img, 0, box.left(), IsDark);
    ASSERT_FALSE(caption.empty());
    // The last dark column may be 72 to 74, and the unit's first one 170 to 172. The slack allows
    // for the blank margin within a glyph's own width.
    EXPECT_LT(caption.back(), box.left() - 5);
    EXPECT_GE(caption.back(), box.left() - 8);
    const auto unit = Columns(img, box.right() + 1, img.width(), IsDark);
    ASSERT_FALSE(unit.empty());
    EXPECT_GE(unit.front(), box.right() + 1 + 7);
    EXPECT_LE(unit.front(), box.right() + 1 + 9);
}

TEST_F(NumIOTest, TextIsCentredAndCutOnBothSidesWhenTooWide) {
    // This takes the frame off the box, leaving x 82 to 161 and y 2 to 23, so that the black frame
    // lines are not mistaken for text.
    const QRect inner = field->BoxRect().adjusted(2, 2, -1, -1);
    field->SetText("8");
    QImage img = Grab();
    const auto cols =
        Columns(img, inner.left(), inner.right() + 1, IsDark, inner.top(), inner.bottom() + 1);
    ASSERT_FALSE(cols.empty());
    EXPECT_NEAR((cols.front() + cols.back()) / 2.0, inner.center().x(), 1.5);

    // Sixty eights are far above the limit of 1000 and would be drawn in red, where IsDark finds
    // nothing. The raised limit keeps the text black.
    field->SetRangeHigh(1e100);
    field->SetText(QString(60, u'8'));
    img = Grab();
    const auto wide =
        Columns(img, inner.left(), inner.right() + 1, IsDark, inner.top(), inner.bottom() + 1);
    ASSERT_FALSE(wide.empty());
    EXPECT_LE(wide.front(), inner.left() + 2);
    EXPECT_GE(wide.back(), inner.right() - 2);
    // The search covers x 76 to 81, right of the caption's end, and may find only the black line
    // at 81. A glyph spilling over the frame would add further columns.
    EXPECT_EQ(Columns(img, field->BoxRect().left() - 4, inner.left(), IsDark, inner.top(),
                      inner.bottom() + 1),
              std::vector<int>{inner.left() - 1})
        << "left of the text only the frame's black line";
}

struct ColourCase {
    const char* text;
    double low, high;
    bool warn;
};

// gtest prints the parameter of a failing case through this operator; without it the output would
// be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ColourCase& c) {
    return os << '"' << c.text << "\" in [" << c.low << ", " << c.high << "]";
}

// NumIOTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class NumIOColourTest : public NumIOTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(NumIOColourTest, WarningColoursOutsideTheRange) {
    const ColourCase& c = GetParam();
    field->SetRangeLow(c.low);
    field->SetRangeHigh(c.high);
    field->SetText(c.text);
    const QImage img = Grab();
    const QRect inner = field->BoxRect().adjusted(2, 2, -1, -1);
    EXPECT_EQ(QColor(img.pixel(inner.left() + 1, inner.top() + 1)),
              c.warn ? QColor(240, 255, 136) : QColor(Qt::white));
    EXPECT_EQ(field->OutOfRange(), c.warn);
    // An empty text has no glyphs to look for, and a lone "-" is left out too; for both only the
    // background and OutOfRange() are checked. Neither background colour passes IsRed or IsDark,
    // so the columns found come from the text.
    if (*c.text && std::string(c.text) != "-") {
        const auto red =
            Columns(img, inner.left(), inner.right() + 1, IsRed, inner.top(), inner.bottom() + 1);
        const auto dark =
            Columns(img, inner.left(), inner.right() + 1, IsDark, inner.top(), inner.bottom() + 1);
        EXPECT_EQ(!red.empty(), c.warn);
        EXPECT_EQ(!dark.empty(), !c.warn);
    }
}

// Both limits belong to the range: 1000, 20 and "120,0" do not warn. An empty text or a lone sign
// counts as 0, so "" is fine in [0, 1000] but warns in [20, 120].
INSTANTIATE_TEST_SUITE_P(
    Ranges, NumIOColourTest,
    ::testing::Values(ColourCase{"7.100", 0, 1000, false}, ColourCase{"2000", 0, 1000, true},
                      ColourCase{"1000", 0, 1000, false}, ColourCase{"0", 0, 1000, false},
                      ColourCase{"-0.001", 0, 1000, true}, ColourCase{"", 0, 1000, false},
                      ColourCase{"", 20, 120, true}, ColourCase{"-", 20, 120, true},
                      ColourCase{"20", 20, 120, false}, ColourCase{"120,0", 20, 120, false},
                      ColourCase{"120.01", 20, 120, true}));

// A text beyond the extended range would throw from every repaint; it paints in the warning
// colours instead, and only reading Value reports the overflow.
TEST_F(NumIOTest, AMillionDigitPasteTypesPaintsAndOverflowsOnRead) {
    Focus();
    // Emptied first, so that the text after the paste is the million nines and nothing else.
    field->SetText("");
    QGuiApplication::clipboard()->setText(QString(1000000, u'9'));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->Text().size(), 1000000);
    EXPECT_EQ(changes->count(), 1);
    Key(Qt::Key_Home);
    Key(Qt::Key_Minus);
    EXPECT_EQ(changes->count(), 2);
    QImage img;
    // The assignment sits inside the macro so that the same image can be checked for its colour
    // below.
    EXPECT_NO_THROW(img = Grab());
    const QRect inner = field->BoxRect().adjusted(2, 2, -1, -1);
    EXPECT_EQ(QColor(img.pixel(inner.left() + 1, inner.top() + 1)), QColor(240, 255, 136));
    EXPECT_TRUE(field->OutOfRange());
    EXPECT_THROW(field->Value(), calc::EOverflow);
    // The clipboard outlives the test, so the million characters are taken off it again.
    QGuiApplication::clipboard()->clear();
}

// ---- Random keys and pastes ----

TEST_F(NumIOTest, RandomKeysAndPastesKeepTheForm) {
    Focus();
    // The fixed seed gives the same run each time with the same build, so the step number in a
    // failure message leads back to the same input.
    std::mt19937 rng(20240611);
    const int keys[] = {Qt::Key_0,      Qt::Key_5,     Qt::Key_9,      Qt::Key_Plus,
                        Qt::Key_Minus,  Qt::Key_Comma, Qt::Key_Period, Qt::Key_Backspace,
                        Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home,
                        Qt::Key_End,    Qt::Key_A,     Qt::Key_Space,  Qt::Key_E};
    // Scan codes are drawn independently of the keys, so the two may contradict each other; 0
    // stands in three of the thirteen places so that presses without a code come up often.
    const quint32 scans[] = {0, 0, 0, 10, 13, 15, 20, 61, 79, 82, 86, 91, 106};
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                          Qt::KeypadModifier, Qt::ControlModifier};
    // "12.34.5" and "x" break the form wherever they land, while "-2,5" fits only at the front of
    // a text that has no sign or separator yet.
    const char* pastes[] = {"1", "-2,5", ".", "12.34.5", "x", "+", "", "007"};
    for (int i = 0; i < 3000; ++i) {
        const QString beforeText = field->Text();
        const qsizetype beforeChanges = changes->count();
        // Of 100 steps about 5 are drags, 10 use the clipboard and 85 are keys.
        const int r = static_cast<int>(rng() % 100);
        if (r < 5) {
            Drag(static_cast<int>(rng() % 2), static_cast<int>(rng() % 2));
        } else if (r < 15) {
            // The clipboard is filled anew before each clipboard key, so a paste draws on this
            // list and not on what an earlier copy or cut left behind.
            QGuiApplication::clipboard()->setText(pastes[rng() % std::size(pastes)]);
            const int clipKeys[] = {Qt::Key_C, Qt::Key_X, Qt::Key_V};
            Key(clipKeys[rng() % 3], Qt::ControlModifier);
        } else {
            ScanKey(keys[rng() % std::size(keys)], mods[rng() % std::size(mods)],
                    scans[rng() % std::size(scans)], rng() % 4 == 0);
        }
        const QString t = field->Text();
        // ASSERT stops at the first bad step; later steps would only build on a broken state.
        ASSERT_TRUE(NumTextAllowed(t)) << "step " << i << ": " << t.toStdString();
        ASSERT_GE(field->CaretPos(), 0);
        ASSERT_LE(field->CaretPos(), t.size());
        ASSERT_LE(field->SelStart() + field->SelLength(), t.size());
        // A changed text must come with exactly one signal. An unchanged one may still have one,
        // since removing a fully selected "0.000" refills it with the same text.
        if (t != beforeText)
            ASSERT_EQ(changes->count(), beforeChanges + 1) << "step " << i;
        else
            ASSERT_LE(changes->count(), beforeChanges + 1);
    }
    EXPECT_NO_THROW(Grab());
}

} // namespace
