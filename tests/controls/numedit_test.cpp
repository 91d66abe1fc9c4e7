// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry field's key and edit model, called directly.

#include "calc/math_error.h"
#include "tests/support/qt_test_support.h"
#include "ui/controls/numedit.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace {

// ---- Which key does what ----

struct KeyCase {
    const char* name;
    NumKeyInput in;
    NumKeyAction action;
    char16_t ch; // for Insert
};

// The suites below pass no name generator, so GoogleTest only numbers their rows. This overload
// puts the row's name into the parameter value it prints, which is how a failing row is
// identified. It must stay in KeyCase's own namespace, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
    return os << c.name;
}

// Builds one key press. level0 and level1 are the characters the layout gives the key without and
// with Shift, as in '+' and '?' for the Norwegian plus key. With the defaults, the press carries
// neither a scan code nor a layout, which is what the ByQtKey rows use.
NumKeyInput Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0,
                char16_t level0 = 0, char16_t level1 = 0) {
    NumKeyInput in;
    in.qtKey = qtKey;
    in.mods = mods;
    in.scanCode = scan;
    // Zero means that the character is unknown, so the level keeps NumKeyInput's own default.
    // "plus, layout unknown" relies on this: it has scan code 20 but no levels, and the plus must
    // then come from the Qt key.
    if (level0)
        in.level0 = QChar(level0);
    if (level1)
        in.level1 = QChar(level1);
    return in;
}

// Both key tables run through this one fixture. Their prefixes, ByScanCode and ByQtKey, keep the
// two instantiations apart and so must differ.
class NumKeyDecideTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumKeyDecideTest, Decides) {
    const NumKeyDecision d = NumKeyDecide(GetParam().in);
    EXPECT_EQ(d.action, GetParam().action);
    // The character is compared only in rows that expect Insert. Elsewhere the row's ch is a
    // filler 0, and what d.ch holds is left unchecked.
    if (GetParam().action == NumKeyAction::Insert) {
        EXPECT_EQ(d.ch, QChar(GetParam().ch));
    }
}

using A = NumKeyAction;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Keypad = Qt::KeypadModifier;

// On the digit row the scan code outranks the Qt key: code 10 types 1 whether Qt reports Key_1,
// Key_Exclam or Key_Ampersand. Shift with codes 13 to 15 types nothing, while Shift with 12 or 16
// still types 3 or 7. On the keypad the Qt key tells the Num Lock state: code 79 is 7 with Key_7
// but Home with Key_Home. For signs and separators either level will do: code 20 with Shift types
// the plus on level0, and code 21 without Shift types the plus on level1.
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

// Without a scan code, the Qt key and the modifiers must decide alone. Shift 5 is refused and
// Shift 7 accepted, in line with the scan code table. Key_Period types a period from the main
// block but a comma from the keypad. Up and Down move the caret as Left and Right do. The
// clipboard shortcuts take Ctrl alone, so Ctrl Shift V does nothing. Backtab, which Qt reports for
// Shift Tab, counts as Tab.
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
    // The braces give text, caret, selStart and selLength in that order: {"7.100", 5, 1, 2} has
    // its caret at the end and ".1" selected. Rows with only two values leave the selection at its
    // defaults.
    NumEditState before;
    NumKeyDecision key;
    // The clipboard text handed to the edit. Rows for actions other than Paste leave it a null
    // string.
    QString paste;
    NumEditState after;
    // Tells whether the text was edited, not whether its number differs: 7.1 becoming 7.10 is
    // true, while caret moves, Copy and refused input are false.
    bool changed;
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) {
    return os << c.name;
}

// Actions that type nothing can leave out ch and then carry a null QChar.
NumKeyDecision Act(NumKeyAction a, char16_t ch = 0) {
    return {a, ch ? QChar(ch) : QChar()};
}

class NumEditApplyTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(NumEditApplyTest, Edits) {
    const EditCase& c = GetParam();
    // NumEditApply edits the state it is given and returns only the outcome, so the test works on
    // a copy of the row's state. The 3 is the number of decimals, which is why the refill rows
    // expect "0.000".
    NumEditState s = c.before;
    const NumEditOutcome out = NumEditApply(s, c.key, 3, c.paste);
    EXPECT_EQ(s.text, c.after.text);
    EXPECT_EQ(s.caret, c.after.caret);
    // The selection is compared in each row, so an after state that names none also requires the
    // edit to have dropped it.
    EXPECT_EQ(s.selStart, c.after.selStart);
    EXPECT_EQ(s.selLength, c.after.selLength);
    EXPECT_EQ(out.changed, c.changed);
}

