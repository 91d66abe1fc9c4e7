// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: start values, buttons, typing, failures, focus.

#include "calc/antenna_calc.h"
#include "tests/support/qt_test_support.h"
#include "ui/window/app.h"
#include "ui/window/u_frmMain.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using calc::CalcBandwidthSpacing;
using calc::CalcFrequencyRatio;
using calc::CalcMultibandSpacing;
using calc::CalcWireDiameter;

// The four result labels in one order: nlAvstand, nlDiam, NumLab1, nlAvstand2.
using Shown = std::array<QString, 4>;
using Values = std::array<double, 4>;

// Reads what each label draws, rounded to its decimals; ValuesOf reads the full numbers behind it.
// Both fill their array in the order given above, so an index means the same label in the two of
// them.
Shown ShownOf(const TForm1& f) {
    return {f.nlAvstand->DisplayText(), f.nlDiam->DisplayText(), f.NumLab1->DisplayText(),
            f.nlAvstand2->DisplayText()};
}

// The numbers as calculated, unrounded, so that comparing with them catches a difference the
// displayed decimals would hide.
Values ValuesOf(const TForm1& f) {
    return {f.nlAvstand->Value(), f.nlDiam->Value(), f.NumLab1->Value(), f.nlAvstand2->Value()};
}

// What the labels must hold after start-up, from the same calc functions the expectations use
// elsewhere. The arguments repeat the fields' start texts; 1.4, the wire diameter, goes into both
// spacings. Comparisons with this are exact, so a field must read its text as the same double as
// the literal here.
Values StartValues() {
    return {CalcMultibandSpacing(7.1, 1.4), CalcWireDiameter(1.5), CalcFrequencyRatio(3.68, 3.72),
            CalcBandwidthSpacing(3.68, 3.72, 50.0, 1.4)};
}

// Written out rather than calculated, so a change in the calc functions shows here even though
// StartValues would follow it. The ratio is 3.72 / 3.68 = 1.0108695..., rounded to eight decimals.
const Shown kStartShown{QStringLiteral("76.1"), QStringLiteral("1.4"), QStringLiteral("1.01086957"),
                        QStringLiteral("178.8")};

// A click into the field's box, as a person does before typing.
void ClickInto(TNumIO2* field) {
    // The click lands in the middle of the box, so where the caret ends up depends on the text.
    // Callers that care press End or Home afterwards.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->BoxRect().center());
}

// Sends the key straight to the field, whichever widget has the focus.
void Key(TNumIO2* field, Qt::Key key) {
    QTest::keyClick(field, key);
}

// Removes the field's text from its end, one Backspace at a time.
void EmptyByBackspace(TNumIO2* field) {
    ClickInto(field);
    Key(field, Qt::Key_End);
    // The length is taken once, before the first key, so the loop ends even if the field refuses a
    // key. From "3.680" five presses leave 3.68, 3.6, 3., 3 and then nothing.
    for (qsizetype n = field->Text().size(); n > 0; --n) {
        Key(field, Qt::Key_Backspace);
    }
}

// Selects the whole text with a drag of the left button across the box.
void SelectAllWithMouse(TNumIO2* field) {
    // The drag begins and ends two pixels inside the box, at mid-height, so both points belong to
    // the field and the sweep covers the text between them.
    const QRect box = field->BoxRect();
    const QPoint from(box.left() + 2, box.center().y());
    const QPoint to(box.right() - 2, box.center().y());
    DragAcross(field, from, to);
}

// Gives each test a new form and an error reporter that records instead of opening a box. The form
// is built but not shown: a test can look at it, or change a field, before calling Show(), which
// is where the start calculations run.
class Window : public testing::Test {
protected:
    void SetUp() override {
        // Installed before the form is made, so a failure reported by the constructor would be
        // recorded too. form_ is still null at that point, hence the test for it in the lambda.
        // The reporter that was in place is kept for TearDown.
        previous_ = app::SetErrorReporter([this](const QString& caption, const QString& text) {
            // Visibility is noted at the moment of the report; read later, it could not tell
            // whether the failure came before or after the window appeared.
            reports_.push_back({caption, text, form_ && form_->isVisible()});
        });
        form_ = std::make_unique<TForm1>();
        // The global form pointer has to name this test's form, as it would name the program's
        // single one.
        Form1 = form_.get();
    }

