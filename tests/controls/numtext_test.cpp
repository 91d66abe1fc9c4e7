// The text rules of the numeric controls, called directly.

#include "calc/math_error.h"
#include "tests/support/qt_test_support.h"
#include "ui/numtext.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <ostream>
#include <utility>

namespace {

// ---- The allowed form ----

struct FormCase {
    const char* text;
    bool allowed;
};

std::ostream& operator<<(std::ostream& os, const FormCase& c) {
    return os << '"' << c.text << "\" " << (c.allowed ? "allowed" : "refused");
}

class NumTextAllowedTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(NumTextAllowedTest, MatchesTheForm) {
    EXPECT_EQ(NumTextAllowed(QString::fromUtf8(GetParam().text)), GetParam().allowed)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Form, NumTextAllowedTest,
    ::testing::Values(FormCase{"", true}, FormCase{"+", true}, FormCase{"-", true},
                      FormCase{".", true}, FormCase{",", true}, FormCase{"-.", true},
                      FormCase{"5.", true}, FormCase{".5", true}, FormCase{"+12,5", true},
                      FormCase{"007", true}, FormCase{"-0.000", true}, FormCase{"1.2.3", false},
                      FormCase{"1,2.3", false}, FormCase{"..", false}, FormCase{".,", false},
                      FormCase{"--1", false}, FormCase{"+-1", false}, FormCase{"1-", false},
                      FormCase{"1+", false}, FormCase{"1.-2", false}, FormCase{" 1", false},
                      FormCase{"1 ", false}, FormCase{"1e5", false}, FormCase{"a", false},
                      FormCase{"1\n", false},
                      // Digits of other scripts and superscripts are no digits here.
                      FormCase{"\u0663", false}, FormCase{"\u00b2", false}));

// ---- Reading a value ----

struct ValueCase {
    QString text;
    double value;
};

std::ostream& operator<<(std::ostream& os, const ValueCase& c) {
    const QString t = c.text.size() > 40 ? c.text.left(20) + "..." : c.text;
    return os << '"' << t.toStdString() << "\" -> " << c.value;
}

class NumTextValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumTextValueTest, ReadsTheNumber) {
    const double v = NumTextValue(GetParam().text);
    EXPECT_EQ(v, GetParam().value);
    EXPECT_EQ(std::signbit(v), std::signbit(GetParam().value)) << "sign of zero";
}

QString Digits(int n, char c = '0') {
    return QString(n, QChar::fromLatin1(c));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NumTextValueTest,
    ::testing::Values(
        ValueCase{"", 0.0}, ValueCase{"+", 0.0}, ValueCase{"-", 0.0}, ValueCase{"7,1", 7.1},
        ValueCase{"7.1", 7.1}, ValueCase{"+7.100", 7.1}, ValueCase{"-7,1", -7.1},
        ValueCase{"5.", 5.0}, ValueCase{"5,", 5.0}, ValueCase{".", 0.0}, ValueCase{"+,", 0.0},
        ValueCase{"-.", -0.0}, ValueCase{".5", 0.5}, ValueCase{"0003.680", 3.68},
        // Extended precision first, then double: 1 + 2^-53 + 2^-70 rounds to the halfway point
        // 1 + 2^-53 in extended and from there to even, 1; read directly it would round up.
        ValueCase{"1.0000000000000001110231494954629083427022351315827108919620513916015625", 1.0},
        // Limited to ±1.7e308, not to the largest double.
        ValueCase{"1" + Digits(308), 1e308}, ValueCase{"1" + Digits(309), 1.7e308},
        ValueCase{"-1" + Digits(309), -1.7e308}, ValueCase{"17" + Digits(307), 1.7e308},
        ValueCase{"169" + Digits(306), 1.69e308}, ValueCase{"1" + Digits(4932), 1.7e308},
        // Leading zeros do not count towards the range.
        ValueCase{Digits(10000) + "5", 5.0},
        // Below the smallest extended number: zero, no failure.
        ValueCase{"0." + Digits(5000) + "1", 0.0},
        ValueCase{"0." + Digits(1000000, '3'), 1.0 / 3.0}));

class NumTextOverflowTest : public ::testing::TestWithParam<QString> {};

TEST_P(NumTextOverflowTest, ThrowsEOverflowAndNoThrowVariantReportsIt) {
    EXPECT_THROW(NumTextValue(GetParam()), calc::EOverflow);
    bool overflow = false;
    EXPECT_EQ(NumTextValueNoThrow(GetParam(), &overflow), 0.0);
    EXPECT_TRUE(overflow);
}

