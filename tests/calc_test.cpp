#include "calc/antenna_calc.h"
#include "calc/fp_env.h"
#include "calc/math_error.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>

namespace {

// Distance in units in the last place between two finite doubles of the same sign.
std::int64_t UlpDistance(double a, double b) {
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    if (ia < 0)
        ia = std::numeric_limits<std::int64_t>::min() - ia;
    if (ib < 0)
        ib = std::numeric_limits<std::int64_t>::min() - ib;
    return ia > ib ? ia - ib : ib - ia;
}

constexpr std::int64_t kMaxUlps = 4;

struct ValueCase {
    const char* name;
    std::function<double()> call;
    double expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class CalcValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CalcValues, MatchesPublishedValue) {
    const ValueCase& c = GetParam();
    const double got = c.call();
    EXPECT_LE(UlpDistance(got, c.expected), kMaxUlps)
        << c.name << ": got " << std::to_string(got) << " (" << got << "), expected " << c.expected;
}

const ValueCase kValueCases[] = {
    // The window's start values.
    {"multiband default", [] { return calc::CalcMultibandSpacing(7.1, 1.4); }, 76.12987587138959},
    {"bandwidth default", [] { return calc::CalcBandwidthSpacing(3.68, 3.72, 50, 1.4); },
     178.8380737440565},
    {"ratio default", [] { return calc::CalcFrequencyRatio(3.68, 3.72); }, 1.0108695652173914},
    {"wire default", [] { return calc::CalcWireDiameter(1.5); }, 1.381976597885342},
    // Further published behaviour.
    {"multiband 14.2", [] { return calc::CalcMultibandSpacing(14.2, 1.4); }, 55.34537363200354},
    {"multiband 3.55/2.0", [] { return calc::CalcMultibandSpacing(3.55, 2.0); }, 126.9626498607141},
    {"multiband 1000/1000", [] { return calc::CalcMultibandSpacing(1000, 1000); },
     271.7845862031041},
    {"multiband both negative", [] { return calc::CalcMultibandSpacing(-7.1, -1.4); },
     -76.12987587138959},
    {"bandwidth ratio 1.1", [] { return calc::CalcBandwidthSpacing(3.5, 3.85, 50, 1.4); },
     264.0110993995536},
    {"bandwidth Z0 20", [] { return calc::CalcBandwidthSpacing(3.68, 3.72, 20, 1.4); },
     99.6477827872787},
    {"bandwidth Z0 120", [] { return calc::CalcBandwidthSpacing(3.68, 3.72, 120, 1.4); },
     363.6154193098713},
    {"bandwidth F2 far below F1", [] { return calc::CalcBandwidthSpacing(1000, 0.001, 50, 1.4); },
     5593.049690431553},
    {"ratio 1000", [] { return calc::CalcFrequencyRatio(1, 1000); }, 1000.0},
    {"wire 0", [] { return calc::CalcWireDiameter(0); }, 0.0},
    {"wire 1000", [] { return calc::CalcWireDiameter(1000); }, 35.682482323055424},
};

INSTANTIATE_TEST_SUITE_P(Published, CalcValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

enum class Kind { ZeroDivide, InvalidOp, Overflow };

struct FailCase {
    const char* name;
    std::function<double()> call;
    Kind kind;
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}

class CalcFailures : public ::testing::TestWithParam<FailCase> {};

Kind KindOf(const calc::EMathError& e) {
    if (dynamic_cast<const calc::EZeroDivide*>(&e))
        return Kind::ZeroDivide;
    if (dynamic_cast<const calc::EInvalidOp*>(&e))
        return Kind::InvalidOp;
    if (dynamic_cast<const calc::EOverflow*>(&e))
        return Kind::Overflow;
    ADD_FAILURE() << "unknown kind " << typeid(e).name();
    return Kind::Overflow;
}

TEST_P(CalcFailures, RaisesItsKindAndLeavesNoFlag) {
    const FailCase& c = GetParam();
    try {
        const double v = c.call();
        FAIL() << c.name << " returned " << v;
    } catch (const calc::EMathError& e) {
        EXPECT_EQ(KindOf(e), c.kind) << c.name << ": " << e.what();
    }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << "flags left behind";
    // The next calculation is untouched by the failure.
    EXPECT_EQ(calc::CalcFrequencyRatio(3.68, 3.72), 1.0108695652173914);
}

const FailCase kFailCases[] = {
    {"multiband f 0", [] { return calc::CalcMultibandSpacing(0, 1.4); }, Kind::ZeroDivide},
    {"multiband d 0", [] { return calc::CalcMultibandSpacing(7.1, 0); }, Kind::ZeroDivide},
    {"multiband both 0", [] { return calc::CalcMultibandSpacing(0, 0); }, Kind::ZeroDivide},
    {"multiband f negative", [] { return calc::CalcMultibandSpacing(-7.1, 1.4); }, Kind::InvalidOp},
    {"multiband d negative", [] { return calc::CalcMultibandSpacing(7.1, -1.4); }, Kind::InvalidOp},
    {"bandwidth d 0", [] { return calc::CalcBandwidthSpacing(3.68, 3.72, 50, 0); },
     Kind::ZeroDivide},
    {"bandwidth F2 0", [] { return calc::CalcBandwidthSpacing(3.68, 0, 50, 1.4); },
     Kind::ZeroDivide},
    {"bandwidth F2 0 and F1 0", [] { return calc::CalcBandwidthSpacing(0, 0, 50, 1.4); },
     Kind::ZeroDivide},
    {"bandwidth F1 0", [] { return calc::CalcBandwidthSpacing(0, 3.72, 50, 1.4); },
     Kind::ZeroDivide},
    {"bandwidth d negative", [] { return calc::CalcBandwidthSpacing(3.68, 3.72, 50, -1.4); },
     Kind::InvalidOp},
    {"bandwidth F2 negative", [] { return calc::CalcBandwidthSpacing(3.68, -3.72, 50, 1.4); },
     Kind::InvalidOp},
    {"bandwidth ratio 1000", [] { return calc::CalcBandwidthSpacing(1, 1000, 50, 1.4); },
     Kind::Overflow},
    {"bandwidth ratio 100", [] { return calc::CalcBandwidthSpacing(1, 100, 50, 1.4); },
     Kind::Overflow},
    {"bandwidth ratio beyond the exponential",
     [] { return calc::CalcBandwidthSpacing(1e-3, 1000, 50, 1.4); }, Kind::Overflow},
    {"ratio F1 0", [] { return calc::CalcFrequencyRatio(0, 3.72); }, Kind::ZeroDivide},
    {"ratio both 0", [] { return calc::CalcFrequencyRatio(0, 0); }, Kind::InvalidOp},
    {"ratio overflow", [] { return calc::CalcFrequencyRatio(1e-300, 1e300); }, Kind::Overflow},
    {"wire negative", [] { return calc::CalcWireDiameter(-1.5); }, Kind::InvalidOp},
    {"multiband result beyond double", [] { return calc::CalcMultibandSpacing(1e-308, 1e308); },
     Kind::Overflow},
};

INSTANTIATE_TEST_SUITE_P(Published, CalcFailures, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(CalcFailureKinds, CarryTheirFixedMessages) {
    EXPECT_STREQ(calc::EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(calc::EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(calc::EOverflow().what(), "Floating point overflow");
}

TEST(CalcEnvironment, FlagsSetByEarlierCodeDoNotLeakIn) {
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(calc::CalcWireDiameter(1.5), 1.381976597885342);
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    EXPECT_LE(UlpDistance(calc::CalcMultibandSpacing(7.1, 1.4), 76.12987587138959), kMaxUlps);
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(CalcEnvironment, UnderflowIsSilent) {
    // exp of a very negative k vanishes: c is exactly 1 and the spacing is finite.
    EXPECT_NO_THROW(calc::CalcBandwidthSpacing(1e300, 1e-300, 50, 1.4));
    EXPECT_EQ(calc::CalcFrequencyRatio(1e300, 1e-300), 0.0);
}

TEST(CalcEnvironment, StartStateIsExtendedRoundToNearestWithoutTraps) {
    // Put the unit into a foreign state first: double precision, round toward zero.
    std::uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t foreign = static_cast<std::uint16_t>((cw & ~0x0F00u) | 0x0200u | 0x0C00u);
    asm volatile("fldcw %0" : : "m"(foreign));
    std::feraiseexcept(FE_OVERFLOW);

    calc::InitFloatingPoint();

    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw & 0x0300u, 0x0300u) << "precision control is not extended";
    EXPECT_EQ(cw & 0x0C00u, 0x0000u) << "rounding is not to nearest";
    EXPECT_EQ(cw & 0x003Fu, 0x003Fu) << "an exception is unmasked";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    volatile long double one = 1.0L;
    EXPECT_NE(one + LDBL_EPSILON, one) << "long double lost its 64-bit significand";
}

} // namespace
