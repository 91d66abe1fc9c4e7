// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the binary128 logarithm, power of ten, exponential and square root that the
// calculations use, for arguments spread over their whole range and packed where the
// calculations take them, one "<function> <argument> <result>" line each with both values as the
// 32 hex digits of their bits. check_ldbl128.py compares them with mpmath.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include "calc/ldbl128/ldbl128.h"
#endif

static_assert(LDBL_MANT_DIG == 113, "these functions are binary128");

namespace {

#if defined(__EMSCRIPTEN__)
long double Log10(long double x) {
    return calc_ldbl128_log10(x);
}
long double Pow10(long double e) {
    return calc_ldbl128_pow(10.0L, e);
}
long double Exp(long double k) {
    return calc_ldbl128_exp(k);
}
#else
// On arm64 the C library's own functions, for comparison.
long double Log10(long double x) {
    return std::log10(x);
}
long double Pow10(long double e) {
    return std::pow(10.0L, e);
}
long double Exp(long double k) {
    return std::exp(k);
}
#endif

void Print(const char* name, long double arg, long double result) {
    unsigned char a[16], r[16];
    std::memcpy(a, &arg, 16);
    std::memcpy(r, &result, 16);
    std::printf("%s ", name);
    for (int i = 15; i >= 0; --i)
        std::printf("%02x", a[i]);
    std::printf(" ");
    for (int i = 15; i >= 0; --i)
        std::printf("%02x", r[i]);
    std::printf("\n");
}

// A fixed sequence of 64-bit numbers (splitmix64), so every run and target sees the same
// arguments.
std::uint64_t state = 0x2545F4914F6CDD1DULL;
std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A value in [lo, hi) with all 113 bits of its significand random.
long double Uniform(long double lo, long double hi) {
    const long double u = std::ldexp(static_cast<long double>(Next() >> 7), -57) +
                          std::ldexp(static_cast<long double>(Next() >> 7), -114);
    return lo + (hi - lo) * u;
}

} // namespace

int main() {
    constexpr int kEach = 400;
    // log10: any positive number, as an exponent of two with a random significand; the
    // arguments of the spacings (about 1e-12 to 1e3); and just either side of 1.
    for (int i = 0; i < kEach; ++i) {
        const long double x =
            std::ldexp(Uniform(1.0L, 2.0L), static_cast<int>(Next() % 32700) - 16350);
        Print("log10", x, Log10(x));
    }
    for (int i = 0; i < kEach; ++i) {
        const long double x = std::ldexp(Uniform(1.0L, 2.0L), static_cast<int>(Next() % 50) - 40);
        Print("log10", x, Log10(x));
    }
    for (int i = 0; i < kEach / 4; ++i) {
        const long double x =
            1.0L + std::ldexp(Uniform(-1.0L, 1.0L), -static_cast<int>(Next() % 100));
        Print("log10", x, Log10(x));
    }
    // 10^e over the extended range, and where the spacings take it (e = 0.54 log10 x).
    for (int i = 0; i < kEach; ++i) {
        const long double e = Uniform(-4931.0L, 4932.0L);
        Print("pow10", e, Pow10(e));
    }
    for (int i = 0; i < kEach; ++i) {
        const long double e = Uniform(-7.0L, 2.0L);
        Print("pow10", e, Pow10(e));
    }
    // e^k over the extended range, and where the bandwidth spacing takes it (k up to about 710
    // before c leaves the double range).
    for (int i = 0; i < kEach; ++i) {
        const long double k = Uniform(-11355.0L, 11356.0L);
        Print("exp", k, Exp(k));
    }
    for (int i = 0; i < kEach; ++i) {
        const long double k = Uniform(-20.0L, 720.0L);
        Print("exp", k, Exp(k));
    }
    // The square root must be correctly rounded.
    for (int i = 0; i < kEach; ++i) {
        const long double t =
            std::ldexp(Uniform(1.0L, 4.0L), static_cast<int>(Next() % 32700) - 16350);
        Print("sqrt", t, std::sqrt(t));
    }
    return 0;
}