INSTANTIATE_TEST_SUITE_P(BeyondExtendedRange, NumTextOverflowTest,
                         ::testing::Values("12" + Digits(4931), // 1.2e4932, just beyond
                                           "-1" + Digits(5000), "1" + Digits(4940) + ".5",
                                           Digits(1000000, '9'), "+" + Digits(1000000, '7')));

TEST(NumTextValueNoThrow, ClearsOverflowForReadableText) {
    bool overflow = true;
    EXPECT_EQ(NumTextValueNoThrow("7,1", &overflow), 7.1);
    EXPECT_FALSE(overflow);
}

// The calculations detect their failures from the floating-point flags, so reading a field
// must leave the flags as it found them.
TEST(NumTextValue, LeavesFloatingPointFlagsAlone) {
    std::feclearexcept(FE_ALL_EXCEPT);
    NumTextValue("0.1");
    NumTextValue("1" + Digits(400));
    EXPECT_THROW(NumTextValue("1" + Digits(5000)), calc::EOverflow);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

    std::feraiseexcept(FE_DIVBYZERO);
    NumTextValue("0.1");
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// ---- A result label's text ----

struct LabCase {
    double value;
    int precision;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const LabCase& c) {
    return os << c.value << " @" << c.precision << " -> " << c.text;
}

class NumLabTextTest : public ::testing::TestWithParam<LabCase> {};

TEST_P(NumLabTextTest, Formats) {
    EXPECT_EQ(NumLabText(GetParam().value, GetParam().precision).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, NumLabTextTest,
                         ::testing::Values(LabCase{1.381976597885342, 1, "1.4"},
                                           LabCase{76.12987587138959, 1, "76.1"},
                                           LabCase{249.95, 1, "249.9"}, LabCase{99.96, 1, "100.0"},
                                           LabCase{0.25, 1, "0.3"}, LabCase{-12.25, 1, "-12.3"},
                                           LabCase{-0.04, 1, "0.0"}, LabCase{-0.0, 1, "0.0"},
                                           LabCase{1.0108695652173914, 8, "1.01086957"},
                                           LabCase{0.000000005, 8, "0.00000001"},
                                           LabCase{1.5e18, 1, "1.5E18"},
                                           LabCase{1.5e18, 8, "1.5E18"}));

INSTANTIATE_TEST_SUITE_P(
    Edges, NumLabTextTest,
    ::testing::Values(LabCase{0.0, 8, "0.00000000"}, LabCase{-0.05, 1, "-0.1"},
                      LabCase{-0.049, 1, "0.0"}, LabCase{9.96, 1, "10.0"},
                      LabCase{-999.95, 1, "-1000.0"}, LabCase{2.5, 0, "3"}, LabCase{0.4, 0, "0"},
                      LabCase{178.8, 1, "178.8"}, LabCase{123456789.125, 2, "123456789.13"},
                      LabCase{1.2345678901234e-5, 8, "0.00001235"}, LabCase{1e-30, 8, "0.00000000"},
                      LabCase{-1e-30, 8, "0.00000000"},
                      // The last value below 1e18 stays fixed point, 18 digits and all.
                      LabCase{999999999999999872.0, 1, "999999999999999872.0"},
                      LabCase{1e18, 1, "1E18"}, LabCase{-2e20, 1, "-2E20"},
                      LabCase{1.25e19, 1, "1.25E19"},
                      LabCase{1.7e308, 1, "1.69999999999999994E308"},
                      LabCase{1.2345678901234567e25, 1, "1.23456789012345661E25"}));

TEST(NumZeroText, FollowsDecimals) {
    EXPECT_EQ(NumZeroText(3), "0.000");
    EXPECT_EQ(NumZeroText(1), "0.0");
    EXPECT_EQ(NumZeroText(0), "0");
}

// ---- Which key does what ----

struct KeyCase {
    const char* name;
    NumKeyInput in;
    NumKeyAction action;
    char16_t ch; // for Insert
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
    return os << c.name;
}

NumKeyInput Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0,
                char16_t level0 = 0, char16_t level1 = 0) {
    NumKeyInput in;
    in.qtKey = qtKey;
    in.mods = mods;
    in.scanCode = scan;
    if (level0)
        in.level0 = QChar(level0);
    if (level1)
        in.level1 = QChar(level1);
    return in;
}

class NumKeyDecideTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumKeyDecideTest, Decides) {
    const NumKeyDecision d = NumKeyDecide(GetParam().in);
    EXPECT_EQ(d.action, GetParam().action);
    if (GetParam().action == NumKeyAction::Insert) {
        EXPECT_EQ(d.ch, QChar(GetParam().ch));
    }
}

