// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A browser's key events (KeyboardEvent.code and .key, as US, Norwegian and German layouts send
// them) fed to the entry field's key decision: each key of the key table inserts its character,
// with Shift as without, once the key's other level is known.

#include "expect_inserts.h"
#include "ui/controls/numedit.h"
#include "ui/keys/keymap_web.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct WebCase {
    const char* name;
    const char* code;
    const char* key;        // KeyboardEvent.key alone
    const char* shiftedKey; // and with Shift
    char16_t inserts;       // 0: nothing
    char16_t shiftInserts;  // with Shift, once the key has been pressed alone
    char16_t shiftFirst;    // with Shift, as the key's first press
};

std::ostream& operator<<(std::ostream& os, const WebCase& c) {
    return os << c.name;
}

// Qt's key for a key string, as its page plugin derives it: the character, upper-cased.
int QtKeyOf(const QString& key) {
    if (key == QLatin1String("ArrowLeft"))
        return Qt::Key_Left;
    if (key == QLatin1String("Delete"))
        return Qt::Key_Delete;
    if (key.size() != 1)
        return Qt::Key_unknown;
    return key.front().toUpper().unicode();
}

NumKeyDecision Press(WebKeyLayout& layout, const WebCase& c, bool shift,
                     const QString& mapLevel0 = {}) {
    WebKeyPress press;
    press.code = QString::fromLatin1(c.code);
    press.key = QString::fromUtf8(shift ? c.shiftedKey : c.key);
    press.shift = shift;
    press.mapLevel0 = mapLevel0;
    NumKeyInput in;
    in.qtKey = QtKeyOf(press.key);
    in.mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    in.scanCode = WebCodeToXkb(press.code);
    if (in.scanCode != 0) {
        const LayoutChars chars = layout.Press(press);
        in.level0 = chars.level0;
        in.level1 = chars.level1;
    }
    return NumKeyDecide(in);
}

class WebKeyTest : public ::testing::TestWithParam<WebCase> {};

TEST_P(WebKeyTest, InsertsByKeyWithAndWithoutShift) {
    const WebCase& c = GetParam();
    {
        SCOPED_TRACE("alone, then with Shift");
        WebKeyLayout layout;
        ExpectInserts(Press(layout, c, false), c.inserts);
        ExpectInserts(Press(layout, c, true), c.shiftInserts);
    }
    {
        SCOPED_TRACE("with Shift as the first press");
        WebKeyLayout layout;
        ExpectInserts(Press(layout, c, true), c.shiftFirst);
    }
}