    void TearDown() override {
        // Cleared before the form is destroyed, so the global never points at a dead form. The
        // reporter goes last: it captures this fixture, so it must not stay installed beyond the
        // test, yet it should still catch what the form's destruction reports.
        Form1 = nullptr;
        form_.reset();
        app::SetErrorReporter(previous_);
    }

    // Start-up as the program does it, then the window becomes the active one.
    void Show() {
        // The start calculations run in here, and any failure in them is reported before this
        // returns.
        ShowMainWindow(*form_);
        form_->activateWindow();
        // Focus and key tests need an active window, since the application has no focus widget
        // without one. A failed ASSERT leaves only this helper; the test itself goes on, marked as
        // failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    TForm1& f() { return *form_; }

    struct Report {
        QString caption, text;
        bool windowVisible;
    };
    // One entry for each report, in order. It stays empty in ErrorBox, which takes the recording
    // reporter out again.
    std::vector<Report> reports_;

private:
    std::unique_ptr<TForm1> form_;
    app::ErrorReporter previous_;
};

// Building the form fills the fields but calculates nothing: the labels show zero with their own
// number of decimals until Show().
TEST_F(Window, StartValuesAreComputedBeforeTheWindowIsShown) {
    EXPECT_EQ(ShownOf(f()), (Shown{"0.0", "0.0", "0.00000000", "0.0"}));
    EXPECT_EQ(f().nioFreq->Text(), QStringLiteral("7.100"));
    EXPECT_EQ(f().nioDia->Text(), QStringLiteral("1.4"));
    EXPECT_EQ(f().nioZ0->Text(), QStringLiteral("50.0"));
    EXPECT_EQ(f().nioF1->Text(), QStringLiteral("3.680"));
    EXPECT_EQ(f().nioF2->Text(), QStringLiteral("3.720"));
    EXPECT_EQ(f().nioKvadrat->Text(), QStringLiteral("1.5"));

    Show();
    EXPECT_EQ(ShownOf(f()), kStartShown);
    // Exact equality of doubles, on top of the rounded texts above.
    EXPECT_EQ(ValuesOf(f()), StartValues());
    EXPECT_TRUE(reports_.empty());
}

// Equal minimum and maximum sizes are what keep the window from being resized; the flags then take
// away the maximise button while minimise and close stay.
TEST_F(Window, FixedCentredWindowWithCaptionAndNoMaximise) {
    Show();
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Bereging av avstand til kvistorelle"));
    EXPECT_EQ(f().size(), QSize(466, 438));
    EXPECT_EQ(f().minimumSize(), QSize(466, 438));
    EXPECT_EQ(f().maximumSize(), QSize(466, 438));
    const Qt::WindowFlags flags = f().windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The frame, extents counted, ends up centred on the work area once the platform has
    // framed the window (the offscreen platform gives it a frame of 2 px all round).
    const QPoint centre = f().screen()->availableGeometry().center();
    // Measured anew at each call, since the frame may arrive after the window is shown. The
    // distance is the sum of the horizontal and vertical offsets, so the limit of 1 allows one
    // pixel in one direction, the rounding of a centre between two pixels.
    const auto offCentre = [&] {
        return (f().frameGeometry().center() - centre).manhattanLength();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 1; }, 5000)) << offCentre();
    // Shows that a frame was really there; without one, the check above would only have centred
    // the bare client area.
    EXPECT_NE(f().frameGeometry().size(), f().size());
    EXPECT_EQ(f().palette().color(f().backgroundRole()), f().palette().color(QPalette::Button));
}