using A = NumKeyAction;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Keypad = Qt::KeypadModifier;

INSTANTIATE_TEST_SUITE_P(
    ByScanCode, NumKeyDecideTest,
    ::testing::Values(
        KeyCase{"main 1", Key(Qt::Key_1, {}, 10), A::Insert, u'1'},
        KeyCase{"Shift main 1", Key(Qt::Key_Exclam, Shift, 10), A::Insert, u'1'},
        KeyCase{"Shift main 3", Key(Qt::Key_NumberSign, Shift, 12), A::Insert, u'3'},
        KeyCase{"Shift main 4", Key(Qt::Key_Dollar, Shift, 13), A::None, 0},
        KeyCase{"Shift main 5", Key(Qt::Key_Percent, Shift, 14), A::None, 0},
        KeyCase{"Shift main 6", Key(Qt::Key_Ampersand, Shift, 15), A::None, 0},
        KeyCase{"Shift main 7", Key(Qt::Key_Slash, Shift, 16), A::Insert, u'7'},
        KeyCase{"Shift main 0", Key(Qt::Key_Equal, Shift, 19), A::Insert, u'0'},
        KeyCase{"AZERTY 1 unshifted", Key(Qt::Key_Ampersand, {}, 10), A::Insert, u'1'},
        KeyCase{"keypad 7", Key(Qt::Key_7, Keypad, 79), A::Insert, u'7'},
        KeyCase{"keypad 0", Key(Qt::Key_0, Keypad, 90), A::Insert, u'0'},
        KeyCase{"keypad 7 without Num Lock", Key(Qt::Key_Home, Keypad, 79), A::Home, 0},
        KeyCase{"keypad 4 without Num Lock", Key(Qt::Key_Left, Keypad, 83), A::Left, 0},
        KeyCase{"keypad decimal", Key(Qt::Key_Period, Keypad, 91), A::Insert, u','},
        KeyCase{"keypad decimal, Norwegian", Key(Qt::Key_Comma, Keypad, 91), A::Insert, u','},
        KeyCase{"keypad decimal without Num Lock", Key(Qt::Key_Delete, Keypad, 91), A::Delete, 0},
        KeyCase{"keypad plus", Key(Qt::Key_Plus, Keypad, 86), A::Insert, u'+'},
        KeyCase{"keypad minus", Key(Qt::Key_Minus, Keypad, 82), A::Insert, u'-'},
        KeyCase{"keypad multiply", Key(Qt::Key_Asterisk, Keypad, 63), A::None, 0},
        KeyCase{"keypad divide", Key(Qt::Key_Slash, Keypad, 106), A::None, 0},
        KeyCase{"Norwegian plus", Key(Qt::Key_Plus, {}, 20, u'+', u'?'), A::Insert, u'+'},
        KeyCase{"Shift Norwegian plus", Key(Qt::Key_Question, Shift, 20, u'+', u'?'), A::Insert,
                u'+'},
        KeyCase{"Norwegian minus", Key(Qt::Key_Minus, {}, 61, u'-', u'_'), A::Insert, u'-'},
        KeyCase{"Shift Norwegian comma", Key(Qt::Key_Semicolon, Shift, 59, u',', u';'), A::Insert,
                u','},
        KeyCase{"Shift Norwegian period", Key(Qt::Key_Colon, Shift, 60, u'.', u':'), A::Insert,
                u'.'},
        KeyCase{"US equals-plus", Key(Qt::Key_Equal, {}, 21, u'=', u'+'), A::Insert, u'+'},
        KeyCase{"letter", Key(Qt::Key_A, {}, 38, u'a', u'A'), A::None, 0},
        KeyCase{"Backspace", Key(Qt::Key_Backspace, {}, 22, u'\b', u'\b'), A::Backspace, 0},
        KeyCase{"Enter", Key(Qt::Key_Return, {}, 36, u'\r', u'\r'), A::None, 0},
        KeyCase{"Space", Key(Qt::Key_Space, {}, 65, u' ', u' '), A::None, 0},
        KeyCase{"plus, layout unknown", Key(Qt::Key_Plus, {}, 20), A::Insert, u'+'},
        KeyCase{"Ctrl main 1", Key(Qt::Key_1, Ctrl, 10), A::None, 0},
        KeyCase{"Alt main 1", Key(Qt::Key_1, Qt::AltModifier, 10), A::None, 0}));

