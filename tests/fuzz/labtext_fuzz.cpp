// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A result label's text for arbitrary doubles (NaN and infinities included) and decimals: never
// empty, in the label's form, and a finite value's text reads back to within its shown digits.

#include "fuzz_check.h"
#include "ui/controls/numtext.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double value = 0.0;
    int precision = 0;
    if (size < sizeof value)
        return 0;
    std::memcpy(&value, data, sizeof value);
    if (size >= sizeof value + sizeof precision)
        std::memcpy(&precision, data + sizeof value, sizeof precision);

    const QString text = NumLabText(value, precision);
    FUZZ_CHECK(!text.isEmpty());
    if (std::isnan(value)) {
        FUZZ_CHECK(text == u"NAN");
        return 0;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (value < 0 ? u"-INF" : u"INF"));
        return 0;
    }

    // Decimals beyond 0..18 are held at the nearer end.
    const int shown = precision < 0 ? 0 : precision > 18 ? 18 : precision;
    static const QRegularExpression fixed(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    static const QRegularExpression exponent(
        QStringLiteral("^-?[1-9](\\.[0-9]*[1-9])?E(1[89]|[2-9][0-9]|[1-9][0-9]{2})$"));
    const bool isExponent = text.contains(u'E');
    FUZZ_CHECK((isExponent ? exponent : fixed).match(text).hasMatch());
    // The exponent form from 1e18 on, fixed point below, with exactly the decimals asked for.
    FUZZ_CHECK(isExponent == (std::fabs(value) >= 1e18));
    if (!isExponent) {
        const qsizetype point = text.indexOf(u'.');
        FUZZ_CHECK((point < 0 ? 0 : text.size() - point - 1) == shown);
    }
    // A minus sign only for a negative value that does not show as zero.
    if (text.startsWith(u'-'))
        FUZZ_CHECK(value < 0);

    // Read back in extended precision: within half a unit of the last decimal shown, plus the
    // rounding to 18 significant digits that comes first (and a little for reading it back).
    const std::string s = text.toStdString();
    const long double back = std::strtold(s.c_str(), nullptr);
    const long double v = value;
    const long double magnitude = std::fabs(v);
    long double tolerance = magnitude * 5e-18L + magnitude * 1e-18L;
    if (!isExponent)
        tolerance += 0.5L * std::pow(10.0L, -shown);
    FUZZ_CHECK(std::fabs(back - v) <= tolerance * (1 + 1e-12L));
    return 0;
}