// clang-format off
const WebCase kCases[] = {
    {"Digit1",            "Digit1",        "1", "!",  u'1', u'1', u'1'},
    {"Digit4ShiftBlocked","Digit4",        "4", "$",  u'4', 0,    0},
    {"NorwegianDigit6",   "Digit6",        "6", "&",  u'6', 0,    0},
    {"GermanDigit0",      "Digit0",        "0", "=",  u'0', u'0', u'0'},
    {"Keypad7",           "Numpad7",       "7", "Home", u'7', 0,  0},
    {"KeypadDecimalNO",   "NumpadDecimal", ",", "Delete", u',', 0, 0},
    {"KeypadDecimalUS",   "NumpadDecimal", ".", "Delete", u',', 0, 0},
    {"KeypadPlus",        "NumpadAdd",     "+", "+",  u'+', u'+', u'+'},
    {"KeypadMinus",       "NumpadSubtract","-", "-",  u'-', u'-', u'-'},
    {"KeypadTimes",       "NumpadMultiply","*", "*",  0,    0,    0},
    // US
    {"UsEqualIsPlusKey",  "Equal",         "=", "+",  u'+', u'+', u'+'},
    {"UsMinus",           "Minus",         "-", "_",  u'-', u'-', u'-'},
    {"UsComma",           "Comma",         ",", "<",  u',', u',', u','},
    {"UsPeriod",          "Period",        ".", ">",  u'.', u'.', u'.'},
    {"UsSlash",           "Slash",         "/", "?",  0,    0,    0},
    // Norwegian: "+?" is the plus key; "?" alone names Norway's or Germany's key, so Shift as
    // the first press inserts nothing until the layout is known.
    {"NorwegianPlus",     "Minus",         "+", "?",  u'+', u'+', 0},
    {"NorwegianMinus",    "Slash",         "-", "_",  u'-', u'-', u'-'},
    {"NorwegianComma",    "Comma",         ",", ";",  u',', u',', u','},
    {"NorwegianPeriod",   "Period",        ".", ":",  u'.', u'.', u'.'},
    {"NorwegianApostrophe","Backslash",    "'", "*",  0,    0,    0},
    // German
    {"GermanPlus",        "BracketRight",  "+", "*",  u'+', u'+', u'+'},
    {"GermanSharpS",      "Minus",         "\xc3\x9f", "?", 0, 0, 0},
    {"GermanHash",        "Backslash",     "#", "'",  0,    0,    0},
    {"GermanMinus",       "Slash",         "-", "_",  u'-', u'-', u'-'},
    {"GermanComma",       "Comma",         ",", ";",  u',', u',', u','},
    {"DeadKey",           "Equal",         "Dead", "Dead", 0, 0,  0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Layouts, WebKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The browser's layout map (unshifted characters) settles whose key a shifted "?" is.
TEST(WebKeyLayoutTest, LayoutMapChoosesAmongKeycaps) {
    const WebCase plus = {"", "Minus", "+", "?", 0, 0, 0};
    WebKeyLayout norwegian;
    ExpectInserts(Press(norwegian, plus, true, QStringLiteral("+")), u'+');
    WebKeyLayout german;
    ExpectInserts(Press(german, plus, true, QStringLiteral("\u00df")), 0);
    // A map of another layout than the one typing names neither key: nothing is guessed.
    WebKeyLayout us;
    ExpectInserts(Press(us, plus, true, QStringLiteral("-")), 0);
}

// A key that shows another character at the same level belongs to a new layout: what was
// learnt of its other level is dropped.
TEST(WebKeyLayoutTest, ForgetsTheOtherLevelWhenTheLayoutChanges) {
    WebKeyLayout layout;
    const WebCase norwegian = {"", "Minus", "+", "?", 0, 0, 0};
    const WebCase us = {"", "Minus", "-", "_", 0, 0, 0};
    ExpectInserts(Press(layout, norwegian, false), u'+');
    ExpectInserts(Press(layout, us, false), u'-');
    ExpectInserts(Press(layout, norwegian, true), 0);
}

// Chords and key names say nothing of the layout.
TEST(WebKeyLayoutTest, ChordsAndKeyNamesGiveNoCharacters) {
    WebKeyLayout layout;
    WebKeyPress press;
    press.code = QStringLiteral("KeyC");
    press.key = QStringLiteral("c");
    press.chord = true;
    const LayoutChars chord = layout.Press(press);
    EXPECT_TRUE(chord.level0.isNull() && chord.level1.isNull());
    press.chord = false;
    press.code = QStringLiteral("ArrowLeft");
    press.key = QStringLiteral("ArrowLeft");
    const LayoutChars name = layout.Press(press);
    EXPECT_TRUE(name.level0.isNull() && name.level1.isNull());
}

// Text committed by a touch screen's keyboard, one character at a time, as the field decides it:
// what a hardware key with that character inserts, and nothing for anything else.
TEST(WebTypedKeyTest, CommittedCharactersAreTheFieldsKeys) {
    const struct {
        char16_t typed;
        char16_t inserts; // 0: nothing
    } cases[] = {
        {u'0', u'0'}, {u'5', u'5'}, {u'9', u'9'}, {u'+', u'+'}, {u'-', u'-'},
        {u',', u','}, {u'.', u'.'}, {u'e', 0},    {u'E', 0},    {u' ', 0},
        {u'/', 0},    {0x2212, 0},  {0x00b7, 0},  {0x0665, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.typed));
        NumKeyInput in;
        in.qtKey = WebTypedKey(QChar(c.typed));
        ExpectInserts(NumKeyDecide(in), c.inserts);
    }
}

TEST(WebCodeTest, PositionsAreXkbKeycodes) {
    EXPECT_EQ(WebCodeToXkb(u"Digit1"), 10u);
    EXPECT_EQ(WebCodeToXkb(u"Digit0"), 19u);
    EXPECT_EQ(WebCodeToXkb(u"Numpad0"), 90u);
    EXPECT_EQ(WebCodeToXkb(u"NumpadDecimal"), 91u);
    EXPECT_EQ(WebCodeToXkb(u"KeyM"), 58u);
    EXPECT_EQ(WebCodeToXkb(u"F5"), 0u);
    EXPECT_EQ(WebCodeToXkb(u""), 0u);
}

} // namespace
