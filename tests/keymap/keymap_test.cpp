// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The layout lookup against keymaps that xkbcommon compiles from layout names, and the entry
// field's key decision fed from them.

#include "ui/controls/numedit.h"
#include "ui/keys/keymap_xkb.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

namespace {

// XKB keycodes (evdev + 8) of the physical keys used below.
constexpr xkb_keycode_t kKey1 = 2 + 8;
constexpr xkb_keycode_t kKey5 = 6 + 8;
constexpr xkb_keycode_t kKeyMinus = 12 + 8;
constexpr xkb_keycode_t kKeyEqual = 13 + 8;
constexpr xkb_keycode_t kKeyRightBrace = 27 + 8;
constexpr xkb_keycode_t kKeyComma = 51 + 8;
constexpr xkb_keycode_t kKeyDot = 52 + 8;
constexpr xkb_keycode_t kKeySlash = 53 + 8;

struct KeymapDeleter {
    void operator()(xkb_keymap* m) const { xkb_keymap_unref(m); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;

// The keymap of a pc105 keyboard with the given layouts (comma-separated, one per group), as
// a compositor or an X server configured with them would send it.
Keymap KeymapOf(const char* layouts) {
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!ctx)
        return nullptr;
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layouts;
    Keymap map(xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    xkb_context_unref(ctx);
    return map;
}

struct KeyCase {
    const char* layout;
    const char* key;
    xkb_keycode_t keycode;
    char16_t level0, level1; // printed on the key
    char16_t inserts;        // what the field inserts, with and without Shift; 0 for nothing
    char16_t shiftInserts;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
    return os << c.layout << ' ' << c.key;
}

class KeymapTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeymapTest, LevelsOfThePhysicalKey) {
    const KeyCase& c = GetParam();
    Keymap map = KeymapOf(c.layout);
    ASSERT_TRUE(map) << "xkeyboard-config has no layout " << c.layout;
    const LayoutChars chars = XkbKeyChars(map.get(), c.keycode, 0);
    EXPECT_EQ(chars.level0, QChar(c.level0));
    EXPECT_EQ(chars.level1, QChar(c.level1));
}

// What the field does with the key, fed as a platform plugin feeds it: Qt's key code follows
// the character Shift gives, the levels come from the keymap.
TEST_P(KeymapTest, FieldInsertsThePrintedCharacterWhateverShiftDoes) {
    const KeyCase& c = GetParam();
    Keymap map = KeymapOf(c.layout);
    ASSERT_TRUE(map);
    const LayoutChars chars = XkbKeyChars(map.get(), c.keycode, 0);
    for (const bool shift : {false, true}) {
        NumKeyInput in;
        const QChar typed = shift ? chars.level1 : chars.level0;
        in.qtKey = typed.toUpper().unicode();
        in.mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        in.scanCode = c.keycode;
        in.level0 = chars.level0;
        in.level1 = chars.level1;
        const NumKeyDecision d = NumKeyDecide(in);
        const char16_t want = shift ? c.shiftInserts : c.inserts;
        if (want == 0) {
            EXPECT_EQ(d.action, NumKeyAction::None) << (shift ? "with Shift" : "alone");
        } else {
            EXPECT_EQ(d.action, NumKeyAction::Insert) << (shift ? "with Shift" : "alone");
            EXPECT_EQ(d.ch, QChar(want)) << (shift ? "with Shift" : "alone");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeymapTest,
    ::testing::Values(KeyCase{"no", "plus", kKeyMinus, u'+', u'?', u'+', u'+'},
                      KeyCase{"no", "minus", kKeySlash, u'-', u'_', u'-', u'-'},
                      KeyCase{"no", "comma", kKeyComma, u',', u';', u',', u','},
                      KeyCase{"no", "period", kKeyDot, u'.', u':', u'.', u'.'},
                      KeyCase{"no", "1", kKey1, u'1', u'!', u'1', u'1'},
                      KeyCase{"no", "5", kKey5, u'5', u'%', u'5', 0},
                      KeyCase{"us", "equal-plus", kKeyEqual, u'=', u'+', u'+', u'+'},
                      KeyCase{"us", "minus", kKeyMinus, u'-', u'_', u'-', u'-'},
                      KeyCase{"us", "comma", kKeyComma, u',', u'<', u',', u','},
                      KeyCase{"us", "period", kKeyDot, u'.', u'>', u'.', u'.'},
                      KeyCase{"us", "1", kKey1, u'1', u'!', u'1', u'1'},
                      KeyCase{"us", "5", kKey5, u'5', u'%', u'5', 0},
                      KeyCase{"de", "plus", kKeyRightBrace, u'+', u'*', u'+', u'+'},
                      KeyCase{"de", "minus", kKeySlash, u'-', u'_', u'-', u'-'},
                      KeyCase{"de", "comma", kKeyComma, u',', u';', u',', u','},
                      KeyCase{"de", "period", kKeyDot, u'.', u':', u'.', u'.'},
                      KeyCase{"de", "sharp s", kKeyMinus, u'\u00df', u'?', 0, 0},
                      KeyCase{"de", "1", kKey1, u'1', u'!', u'1', u'1'},
                      KeyCase{"de", "5", kKey5, u'5', u'%', u'5', 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        std::string name = std::string(info.param.layout) + "_" + info.param.key;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// With two layouts the group picks one; a group beyond the key's layouts wraps round.
TEST(KeymapGroups, GroupPicksTheLayout) {
    Keymap map = KeymapOf("us,no");
    ASSERT_TRUE(map);
    struct {
        xkb_layout_index_t group;
        char16_t level0, level1;
    } cases[] = {{0, u'-', u'_'}, {1, u'+', u'?'}, {2, u'-', u'_'}, {3, u'+', u'?'}};
    for (const auto& c : cases) {
        const LayoutChars chars = XkbKeyChars(map.get(), kKeyMinus, c.group);
        EXPECT_EQ(chars.level0, QChar(c.level0)) << "group " << c.group;
        EXPECT_EQ(chars.level1, QChar(c.level1)) << "group " << c.group;
    }
}

// A keycode the keymap does not know, or no keymap at all, gives no characters, so the field
// goes by Qt's key code.
TEST(KeymapGroups, UnknownKeyGivesNothing) {
    Keymap map = KeymapOf("no");
    ASSERT_TRUE(map);
    for (const LayoutChars chars : {XkbKeyChars(map.get(), 0, 0), XkbKeyChars(map.get(), 700, 0),
                                    XkbKeyChars(nullptr, kKeyComma, 0)}) {
        EXPECT_TRUE(chars.level0.isNull());
        EXPECT_TRUE(chars.level1.isNull());
    }
}

} // namespace