// Typing, Backspace, Delete and Cut act on the selection first, wherever the caret is: 9 typed
// into "123" with the 1 selected gives "923" and caret 1. Paste goes in at the caret instead: "12"
// at caret 1 of "7.1" gives "712.1" and caret 3, though the last 1 was selected. The zero refill
// comes only when removing a selection empties the field; erasing the single character of "5"
// leaves it empty. Comma and period both count as the separator, so a comma is refused in "7.1".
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
        // Three characters from index 2 are selected, so both actions must hand over "100". Cut
        // leaves "7.", which is not empty, so no refill hides the result.
        NumEditState s{"7.100", 0, 2, 3};
        QString clip;
        const NumEditOutcome out = NumEditApply(s, {a, {}}, 1, {}, &clip);
        EXPECT_TRUE(out.copied);
        EXPECT_EQ(clip, "100");
        EXPECT_EQ(s.text, a == NumKeyAction::Cut ? "7." : "7.100");
    }
    // With nothing selected, Copy must report copied as false and leave the caller's string alone,
    // not overwrite it with an empty one.
    NumEditState s{"7.100", 2};
    QString clip = "kept";
    EXPECT_FALSE(NumEditApply(s, {NumKeyAction::Copy, {}}, 1, {}, &clip).copied);
    EXPECT_EQ(clip, "kept");
}

// The refill is a zero written with the requested number of decimals, and with 0 decimals it has
// no separator either. The whole of "7.1" is selected, since only removing a selection triggers
// the refill.
TEST(NumEditApply, RefillFollowsDecimals) {
    for (auto [dec, zero] : {std::pair{1, "0.0"}, std::pair{0, "0"}}) {
        NumEditState s{"7.1", 3, 0, 3};
        NumEditApply(s, {NumKeyAction::Delete, {}}, dec);
        EXPECT_EQ(s.text, zero);
    }
}

// ---- A paste that cannot be held ----

// An enormous clipboard text fails on allocation, while reading the clipboard or while building
// the new text; the field takes nothing and stays exactly as it was.
struct PasteFailureCase {
    const char* name;
    // Stands in for reading the clipboard, so a row can throw at the moment the text is fetched.
    std::function<QString()> read;
};

std::ostream& operator<<(std::ostream& os, const PasteFailureCase& c) {
    return os << c.name;
}

class NumEditFailSoftTest : public ::testing::TestWithParam<PasteFailureCase> {};

TEST_P(NumEditFailSoftTest, PastesNothing) {
    // The first state has a selection, which a successful paste would drop, so keeping it shows
    // that nothing was applied. The second is an empty field, which must stay empty and not be
    // refilled with zeros.
    for (NumEditState s0 : {NumEditState{"7.100", 2, 1, 3}, NumEditState{"", 0}}) {
        NumEditState s = s0;
        QString clip = "kept";
        // An exception that got out of this call would fail the test, so both kinds have to be
        // caught inside it and turned into an outcome with nothing changed or copied.
        const NumEditOutcome out =
            NumEditApplyFailSoft(s, {NumKeyAction::Paste, {}}, 3, GetParam().read, &clip);
        EXPECT_FALSE(out.changed);
        EXPECT_FALSE(out.copied);
        EXPECT_EQ(s.text, s0.text);
        EXPECT_EQ(s.caret, s0.caret);
        EXPECT_EQ(s.selStart, s0.selStart);
        EXPECT_EQ(s.selLength, s0.selLength);
    }
}

// The lambdas spell out their return type because a body that only throws would be deduced as
// void, which std::function<QString()> does not accept.
INSTANTIATE_TEST_SUITE_P(
    Allocation, NumEditFailSoftTest,
    ::testing::Values(PasteFailureCase{"bad_alloc", []() -> QString { throw std::bad_alloc(); }},
                      PasteFailureCase{"length_error",
                                       []() -> QString { throw std::length_error("size"); }}));

TEST(NumEditApplyFailSoft, OtherwiseEditsAsNumEditApply) {
    int reads = 0;
    // The counter is captured by reference, so calls are still counted if the lambda is copied
    // into a function object.
    auto read = [&reads] {
        ++reads;
        return QStringLiteral("12");
    };
    // The same state and clipboard text as the "Paste at caret" row above, so the wrapper must
    // give the same "712.1" and caret 3.
    NumEditState s{"7.1", 1, 2, 1};
    EXPECT_TRUE(NumEditApplyFailSoft(s, {NumKeyAction::Paste, {}}, 3, read).changed);
    EXPECT_EQ(s.text, "712.1");
    EXPECT_EQ(s.caret, 3);
    EXPECT_EQ(reads, 1);

    // Only Paste reads the clipboard.
    QString clip;
    NumEditState c{"7.100", 0, 2, 3};
    const NumEditOutcome out = NumEditApplyFailSoft(c, {NumKeyAction::Cut, {}}, 3, read, &clip);
    EXPECT_TRUE(out.changed && out.copied);
    EXPECT_EQ(clip, "100");
    EXPECT_EQ(c.text, "7.");
    // The count is still 1 from the paste above, so the Cut did not call read.
    EXPECT_EQ(reads, 1);
}

} // namespace
