// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The four calculations with arbitrary doubles: each gives a result or exactly one of the three
// failures, leaves no failure flag set, and gives a finite result for finite arguments. A NaN or
// infinite argument (no entry field gives one) passes through the IEEE arithmetic unchecked, as
// the calculations check no ranges: a quiet NaN or an infinity can come out without a failure,
// so only the other properties hold for those.

#include "calc/antenna_calc.h"
#include "calc/math_error.h"
#include "fuzz_check.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFailFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

enum class Outcome { Result, ZeroDivide, InvalidOp, Overflow };

template <class F> Outcome Run(F f, double* result) {
    try {
        *result = f();
        return Outcome::Result;
    } catch (const calc::EZeroDivide&) {
        return Outcome::ZeroDivide;
    } catch (const calc::EInvalidOp&) {
        return Outcome::InvalidOp;
    } catch (const calc::EOverflow&) {
        return Outcome::Overflow;
    }
    // Anything else, a bare EMathError included, leaves here and libFuzzer reports it.
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t which = data[0] % 4;
    // Flags a caller may have left behind: the calculations must not mistake them for their own.
    const uint8_t leftover = data[1];
    data += 2;
    size -= 2;

    double a[4] = {};
    for (double& x : a) {
        if (size >= sizeof x) {
            std::memcpy(&x, data, sizeof x);
            data += sizeof x;
            size -= sizeof x;
        }
    }
    const int args = which == 1 ? 4 : which == 3 ? 1 : 2;
    bool finite = true;
    for (int i = 0; i < args; ++i)
        finite = finite && std::isfinite(a[i]);

    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(leftover & kFailFlags);

    double r = 0.0;
    Outcome o;
    switch (which) {
    case 0:
        o = Run([&] { return calc::CalcMultibandSpacing(a[0], a[1]); }, &r);
        break;
    case 1:
        o = Run([&] { return calc::CalcBandwidthSpacing(a[0], a[1], a[2], a[3]); }, &r);
        break;
    case 2:
        o = Run([&] { return calc::CalcFrequencyRatio(a[0], a[1]); }, &r);
        break;
    default:
        o = Run([&] { return calc::CalcWireDiameter(a[0]); }, &r);
        break;
    }
    FUZZ_CHECK(std::fetestexcept(kFailFlags) == 0);
    if (o == Outcome::Result && finite)
        FUZZ_CHECK(std::isfinite(r));
    // The ratio fails only at F1 = 0: 0/0 is invalid, anything else divided by zero is not.
    if (which == 2 && finite) {
        if (a[0] == 0)
            FUZZ_CHECK(o == (a[1] == 0 ? Outcome::InvalidOp : Outcome::ZeroDivide));
        else
            FUZZ_CHECK(o == Outcome::Result || o == Outcome::Overflow);
    }
    // The wire diameter can only fail on a negative area.
    if (which == 3 && o != Outcome::Result)
        FUZZ_CHECK(o == Outcome::InvalidOp);
    return 0;
}