TEST_F(Window, FormCreateSetsTheRedNote) {
    const QString note = f().Label2->text();
    // The three checks below see only the start, a middle piece and the end of the note; the
    // length guards the words between them.
    EXPECT_EQ(note.size(), 137);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Husk at avstanden beregnes på grunnlag")));
    EXPECT_TRUE(note.contains(QStringLiteral("ikke \"det aktive\" elementet")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("fødekabelen!")));
    EXPECT_EQ(f().Label2->size(), QSize(230, 79));
    EXPECT_TRUE(f().Label2->wordWrap());
    // A QLabel draws its text in the palette's WindowText colour, so this is the colour seen on
    // screen.
    EXPECT_EQ(f().Label2->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(QFontInfo(f().Label2->font()).pixelSize(), 13);
}

TEST_F(Window, RaisedTwoFollowsTheAreaUnit) {
    // The "2" stands right of the field, whose unit "mm" is drawn whole, 2 pixels above it.
    const TNumIO2* field = f().nioKvadrat;
    // QRect::right() is the last pixel inside, so + 1 gives the first one after the box, and the
    // unit starts 7 px further on. Here that is 170; "mm" of about 18.5 px then ends near 189,
    // within the field's 190.
    const int unitEnd = field->BoxRect().right() + 1 + 7 +
                        QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("mm"));
    EXPECT_LE(unitEnd, field->width());
    // With the field at x 3 and 190 wide, right() is 192 and the "2" stands at 194; with the field
    // at y 23 it stands at 21.
    EXPECT_EQ(f().Label1->x(), field->geometry().right() + 2);
    EXPECT_EQ(f().Label1->y(), field->y() - 2);
    EXPECT_EQ(f().Label1->text(), QStringLiteral("2"));
    EXPECT_EQ(QFontInfo(f().Label1->font()).pixelSize(), 8);
}

