// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an entry field's text: the reader gives a finite number within ±1.7e308 or
// EOverflow, nothing else, and leaves the caller's floating-point flags as they were.

#include "calc/math_error.h"
#include "fuzz_check.h"
#include "ui/controls/numtext.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kFlags[] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW, FE_INEXACT};

// The first byte chooses the caller's flags and how the rest becomes text: one character per
// byte (Latin-1, where every character of the allowed form lives), or UTF-16 code units.
QString TextOf(const uint8_t* data, size_t size, uint8_t mode) {
    if (mode & 0x80) {
        // Through an aligned copy: the input bytes need not be aligned for UTF-16 units.
        const size_t n = size / 2;
        auto units = std::make_unique<char16_t[]>(n ? n : 1);
        std::memcpy(units.get(), data, n * 2);
        return QString(reinterpret_cast<const QChar*>(units.get()), static_cast<qsizetype>(n));
    }
    return QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QString text = TextOf(data + 1, size - 1, mode);

    int flags = 0;
    for (int i = 0; i < 5; ++i)
        if (mode & (1 << i))
            flags |= kFlags[i];
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(flags);

    double v = 0.0;
    bool threw = false;
    try {
        v = NumTextValue(text);
    } catch (const calc::EOverflow&) {
        threw = true;
    }
    FUZZ_CHECK(std::fetestexcept(FE_ALL_EXCEPT) == flags);

    bool overflow = !threw;
    const double w = NumTextValueNoThrow(text, &overflow);
    FUZZ_CHECK(std::fetestexcept(FE_ALL_EXCEPT) == flags);
    std::feclearexcept(FE_ALL_EXCEPT);
    FUZZ_CHECK(overflow == threw);

    if (threw) {
        FUZZ_CHECK(NumTextAllowed(text));
        FUZZ_CHECK(w == 0.0);
        return 0;
    }
    FUZZ_CHECK(std::isfinite(v));
    FUZZ_CHECK(std::fabs(v) <= 1.7e308);
    FUZZ_CHECK(std::memcmp(&v, &w, sizeof v) == 0);
    // Text of any other form reads 0; a number reads with its sign.
    if (!NumTextAllowed(text))
        FUZZ_CHECK(v == 0.0 && !std::signbit(v));
    else if (v != 0.0)
        FUZZ_CHECK((v < 0) == text.startsWith(u'-'));
    return 0;
}