INSTANTIATE_TEST_SUITE_P(
    ByQtKey, NumKeyDecideTest,
    ::testing::Values(KeyCase{"5", Key(Qt::Key_5), A::Insert, u'5'},
                      KeyCase{"Shift 5", Key(Qt::Key_5, Shift), A::None, 0},
                      KeyCase{"Shift 7", Key(Qt::Key_7, Shift), A::Insert, u'7'},
                      KeyCase{"keypad 5", Key(Qt::Key_5, Keypad), A::Insert, u'5'},
                      KeyCase{"plus", Key(Qt::Key_Plus), A::Insert, u'+'},
                      KeyCase{"minus", Key(Qt::Key_Minus), A::Insert, u'-'},
                      KeyCase{"comma", Key(Qt::Key_Comma), A::Insert, u','},
                      KeyCase{"period", Key(Qt::Key_Period), A::Insert, u'.'},
                      KeyCase{"keypad decimal", Key(Qt::Key_Period, Keypad), A::Insert, u','},
                      KeyCase{"keypad multiply", Key(Qt::Key_Asterisk, Keypad), A::None, 0},
                      KeyCase{"letter", Key(Qt::Key_E), A::None, 0},
                      KeyCase{"Escape", Key(Qt::Key_Escape), A::None, 0},
                      KeyCase{"Enter", Key(Qt::Key_Enter, Keypad), A::None, 0},
                      KeyCase{"Backspace", Key(Qt::Key_Backspace), A::Backspace, 0},
                      KeyCase{"Delete", Key(Qt::Key_Delete), A::Delete, 0},
                      KeyCase{"Up", Key(Qt::Key_Up), A::Left, 0},
                      KeyCase{"Down", Key(Qt::Key_Down), A::Right, 0},
                      KeyCase{"Shift Left", Key(Qt::Key_Left, Shift), A::Left, 0},
                      KeyCase{"Home", Key(Qt::Key_Home), A::Home, 0},
                      KeyCase{"End", Key(Qt::Key_End), A::End, 0},
                      KeyCase{"Ctrl C", Key(Qt::Key_C, Ctrl), A::Copy, 0},
                      KeyCase{"Ctrl X", Key(Qt::Key_X, Ctrl), A::Cut, 0},
                      KeyCase{"Ctrl V", Key(Qt::Key_V, Ctrl), A::Paste, 0},
                      KeyCase{"Ctrl Shift V", Key(Qt::Key_V, Ctrl | Shift), A::None, 0},
                      KeyCase{"Ctrl A", Key(Qt::Key_A, Ctrl), A::None, 0},
                      KeyCase{"Ctrl Home", Key(Qt::Key_Home, Ctrl), A::None, 0},
                      KeyCase{"Tab", Key(Qt::Key_Tab), A::Tab, 0},
                      KeyCase{"Shift Tab", Key(Qt::Key_Backtab, Shift), A::Tab, 0},
                      KeyCase{"Ctrl Tab", Key(Qt::Key_Tab, Ctrl), A::None, 0}));

// ---- Editing ----

struct EditCase {
    const char* name;
    NumEditState before;
    NumKeyDecision key;
    QString paste;
    NumEditState after;
    bool changed;
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) {
    return os << c.name;
}

NumKeyDecision Act(NumKeyAction a, char16_t ch = 0) {
    return {a, ch ? QChar(ch) : QChar()};
}

class NumEditApplyTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(NumEditApplyTest, Edits) {
    const EditCase& c = GetParam();
    NumEditState s = c.before;
    const NumEditOutcome out = NumEditApply(s, c.key, 3, c.paste);
    EXPECT_EQ(s.text, c.after.text);
    EXPECT_EQ(s.caret, c.after.caret);
    EXPECT_EQ(s.selStart, c.after.selStart);
    EXPECT_EQ(s.selLength, c.after.selLength);
    EXPECT_EQ(out.changed, c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NumEditApplyTest,
    ::testing::Values(
        EditCase{"digit at end", {"7.1", 3}, Act(A::Insert, u'2'), {}, {"7.12", 4}, true},
        EditCase{
            "same number still changes", {"7.1", 3}, Act(A::Insert, u'0'), {}, {"7.10", 4}, true},
        EditCase{
            "second separator refused", {"7.1", 3}, Act(A::Insert, u','), {}, {"7.1", 3}, false},
        EditCase{"sign at start", {"7.1", 0}, Act(A::Insert, u'-'), {}, {"-7.1", 1}, true},
        EditCase{"sign inside refused", {"7.1", 1}, Act(A::Insert, u'-'), {}, {"7.1", 1}, false},
        EditCase{"typing replaces the selection",
                 {"7.100", 5, 0, 5},
                 Act(A::Insert, u'3'),
                 {},
                 {"3", 1},
                 true},
        EditCase{"insert goes where the selection began",
                 {"123", 3, 0, 1},
                 Act(A::Insert, u'9'),
                 {},
                 {"923", 1},
                 true},
        // The selection comes back unmarked, the caret where it was.
        EditCase{"refused replacement",
                 {"7.100", 1, 2, 3},
                 Act(A::Insert, u'-'),
                 {},
                 {"7.100", 1},
                 false},
        EditCase{"Backspace", {"7.1", 3}, Act(A::Backspace), {}, {"7.", 2}, true},
        EditCase{"Backspace at start", {"7.1", 0}, Act(A::Backspace), {}, {"7.1", 0}, false},
        EditCase{"Backspace to empty, no refill", {"5", 1}, Act(A::Backspace), {}, {"", 0}, true},
        EditCase{"Delete", {"7.1", 0}, Act(A::Delete), {}, {".1", 0}, true},
        EditCase{"Delete at end", {"7.1", 3}, Act(A::Delete), {}, {"7.1", 3}, false},
        EditCase{"Delete to empty, no refill", {"5", 0}, Act(A::Delete), {}, {"", 0}, true},
        EditCase{"Backspace removes selection",
                 {"7.100", 5, 1, 2},
                 Act(A::Backspace),
                 {},
                 {"700", 1},
                 true},
        EditCase{"Backspace empties selection: refill",
                 {"7.100", 2, 0, 5},
                 Act(A::Backspace),
                 {},
                 {"0.000", 0},
                 true},
        EditCase{"Delete empties selection: refill",
                 {"12", 0, 0, 2},
                 Act(A::Delete),
                 {},
                 {"0.000", 0},
                 true},
        EditCase{
            "Cut empties selection: refill", {"-", 1, 0, 1}, Act(A::Cut), {}, {"0.000", 0}, true},
        EditCase{"Cut without selection", {"7.1", 1}, Act(A::Cut), {}, {"7.1", 1}, false},
        EditCase{"Copy keeps everything",
                 {"7.100", 4, 2, 2},
                 Act(A::Copy),
                 {},
                 {"7.100", 4, 2, 2},
                 false},
        EditCase{"Paste at caret, selection not replaced",
                 {"7.1", 1, 2, 1},
                 Act(A::Paste),
                 "12",
                 {"712.1", 3},
                 true},
        EditCase{"Paste failing the form", {"7.1", 3}, Act(A::Paste), "1.2", {"7.1", 3}, false},
        EditCase{"Paste of other text", {"7.1", 3}, Act(A::Paste), "abc", {"7.1", 3}, false},
        EditCase{"Paste of nothing", {"7.1", 3}, Act(A::Paste), "", {"7.1", 3}, false},
        EditCase{"Left stops at start", {"7.1", 0}, Act(A::Left), {}, {"7.1", 0}, false},
        EditCase{"Right stops at end", {"7.1", 3}, Act(A::Right), {}, {"7.1", 3}, false},
        EditCase{"caret keys keep the selection",
                 {"7.100", 4, 1, 3},
                 Act(A::Home),
                 {},
                 {"7.100", 0, 1, 3},
                 false},
        EditCase{"End", {"7.100", 1}, Act(A::End), {}, {"7.100", 5}, false}));

TEST(NumEditApply, CutAndCopyHandOverTheSelection) {
    for (NumKeyAction a : {NumKeyAction::Copy, NumKeyAction::Cut}) {
        NumEditState s{"7.100", 0, 2, 3};
        QString clip;
        const NumEditOutcome out = NumEditApply(s, {a, {}}, 1, {}, &clip);
        EXPECT_TRUE(out.copied);
        EXPECT_EQ(clip, "100");
        EXPECT_EQ(s.text, a == NumKeyAction::Cut ? "7." : "7.100");
    }
    NumEditState s{"7.100", 2};
    QString clip = "kept";
    EXPECT_FALSE(NumEditApply(s, {NumKeyAction::Copy, {}}, 1, {}, &clip).copied);
    EXPECT_EQ(clip, "kept");
}

TEST(NumEditApply, RefillFollowsDecimals) {
    for (auto [dec, zero] : {std::pair{1, "0.0"}, std::pair{0, "0"}}) {
        NumEditState s{"7.1", 3, 0, 3};
        NumEditApply(s, {NumKeyAction::Delete, {}}, dec);
        EXPECT_EQ(s.text, zero);
    }
}

} // namespace