// Texts to put into fields, the button to click and the four values expected afterwards. Fields
// and button are pointers to members because the cases are built without a form; each test applies
// them to its own. expected is a function so that the calculation runs inside the test, not while
// the list is built.
struct ButtonCase {
    const char* name;
    std::vector<std::pair<TNumIO2 * TForm1::*, const char*>> texts;
    TButton* TForm1::*button;
    std::function<Values()> expected;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of ButtonCase. A case
// is then printed by its name instead of as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

// Window already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Button : public Window, public testing::WithParamInterface<ButtonCase> {};

// Compares all four labels, not just the button's own: after Show() they hold the start values, so
// a button that also recalculated another group from changed fields would be noticed.
TEST_P(Button, ComputesItsGroupFromTheFields) {
    Show();
    for (const auto& [field, text] : GetParam().texts) {
        (f().*field)->SetText(QString::fromUtf8(text));
    }
    QTest::mouseClick(f().*GetParam().button, Qt::LeftButton);
    EXPECT_EQ(ValuesOf(f()), GetParam().expected());
    EXPECT_TRUE(reports_.empty());
    // The window never writes into a field.
    for (const auto& [field, text] : GetParam().texts) {
        // The text stays as it was given: "14,2" keeps its comma and "2" does not become "2.0".
        EXPECT_EQ((f().*field)->Text(), QString::fromUtf8(text));
    }
}

// Each expectation starts from StartValues() and replaces only the entries that the clicked button
// should change. The case names become part of the test names, so they hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Groups, Button,
    testing::Values(ButtonCase{"Multiband",
                               {{&TForm1::nioFreq, "14.2"}, {&TForm1::nioDia, "2"}},
                               &TForm1::Button1,
                               [] {
                                   Values v = StartValues();
                                   v[0] = CalcMultibandSpacing(14.2, 2.0);
                                   return v;
                               }},
                    ButtonCase{"CommaReadsAsPoint",
                               {{&TForm1::nioFreq, "14,2"}},
                               &TForm1::Button1,
                               [] {
                                   Values v = StartValues();
                                   // "14,2" must read as 14.2, not as 14 or 142; the diameter is
                                   // the untouched start value.
                                   v[0] = CalcMultibandSpacing(14.2, 1.4);
                                   return v;
                               }},
                    ButtonCase{"OutOfRangeFrequencyIsUsed",
                               {{&TForm1::nioFreq, "2000"}},
                               &TForm1::Button1,
                               [] {
                                   Values v = StartValues();
                                   // 2000 lies above the field's range of 0 to 1000 and is still
                                   // calculated with; the test also expects no error report.
                                   v[0] = CalcMultibandSpacing(2000.0, 1.4);
                                   return v;
                               }},
                    ButtonCase{"WireDiameter",
                               {{&TForm1::nioKvadrat, "2.5"}},
                               &TForm1::Button2,
                               [] {
                                   Values v = StartValues();
                                   v[1] = CalcWireDiameter(2.5);
                                   return v;
                               }},
                    // The bandwidth group takes the diameter from the multiband group's field.
                    ButtonCase{"Bandwidth",
                               {{&TForm1::nioF1, "7.05"},
                                {&TForm1::nioF2, "7.1"},
                                {&TForm1::nioZ0, "75"},
                                {&TForm1::nioDia, "2"}},
                               &TForm1::Button3,
                               [] {
                                   Values v = StartValues();
                                   // One click gives two results, the ratio and the spacing.
                                   v[2] = CalcFrequencyRatio(7.05, 7.1);
                                   v[3] = CalcBandwidthSpacing(7.05, 7.1, 75.0, 2.0);
                                   return v;
                               }},
                    ButtonCase{"EmptyImpedanceReadsZero",
                               {{&TForm1::nioZ0, ""}},
                               &TForm1::Button3,
                               [] {
                                   Values v = StartValues();
                                   // The empty text counts as 0.0, although the field's range
                                   // starts at 20, and the calculation goes through without a
                                   // report. The ratio keeps its start value because F1 and F2 are
                                   // unchanged.
                                   v[3] = CalcBandwidthSpacing(3.68, 3.72, 0.0, 1.4);
                                   return v;
                               }}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// The field to type into, F1 or F2: the ratio must follow the divisor as well as the dividend.
struct TypingCase {
    const char* name;
    TNumIO2* TForm1::*field;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class Typing : public Window, public testing::WithParamInterface<TypingCase> {};

// Typing into either frequency updates the ratio at once, while the spacing keeps its start value
// until Button3 is clicked.
TEST_P(Typing, RatioFollowsEveryAcceptedKeyAndSpacingWaitsForBeregn) {
    Show();
    TNumIO2* field = f().*GetParam().field;
    ClickInto(field);
    Key(field, Qt::Key_End);
    // Accepted and refused keys mixed; after each the ratio must match the fields.
    const std::vector<Qt::Key> keys{
        Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_5,      Qt::Key_A, Qt::Key_Period,
        Qt::Key_Comma,     Qt::Key_Home,      Qt::Key_Delete, Qt::Key_9, Qt::Key_Space,
        Qt::Key_Minus,     Qt::Key_End,       Qt::Key_Plus,   Qt::Key_2};
    // The test does not say which keys are refused: it compares the ratio with whatever the fields
    // hold after each one. The sequence deletes little enough that the field never becomes empty,
    // which would be a division by zero for F1.
    for (Qt::Key key : keys) {
        const QString before = field->Text();
        Key(field, key);
        // Names the key and the text before and after it, as the expectations below would
        // otherwise not tell which round failed.
        SCOPED_TRACE(testing::Message()
                     << "after key " << key << ": \"" << field->Text().toStdString() << "\" (was \""
                     << before.toStdString() << "\")");
        EXPECT_EQ(f().NumLab1->Value(), CalcFrequencyRatio(f().nioF1->Value(), f().nioF2->Value()));
        EXPECT_EQ(f().nlAvstand2->DisplayText(), QStringLiteral("178.8"));
    }
    // Without this the loop would also pass if no key had reached the field and the ratio had
    // stayed at its start value.
    EXPECT_NE(f().NumLab1->Value(), StartValues()[2]);
    EXPECT_TRUE(reports_.empty());

    QTest::mouseClick(f().Button3, Qt::LeftButton);
    // 50.0 and 1.4 are the start impedance and diameter, which this test leaves alone.
    EXPECT_EQ(f().nlAvstand2->Value(),
              CalcBandwidthSpacing(f().nioF1->Value(), f().nioF2->Value(), 50.0, 1.4));
}

INSTANTIATE_TEST_SUITE_P(Fields, Typing,
                         testing::Values(TypingCase{"F1", &TForm1::nioF1},
                                         TypingCase{"F2", &TForm1::nioF2}),
                         [](const testing::TestParamInfo<TypingCase>& info) {
                             return std::string(info.param.name);
                         });

// An action that must cause exactly one failure, the message expected for it and what the labels
// show afterwards. An ASSERT inside act ends only the action, not the test.
struct FailureCase {
    const char* name;
    std::function<void(TForm1&)> act;
    const char* text;
    Shown after; // nlAvstand, nlDiam, NumLab1, nlAvstand2
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failure : public Window, public testing::WithParamInterface<FailureCase> {};

// A failed calculation must be reported once, leave the label it was meant for as it was, and keep
// the window open.
TEST_P(Failure, ReportedOnceWithTitleAndWhatSurvivesStays) {
    Show();
    GetParam().act(f());
    // An ASSERT, because the lines below index the first report.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].caption, app::ApplicationTitle());
    EXPECT_EQ(reports_[0].text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ShownOf(f()), GetParam().after);
    EXPECT_TRUE(f().isVisible());
}

// Compared word for word with what the reporter receives. A nonzero number divided by zero gives
// the first message, zero divided by zero the second.
const char* const kZeroDivide = "Floating point division by zero.";
const char* const kInvalidOp = "Invalid floating point operation.";
const char* const kOverflow = "Floating point overflow.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    testing::Values(
        // The key that empties F1 fails; the ratio of the key before stays (3.72 / 3).
        FailureCase{"F1EmptiedKeyByKey", [](TForm1& f) { EmptyByBackspace(f.nioF1); }, kZeroDivide,
                    Shown{"76.1", "1.4", "1.24000000", "178.8"}},
        FailureCase{"F1AndF2Empty",
                    [](TForm1& f) {
                        // F2 has to go first: emptying it only brings the ratio to 0 / 3.68 = 0,
                        // with no failure. F1's last key then makes it 0 / 0, the single report.
                        // In the other order F1's last key would already report a division by
                        // zero, and the keys in F2 would add more.
                        EmptyByBackspace(f.nioF2);
                        EmptyByBackspace(f.nioF1);
                    },
                    kInvalidOp, Shown{"76.1", "1.4", "0.00000000", "178.8"}},
        FailureCase{"F1SelectedAndDeleted",
                    [](TForm1& f) {
                        ClickInto(f.nioF1);
                        SelectAllWithMouse(f.nioF1);
                        // If the drag had missed a character, Delete would leave a remainder and
                        // the case would test something else.
                        ASSERT_EQ(f.nioF1->SelLength(), f.nioF1->Text().size());
                        Key(f.nioF1, Qt::Key_Delete);
                        // Deleting a selection of the whole text leaves a zero with the field's
                        // three decimals, whereas Backspace on the last character leaves the field
                        // empty. Either way F1 counts as zero; here the failure comes with the
                        // first change, so the start ratio is still shown.
                        EXPECT_EQ(f.nioF1->Text(), QStringLiteral("0.000"));
                    },
                    kZeroDivide, kStartShown},
        FailureCase{"DiameterZero",
                    [](TForm1& f) {
                        f.nioDia->SetText(QStringLiteral("0"));
                        QTest::mouseClick(f.Button1, Qt::LeftButton);
                    },
                    kZeroDivide, kStartShown},
        // The ratio is written before the spacing overflows.
        FailureCase{"BandwidthOverflow",
                    [](TForm1& f) {
                        f.nioF1->SetText(QStringLiteral("1"));
                        // The ratio is 100 / 1, which the label shows as 100.00000000; the spacing
                        // keeps its 178.8.
                        f.nioF2->SetText(QStringLiteral("100"));
                        QTest::mouseClick(f.Button3, Qt::LeftButton);
                    },
                    kOverflow, Shown{"76.1", "1.4", "100.00000000", "178.8"}},
        // Several thousand digits exceed the extended range while the field is read.
        FailureCase{"FrequencyTextBeyondRange",
                    [](TForm1& f) {
                        // 5000 nines are almost 10 to the power of 5000, while the 80-bit extended
                        // format ends near 1.19 times 10 to the power of 4932.
                        f.nioFreq->SetText(QString(5000, u'9'));
                        QTest::mouseClick(f.Button1, Qt::LeftButton);
                    },
                    kOverflow, kStartShown}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A field text set before the window is shown, so that one of the start-up calculations fails;
// after holds what the labels show then.
struct ShowFailureCase {
    const char* name;
    TNumIO2* TForm1::*field;
    const char* fieldText;
    const char* text;
    Shown after;
};

void PrintTo(const ShowFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowFailure : public Window, public testing::WithParamInterface<ShowFailureCase> {};

// Start-up calculates in a fixed order and stops at the first failure: the results before it stay,
// those after it keep their zeros, and the window still opens.
TEST_P(ShowFailure, ReportedBeforeTheWindowAppearsAndTheRestIsSkipped) {
    (f().*GetParam().field)->SetText(QString::fromUtf8(GetParam().fieldText));
    Show();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].text, QString::fromUtf8(GetParam().text));
    // Uses the visibility recorded by the reporter; by now the window is showing.
    EXPECT_FALSE(reports_[0].windowVisible);
    EXPECT_EQ(ShownOf(f()), GetParam().after);
    EXPECT_TRUE(f().isVisible());
    // The failure must not disturb the initial focus, which is on Button2 after a normal start
    // too.
    EXPECT_EQ(QApplication::focusWidget(), f().Button2);
}

// A diameter of 0 stops the first calculation, so all four labels stay at zero. An area of -1
// stops the second: the multiband spacing, 76.1, is already there, while the ratio and the
// bandwidth spacing are never reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowFailure,
    testing::Values(ShowFailureCase{"FirstCalculation", &TForm1::nioDia, "0", kZeroDivide,
                                    Shown{"0.0", "0.0", "0.00000000", "0.0"}},
                    ShowFailureCase{"SecondCalculation", &TForm1::nioKvadrat, "-1", kInvalidOp,
                                    Shown{"76.1", "0.0", "0.00000000", "0.0"}}),
    [](const testing::TestParamInfo<ShowFailureCase>& info) {
        return std::string(info.param.name);
    });

// Watches for the real message box and presses its OK button, noting what it looked like.
class BoxCloser {
public:
    // Copied while the box is open, because the box and its label cannot be asked once it has
    // closed.
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        qsizetype buttonCount;
        QWidget* owner;
        QWidget* mouseGrabber;
        bool ownerVisible;
        QFont textFont;   // of the label that shows the text
        QFont wantedFont; // the desktop's font for a message box's text
        QPalette palette;
    };

    // A modal box runs its own event loop, so the call that caused it does not return until the
    // box is closed. The timer fires inside that loop and closes it, which is why a BoxCloser must
    // exist before the failing action.
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No box at this tick; the timer repeats, so the next one looks again.
            if (!box) {
                return;
            }
            QWidget* owner = box->parentWidget();
            // The object name Qt itself gives to the label with a message box's text.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                            box->buttons().size(), owner, QWidget::mouseGrabber(),
                            owner && owner->isVisible(), label ? label->font() : QFont(),
                            label ? QApplication::font(label) : QFont(), box->palette()});
            // Ends the box's event loop and lets the failed action return. It comes after the copy
            // above.
            box->button(QMessageBox::Ok)->click();
        });
        // Left running, so a second box would be closed and recorded as well; a count of 1 in seen
        // therefore means exactly one box.
        timer_.start(10);
    }

    std::vector<Seen> seen;

