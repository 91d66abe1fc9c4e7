// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules of the numeric controls, called directly.

#include "calc/math_error.h"
#include "tests/support/qt_test_support.h"
#include "ui/controls/numtext.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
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

// Long texts are checked in blocks: a fault anywhere in them, at a block's edges and in the
// rest after the last whole block, is found.
TEST(NumTextAllowed, FindsAFaultAnywhereInALongText) {
    for (const int length : {63, 64, 65, 130, 1000}) {
        const QString digits(length, u'7');
        EXPECT_TRUE(NumTextAllowed(digits)) << length;
        EXPECT_TRUE(NumTextAllowed("-" + digits)) << length;
        for (int at = 0; at < length; ++at) {
            for (const QChar fault : {QChar(u'x'), QChar(u'-'), QChar(u'/'), QChar(u':')}) {
                QString t = digits;
                t[at] = fault;
                EXPECT_EQ(NumTextAllowed(t), fault == u'-' && at == 0)
                    << fault.toLatin1() << " at " << at << " of " << length;
            }
            QString one = digits;
            one[at] = u',';
            EXPECT_TRUE(NumTextAllowed(one)) << "one separator at " << at << " of " << length;
            for (const int second : {0, at / 2, length - 1}) {
                QString two = one;
                if (second == at)
                    continue;
                two[second] = u'.';
                EXPECT_FALSE(NumTextAllowed(two))
                    << "separators at " << at << " and " << second << " of " << length;
            }
        }
    }
}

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
        ValueCase{"0." + Digits(1000000, '3'), 1.0 / 3.0},
        // Every digit can decide the rounding: 1 + 2^-53 + 2^-64 is halfway between two
        // extended numbers, and ties to even go to 1 + 2^-53, and from there to 1. Anything
        // above it, however far down, rounds up to 1 + 2^-53 + 2^-63 and then to 1 + 2^-52.
        ValueCase{"1.0000000000000001110765125711399292640635394491255283355712890625" +
                      Digits(30000),
                  1.0},
        ValueCase{"1.0000000000000001110765125711399292640635394491255283355712890625" +
                      Digits(30000) + "1",
                  1.0 + 0x1p-52},
        ValueCase{"+1,0000000000000001110765125711399292640635394491255283355712890625" +
                      Digits(1000000) + "1" + Digits(7),
                  1.0 + 0x1p-52}));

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

// ---- Placing a text in its box ----

// What a walk over every character gives, as a field places its text.
NumTextPlacement Walk(const QString& text, double boxLeft, double boxWidth,
                      const std::function<double(QChar)>& advance) {
    NumTextPlacement r;
    double total = 0;
    for (QChar c : text)
        total += advance(c);
    r.left = boxLeft + (boxWidth - total) / 2;
    const int n = static_cast<int>(text.size());
    double x = r.left;
    while (r.first < n && x + advance(text[r.first]) <= boxLeft)
        x += advance(text[r.first++]);
    r.firstX = x;
    r.last = r.first;
    while (r.last < n && x < boxLeft + boxWidth + 1)
        x += advance(text[r.last++]);
    r.lastX = x;
    return r;
}

// Places measured whole where the digits are equally wide, the same places as the walk, to the
// last bit, for texts short and long, with and without sign and separator, in boxes whose edges
// fall on character edges and between them.
TEST(NumTextPlace, PlacesAsAWalkOverEveryCharacterDoes) {
    const auto tahomaLike = [](QChar c) {
        return c == u'.' || c == u',' ? 3.5 : c == u'-' ? 4.0 : c == u'+' ? 7.25 : 6.0;
    };
    const auto fractional = [](QChar c) { return c.isDigit() ? 6.1875 : 2.75; };
    const auto unequalDigits = [](QChar c) { return c == u'1' ? 4.0 : 6.0; };
    const QString texts[] = {"",
                             "7",
                             "-",
                             ",",
                             "3.680",
                             "-12,5",
                             "+." + QString(40, u'1'),
                             QString(100, u'7') + "." + QString(100, u'1'),
                             "-" + QString(1000, u'9') + ",",
                             QString(10000, u'1'),
                             "1." + QString(1000000, u'7')};
    for (const auto& [name, advance] :
         {std::pair<const char*, std::function<double(QChar)>>{"Tahoma-like", tahomaLike},
          {"fractional", fractional},
          {"unequal digits", unequalDigits}}) {
        for (const QString& text : texts) {
            for (const double left : {0.0, 3.0, 3.5}) {
                for (const double width : {0.0, 1.0, 6.0, 30.0, 77.0, 1000.0}) {
                    SCOPED_TRACE(::testing::Message()
                                 << name << ", " << text.size() << " characters, box " << left
                                 << " + " << width);
                    const NumTextPlacement want = Walk(text, left, width, advance);
                    const NumTextPlacement got = NumTextPlace(text, left, width, advance);
                    EXPECT_EQ(got.left, want.left);
                    EXPECT_EQ(got.first, want.first);
                    EXPECT_EQ(got.firstX, want.firstX);
                    EXPECT_EQ(got.last, want.last);
                    EXPECT_EQ(got.lastX, want.lastX);
                }
            }
        }
    }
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

} // namespace
