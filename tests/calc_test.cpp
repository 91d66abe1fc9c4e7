// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/antenna_calc.h"
#include "calc/fp_env.h"
#include "calc/math_error.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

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

// A case's name as GoogleTest takes it: its letters and digits, every other character a "_".
struct CaseName {
    template <class Info> std::string operator()(const Info& info) const {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    }
};

struct ValueCase {
    const char* name;
    std::function<double()> call;
    double expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

// Every value case's result and its distance from the published value, printed after the run:
// on another CPU it shows the largest distance, and the exact bits to compare with x86-64.
class UlpReport : public ::testing::Environment {
public:
    void Record(const char* name, double got, std::int64_t ulps) {
        rows_.push_back({name, got, ulps});
    }

    void TearDown() override {
        if (rows_.empty())
            return;
        const Row* largest = &rows_.front();
        for (const Row& r : rows_) {
            std::printf("ulp %2lld  %-24a  %s\n", static_cast<long long>(r.ulps), r.got, r.name);
            if (r.ulps > largest->ulps)
                largest = &r;
        }
        std::printf("largest distance from the published values: %lld ulp (%s) over %zu values\n",
                    static_cast<long long>(largest->ulps), largest->name, rows_.size());
    }

private:
    struct Row {
        const char* name;
        double got;
        std::int64_t ulps;
    };
    std::vector<Row> rows_;
};

UlpReport* const ulpReport =
    static_cast<UlpReport*>(::testing::AddGlobalTestEnvironment(new UlpReport));

class CalcValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CalcValues, MatchesPublishedValue) {
    const ValueCase& c = GetParam();
    const double got = c.call();
    ulpReport->Record(c.name, got, UlpDistance(got, c.expected));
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

INSTANTIATE_TEST_SUITE_P(Published, CalcValues, ::testing::ValuesIn(kValueCases), CaseName());

// Arguments far from the window's, where log10 x is some hundreds: an error of the logarithm, or
// of the power's exponent, grows with it, so a logarithm or power no wider than double misses
// here by a hundred ulp and more. Worked out step by step in 400-bit arithmetic with mpmath, each
// step rounded to a 64-bit significand or to double where the calculation rounds it.
const ValueCase kFarCases[] = {
    {"multiband tiny arguments", [] { return calc::CalcMultibandSpacing(1e-150, 1e-150); },
     1.5639570525391934e-10},
    {"multiband huge arguments", [] { return calc::CalcMultibandSpacing(1e150, 1e150); },
     156395705253919.34},
    {"bandwidth tiny arguments",
     [] { return calc::CalcBandwidthSpacing(1e-150, 1e-150, 50, 1e-150); }, 2.638272772085266e-10},
    {"bandwidth tiny wire", [] { return calc::CalcBandwidthSpacing(3.68, 3.72, 50, 1e-290); },
     3.745853983338847e-155},
};

INSTANTIATE_TEST_SUITE_P(FarArguments, CalcValues, ::testing::ValuesIn(kFarCases), CaseName());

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
#if !defined(__EMSCRIPTEN__) // WebAssembly has no exception flags to leave behind
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << "flags left behind";
#endif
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

INSTANTIATE_TEST_SUITE_P(Published, CalcFailures, ::testing::ValuesIn(kFailCases), CaseName());

TEST(CalcFailureKinds, CarryTheirFixedMessages) {
    EXPECT_STREQ(calc::EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(calc::EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(calc::EOverflow().what(), "Floating point overflow");
}

TEST(CalcEnvironment, FlagsSetByEarlierCodeDoNotLeakIn) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no exception flags for earlier code to set";
#else
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(calc::CalcWireDiameter(1.5), 1.381976597885342);
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    EXPECT_LE(UlpDistance(calc::CalcMultibandSpacing(7.1, 1.4), 76.12987587138959), kMaxUlps);
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

TEST(CalcEnvironment, UnderflowIsSilent) {
    // F2 / F1 lies below every double: kept wider or flushed to zero, it leaves k at -12.33,
    // so c is 1 + 4.4e-6 and the spacing finite. The value is the one worked out step by step
    // in 100-digit decimals, each step rounded where the calculation rounds it.
    double spacing = 0;
    EXPECT_NO_THROW(spacing = calc::CalcBandwidthSpacing(1e300, 1e-300, 50, 1.4));
    EXPECT_LE(UlpDistance(spacing, 2.331571176052773e+140), kMaxUlps) << spacing;
    EXPECT_EQ(calc::CalcFrequencyRatio(1e300, 1e-300), 0.0);
}

// The control register's bits that <cfenv> does not show: x87 precision control on x86-64,
// flush to zero on arm64, and on both the trap masks. PutForeignControl sets a state that the
// start state must undo; ExpectStartControl checks that it did.
#if defined(__x86_64__)
void PutForeignControl() {
    // Double precision, round toward zero.
    std::uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t foreign = static_cast<std::uint16_t>((cw & ~0x0F00u) | 0x0200u | 0x0C00u);
    asm volatile("fldcw %0" : : "m"(foreign));
}

void ExpectStartControl() {
    std::uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw & 0x0300u, 0x0300u) << "precision control is not extended";
    EXPECT_EQ(cw & 0x0C00u, 0x0000u) << "rounding is not to nearest";
    EXPECT_EQ(cw & 0x003Fu, 0x003Fu) << "an exception is unmasked";
}
#elif defined(__aarch64__)
std::uint64_t Fpcr() {
    std::uint64_t fpcr = 0;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
}

void PutForeignControl() {
    // Flush to zero, round toward zero.
    const std::uint64_t foreign = (Fpcr() & ~(3ull << 22)) | (1ull << 24) | (3ull << 22);
    asm volatile("msr fpcr, %0" : : "r"(foreign));
}

void ExpectStartControl() {
    const std::uint64_t fpcr = Fpcr();
    EXPECT_EQ(fpcr & (1ull << 24), 0u) << "subnormals are flushed to zero";
    EXPECT_EQ(fpcr & (3ull << 22), 0u) << "rounding is not to nearest";
    EXPECT_EQ(fpcr & 0x9F00u, 0u) << "an exception traps";
}
#endif

TEST(CalcEnvironment, StartStateIsExtendedRoundToNearestWithoutTraps) {
#if !defined(__x86_64__) && !defined(__aarch64__)
    GTEST_SKIP() << "no check of this CPU's control register";
#else
    PutForeignControl();
    std::feraiseexcept(FE_OVERFLOW);

    calc::InitFloatingPoint();

    ExpectStartControl();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    volatile long double one = 1.0L;
    EXPECT_NE(one + LDBL_EPSILON, one) << "long double lost its significand";
#endif
}

} // namespace