private:
    QTimer timer_;
};

// The Window fixture with the real message box in place of the recording reporter. Its tests look
// at BoxCloser::seen, not at reports_.
class ErrorBox : public Window {
protected:
    void SetUp() override {
        // Has to come first: it saves the earlier reporter, which TearDown puts back, and installs
        // the recording one that the next line replaces.
        Window::SetUp();
        app::SetErrorReporter({}); // the real box
    }
};

TEST_F(ErrorBox, CriticalWithOneOkOwnedByTheActiveWindowAndWindowUsableAfter) {
    Show();
    BoxCloser closer;
    f().nioDia->SetText(QStringLiteral("0"));
    // Puts the window in the state of a mouse button held down on a control. The box must end the
    // grab, or mouse events would go on to Button3 instead of the box.
    f().Button3->grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), f().Button3);
    // click() triggers the button without mouse events, so the grab on Button3 plays no part. It
    // returns once the closer has pressed OK.
    f().Button1->click();

    ASSERT_EQ(closer.seen.size(), 1u);
    const BoxCloser::Seen& box = closer.seen[0];
    EXPECT_EQ(box.title, app::ApplicationTitle());
    EXPECT_EQ(box.text, QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.owner, &f());
    EXPECT_EQ(box.mouseGrabber, nullptr);
    // The failed calculation left the earlier spacing in place.
    EXPECT_EQ(f().nlAvstand->DisplayText(), QStringLiteral("76.1"));

    // A sound calculation afterwards gives its result and no box.
    f().nioDia->SetText(QStringLiteral("2"));
    QTest::mouseClick(f().Button1, Qt::LeftButton);
    EXPECT_EQ(f().nlAvstand->Value(), CalcMultibandSpacing(7.1, 2.0));
    // Still the one box from before: the calculation with diameter 2 opened no other.
    EXPECT_EQ(closer.seen.size(), 1u);
}

