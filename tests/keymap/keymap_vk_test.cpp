// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' virtual keys fed to the entry field's key decision: each key of the key table inserts
// its character, with Shift as without. Digits and the keypad go by the virtual key; the OEM keys
// by the characters the layout (here Norwegian, or US) prints on them, whichever virtual key the
// layout gives them.

#include "expect_inserts.h"
#include "ui/controls/numedit.h"
#include "ui/keys/keymap_vk.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct VkCase {
    const char* name;
    quint32 vk;
    int qtKey;             // what Qt's key mapper reports without Shift (Norwegian layout)
    int qtKeyShifted;      // and with Shift
    char16_t level0;       // printed on the key, alone (OEM keys only)
    char16_t level1;       // and with Shift
    char16_t inserts;      // 0: nothing
    char16_t shiftInserts; // 0: nothing
    bool keypad = false;
};

std::ostream& operator<<(std::ostream& os, const VkCase& c) {
    return os << c.name;
}

class VirtualKeyTest : public ::testing::TestWithParam<VkCase> {};

NumKeyDecision Decide(const VkCase& c, bool shift) {
    NumKeyInput in;
    in.qtKey = shift ? c.qtKeyShifted : c.qtKey;
    in.mods = (shift ? Qt::ShiftModifier : Qt::NoModifier) |
              (c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    in.scanCode = VirtualKeyToXkb(c.vk);
    if (VirtualKeyIsOem(c.vk)) {
        in.level0 = QChar(c.level0);
        in.level1 = QChar(c.level1);
    }
    return NumKeyDecide(in);
}

TEST_P(VirtualKeyTest, InsertsByKeyWithAndWithoutShift) {
    const VkCase& c = GetParam();
    {
        SCOPED_TRACE("without Shift");
        ExpectInserts(Decide(c, false), c.inserts);
    }
    {
        SCOPED_TRACE("with Shift");
        ExpectInserts(Decide(c, true), c.shiftInserts);
    }
}

// Qt key codes are those a Norwegian layout gives: they must not decide, the virtual key does.
const VkCase kCases[] = {
    {"main_1", 0x31, Qt::Key_1, Qt::Key_Exclam, 0, 0, u'1', u'1'},
    {"main_0", 0x30, Qt::Key_0, Qt::Key_Equal, 0, 0, u'0', u'0'},
    {"main_4_blocked_with_shift", 0x34, Qt::Key_4, Qt::Key_currency, 0, 0, u'4', 0},
    {"main_5_blocked_with_shift", 0x35, Qt::Key_5, Qt::Key_Percent, 0, 0, u'5', 0},
    {"main_6_blocked_with_shift", 0x36, Qt::Key_6, Qt::Key_Ampersand, 0, 0, u'6', 0},
    {"main_7", 0x37, Qt::Key_7, Qt::Key_Slash, 0, 0, u'7', u'7'},
    {"oem_plus_no", 0xBB, Qt::Key_Plus, Qt::Key_Question, u'+', u'?', u'+', u'+'},
    {"oem_minus_no", 0xBD, Qt::Key_Minus, Qt::Key_Underscore, u'-', u'_', u'-', u'-'},
    {"oem_comma_no", 0xBC, Qt::Key_Comma, Qt::Key_Semicolon, u',', u';', u',', u','},
    {"oem_period_no", 0xBE, Qt::Key_Period, Qt::Key_Colon, u'.', u':', u'.', u'.'},
    // The US "=+" key is the plus key; Wine gives Norway's "+?" key VK_OEM_MINUS, its place
    // on a US keyboard: the characters decide.
    {"oem_plus_us", 0xBB, Qt::Key_Equal, Qt::Key_Plus, u'=', u'+', u'+', u'+'},
    {"oem_minus_holding_plus", 0xBD, Qt::Key_Plus, Qt::Key_Question, u'+', u'?', u'+', u'+'},
    {"keypad_7", 0x67, Qt::Key_7, Qt::Key_7, 0, 0, u'7', u'7', true},
    {"keypad_0", 0x60, Qt::Key_0, Qt::Key_0, 0, 0, u'0', u'0', true},
    {"keypad_add", 0x6B, Qt::Key_Plus, Qt::Key_Plus, 0, 0, u'+', u'+', true},
    {"keypad_subtract", 0x6D, Qt::Key_Minus, Qt::Key_Minus, 0, 0, u'-', u'-', true},
    {"keypad_decimal", 0x6E, Qt::Key_Comma, Qt::Key_Comma, 0, 0, u',', u',', true},
    {"keypad_multiply", 0x6A, Qt::Key_Asterisk, Qt::Key_Asterisk, 0, 0, 0, 0, true},
    {"keypad_divide", 0x6F, Qt::Key_Slash, Qt::Key_Slash, 0, 0, 0, 0, true},
    // Norway's "¨^~" and "<>" keys and a letter insert nothing.
    {"oem_1", 0xBA, Qt::Key_Dead_Diaeresis, Qt::Key_Dead_Circumflex, 0, 0, 0, 0},
    {"oem_102", 0xE2, Qt::Key_Less, Qt::Key_Greater, u'<', u'>', 0, 0},
    {"letter_e", 0x45, Qt::Key_E, Qt::Key_E, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Windows, VirtualKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With Num Lock off the keypad sends the caret keys and Delete, which Windows names as such.
TEST(VirtualKeys, KeypadWithoutNumLockMovesTheCaret) {
    NumKeyInput in;
    in.qtKey = Qt::Key_Left;
    in.mods = Qt::KeypadModifier;
    in.scanCode = VirtualKeyToXkb(0x25); // VK_LEFT
    EXPECT_EQ(NumKeyDecide(in).action, NumKeyAction::Left);
    in.qtKey = Qt::Key_Delete;
    in.scanCode = VirtualKeyToXkb(0x2E); // VK_DELETE
    EXPECT_EQ(NumKeyDecide(in).action, NumKeyAction::Delete);
}

} // namespace