// A system message box: the desktop's message font and palette, not the window's Tahoma 8.
TEST_F(ErrorBox, DesktopsMessageFontAndPalette) {
    Show();
    BoxCloser closer;
    f().nioDia->SetText(QStringLiteral("0"));
    f().Button1->click();
    ASSERT_EQ(closer.seen.size(), 1u);
    const BoxCloser::Seen& box = closer.seen[0];
    EXPECT_EQ(box.textFont, box.wantedFont);
    EXPECT_NE(box.textFont, f().font());
    // The fonts could differ in size alone; the family must differ too.
    EXPECT_NE(QFontInfo(box.textFont).family(), QFontInfo(f().font()).family());
    EXPECT_EQ(box.palette, QApplication::palette());
}

TEST_F(ErrorBox, BoxFromAKeyLeavesTheFieldUsable) {
    Show();
    BoxCloser closer;
    // Four of the five presses calculate a ratio; the last one empties F1 and opens the box from
    // within the key's handling.
    EmptyByBackspace(f().nioF1);
    ASSERT_EQ(closer.seen.size(), 1u);
    EXPECT_EQ(closer.seen[0].text, QStringLiteral("Floating point division by zero."));
    // The field stays empty after the box: the old text is not put back.
    EXPECT_EQ(f().nioF1->Text(), QString());

    Key(f().nioF1, Qt::Key_4);
    EXPECT_EQ(f().nioF1->Text(), QStringLiteral("4"));
    // 3.72 / 4 = 0.93, so typing calculates again as before the failure.
    EXPECT_EQ(f().NumLab1->Value(), CalcFrequencyRatio(4.0, 3.72));
    EXPECT_EQ(closer.seen.size(), 1u);
}

TEST_F(ErrorBox, FailureDuringShowComesBeforeTheWindow) {
    BoxCloser closer;
    f().nioDia->SetText(QStringLiteral("0"));
    Show();
    ASSERT_EQ(closer.seen.size(), 1u);
    // False for a hidden owner and also for none; either way no visible window stood behind the
    // box.
    EXPECT_FALSE(closer.seen[0].ownerVisible);
    EXPECT_TRUE(f().isVisible());
}

TEST_F(Window, TabVisitsOnlyTheButtonsFromButton2) {
    Show();
    EXPECT_EQ(QApplication::focusWidget(), f().Button2);
    // The groups follow their tab order, GroupBox1, GroupBox2, GroupBox3 and then Button4.
    // Starting from Button2 in GroupBox1, the fourth Tab comes back round to it.
    const std::vector<QWidget*> forward{f().Button1, f().Button3, f().Button4, f().Button2};
    for (QWidget* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    const std::vector<QWidget*> backward{f().Button4, f().Button3, f().Button1, f().Button2};
    for (QWidget* next : backward) {
        // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }

    const std::vector<QWidget*> buttons{f().Button1, f().Button2, f().Button3, f().Button4};
    for (QWidget* w : f().findChildren<QWidget*>()) {
        const bool isButton = std::find(buttons.begin(), buttons.end(), w) != buttons.end();
        // Checks each widget in the form, labels and group boxes included, so a new control that
        // accepts Tab fails here even if the walk above does not meet it.
        EXPECT_EQ(bool(w->focusPolicy() & Qt::TabFocus), isButton) << w->objectName().toStdString();
    }
}

// A field takes the focus by a click only. Tab from it skips the other fields of its group: from
// nioFreq it goes past nioDia straight to Button1.
TEST_F(Window, TabInAFieldGoesToItsGroupsButton) {
    Show();
    const std::vector<std::pair<TNumIO2*, QWidget*>> cases{
        {f().nioKvadrat, f().Button2}, {f().nioFreq, f().Button1}, {f().nioDia, f().Button1},
        {f().nioZ0, f().Button3},      {f().nioF1, f().Button3},   {f().nioF2, f().Button3}};
    for (const auto& [field, button] : cases) {
        ClickInto(field);
        // Without the focus in the field first, the Tab below would start from somewhere else.
        ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), button) << field->objectName().toStdString();
    }
}

TEST_F(Window, EnterAndSpaceClickTheFocusedButtonEscapeDoesNothing) {
    Show();
    ASSERT_EQ(QApplication::focusWidget(), f().Button2);
    // Each key gets an area of its own, so a result left over from the key before cannot pass for
    // a new one.
    f().nioKvadrat->SetText(QStringLiteral("4"));
    QTest::keyClick(f().Button2, Qt::Key_Return);
    EXPECT_EQ(f().nlDiam->Value(), CalcWireDiameter(4.0));
    f().nioKvadrat->SetText(QStringLiteral("9"));
    QTest::keyClick(f().Button2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f().nlDiam->Value(), CalcWireDiameter(9.0));
    f().nioKvadrat->SetText(QStringLiteral("16"));
    QTest::keyClick(f().Button2, Qt::Key_Space);
    EXPECT_EQ(f().nlDiam->Value(), CalcWireDiameter(16.0));

    // Esc is no cancel key, and Enter clicks no other button.
    const Values before = ValuesOf(f());
    // Both fields now differ from what the labels were calculated from, so a click on Button2 or
    // Button1 set off by Esc would change a value.
    f().nioKvadrat->SetText(QStringLiteral("25"));
    f().nioFreq->SetText(QStringLiteral("14"));
    QTest::keyClick(f().Button2, Qt::Key_Escape);
    EXPECT_EQ(ValuesOf(f()), before);
    EXPECT_TRUE(f().isVisible());
    QTest::keyClick(f().Button2, Qt::Key_Return);
    // Enter clicked Button2 alone: had it reached Button1, the frequency of 14 would have changed
    // this spacing.
    EXPECT_EQ(f().nlAvstand->Value(), before[0]);
}

// Runs the event loop until the application quits; a fallback ends it with 1 should nothing
// quit, so a fault fails the test instead of hanging it.
int RunUntilQuit(const std::function<void()>& action) {
    // Runs the action from inside the event loop started below; a quit requested before exec()
    // would have no loop to end.
    QTimer::singleShot(0, action);
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // Twenty seconds. The timer is local, so it goes away with this function when the application
    // quits earlier.
    fallback.start(20000);
    return QApplication::exec();
}

TEST_F(Window, AvslutEndsTheApplicationWithZero) {
    Show();
    // 0 is the exit code of a regular quit and 1 that of the fallback, so the value also shows
    // that the button ended the loop.
    EXPECT_EQ(RunUntilQuit([this] { QTest::mouseClick(f().Button4, Qt::LeftButton); }), 0);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(Window, ClosingTheWindowEndsTheApplicationWithZero) {
    Show();
    // Closing the window, with no button involved, must end the event loop in the same way.
    EXPECT_EQ(RunUntilQuit([this] { f().close(); }), 0);
}

} // namespace
