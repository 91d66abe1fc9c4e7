// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/numtext.h"

#include "calc/math_error.h"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <utility>

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsSeparator(QChar c) {
    return c == u'.' || c == u',';
}
bool IsSign(QChar c) {
    return c == u'+' || c == u'-';
}

// The largest magnitude a field reads as; deliberately not the largest double.
constexpr double kValueLimit = 1.7e308;

// The reader's locale. Start-up has checked it; without it no number can be read correctly,
// and a wrong number is worse than stopping.
NumCLocale CLocale() {
    const NumCLocale loc = NumTextCLocale();
    if (!loc) {
        std::fputs("avstand: no C locale to read numbers in\n", stderr);
        std::abort();
    }
    return loc;
}

// The decimal s (digits, at most one ".", optional sign) to extended precision, in the C locale.
long double StrToLongDouble(std::string& s, NumCLocale loc) {
#if defined(_WIN32)
    // Windows' C runtime has no long double reader with a locale argument. MinGW-w64's strtold
    // is its own full extended-precision reader, following the process's locale, which starts
    // as "C" and which neither Qt nor this program changes on Windows; the separator is taken
    // from that locale all the same, in case a library did.
    (void)loc; // shows only that the runtime has the C locale
    const char point = *localeconv()->decimal_point;
    if (point != '.')
        std::replace(s.begin(), s.end(), '.', point);
    return std::strtold(s.c_str(), nullptr);
#else
    return strtold_l(s.c_str(), nullptr, loc);
#endif
}

// More integer digits than this (after leading zeros) put a number beyond the extended range
// (largest about 1.19e4932) without converting it.
constexpr qsizetype kMaxExtendedIntDigits = 4933;

// The conversion proper. Returns false when the number is beyond the extended range.
bool ReadNumber(const QString& text, double* out) {
    *out = 0.0;
    if (!NumTextAllowed(text))
        return true;
    if (text.isEmpty() || text == u"+" || text == u"-")
        return true;

    // A quick overflow verdict for absurdly long integer parts, before any conversion work.
    qsizetype i = IsSign(text[0]) ? 1 : 0;
    while (i < text.size() && text[i] == u'0')
        ++i;
    qsizetype intDigits = 0;
    while (i + intDigits < text.size() && IsDigit(text[i + intDigits]))
        ++intDigits;
    if (intDigits > kMaxExtendedIntDigits)
        return false;

    std::string s;
    s.reserve(static_cast<size_t>(text.size()) + 1);
    for (QChar c : text)
        s.push_back(c == u',' ? '.' : static_cast<char>(c.unicode()));
    if (IsSeparator(text.back()))
        s.push_back('0');

    // strtold leaves its overflow and inexact flags behind; the calculations read the flags,
    // so the caller's floating-point state is restored afterwards.
    fenv_t env;
    std::feholdexcept(&env);
    errno = 0;
    const long double v = StrToLongDouble(s, CLocale());
    const bool overflow = errno == ERANGE && std::isinf(v);
    double d = 0.0;
    if (!overflow) {
        // Clamp before narrowing so the conversion to double can never overflow.
        if (v > static_cast<long double>(kValueLimit))
            d = kValueLimit;
        else if (v < -static_cast<long double>(kValueLimit))
            d = -kValueLimit;
        else
            d = static_cast<double>(v);
    }
    std::fesetenv(&env);
    *out = d;
    return !overflow;
}

} // namespace

NumCLocale NumTextCLocale() {
#if defined(_WIN32)
    static const NumCLocale loc = _create_locale(LC_ALL, "C");
#else
    static const NumCLocale loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
#endif
    return loc;
}

bool NumTextSignOrSeparator(QChar c) {
    return IsSign(c) || IsSeparator(c);
}

bool NumTextAllowed(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && IsSign(text[i]))
        ++i;
    while (i < n && IsDigit(text[i]))
        ++i;
    if (i < n && IsSeparator(text[i]))
        ++i;
    while (i < n && IsDigit(text[i]))
        ++i;
    return i == n;
}

double NumTextValue(const QString& text) {
    double v;
    if (!ReadNumber(text, &v))
        throw calc::EOverflow();
    return v;
}

double NumTextValueNoThrow(const QString& text, bool* overflow) {
    double v;
    const bool ok = ReadNumber(text, &v);
    if (overflow)
        *overflow = !ok;
    return v;
}

namespace {

// The 18 significant digits of |value| (correctly rounded, ties to even, by the C library) and
// the decimal exponent of the first one.
struct Digits18 {
    std::string digits;
    int exp10 = 0;
};

Digits18 SignificantDigits(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    Digits18 r;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            r.digits.push_back(*p);
    r.exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    return r;
}

// 1.5E18, -2E20: the significant digits without trailing zeros, a point after the first when
// more follow, and the exponent without plus sign or leading zeros.
std::string ExponentForm(bool negative, Digits18 d) {
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    std::string r = negative ? "-" : "";
    r += d.digits[0];
    if (d.digits.size() > 1)
        r += '.' + d.digits.substr(1);
    r += 'E' + std::to_string(d.exp10);
    return r;
}

// Fixed point: place the point, then cut after the precision-th decimal and round half up on
// the digit string itself. A "-" only when some shown digit is not zero.
std::string FixedForm(bool negative, Digits18 d, int precision) {
    std::string& digits = d.digits;
    int point = d.exp10 + 1; // digits before the point
    if (point <= 0) {
        digits.insert(0, static_cast<size_t>(1 - point), '0');
        point = 1;
    }
    const size_t keep = static_cast<size_t>(point + precision);
    if (digits.size() > keep) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            size_t k = keep;
            while (k > 0 && digits[k - 1] == '9')
                digits[--k] = '0';
            if (k == 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[k - 1];
            }
        }
    } else {
        digits.append(keep - digits.size(), '0');
    }

    std::string intPart = digits.substr(0, static_cast<size_t>(point));
    const std::string frac = digits.substr(static_cast<size_t>(point));
    const size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    std::string r = negative && !allZero ? "-" : "";
    r += intPart;
    if (precision > 0)
        r += '.' + frac;
    return r;
}

} // namespace

QString NumLabText(double value, int precision) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = qBound(0, precision, 18);
    const bool negative = std::signbit(value);
    Digits18 d = SignificantDigits(value);
    if (d.exp10 >= 18)
        return QString::fromLatin1(ExponentForm(negative, std::move(d)));
    return QString::fromLatin1(FixedForm(negative, std::move(d), precision));
}

QString NumZeroText(int decPlaces) {
    if (decPlaces <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decPlaces, u'0');
}

QString NumLabSpokenText(const QString& caption, const QString& shown, const QString& unit) {
    QString spoken;
    for (const QString* part : {&caption, &shown, &unit}) {
        if (part->isEmpty())
            continue;
        if (!spoken.isEmpty())
            spoken += u' ';
        spoken += *part;
    }
    return spoken;
}

NumTextChange NumTextDiff(const QString& before, const QString& after, int caretAfter) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype grown = after.size() - before.size();
    if (prefix + suffix >= shorter && grown != 0) {
        // A pure insertion or removal, which may start anywhere in [shorter - suffix, prefix].
        const qsizetype wanted = grown > 0 ? caretAfter - grown : caretAfter;
        const qsizetype start = std::clamp<qsizetype>(wanted, shorter - suffix, prefix);
        return {static_cast<int>(start), before.mid(start, std::max<qsizetype>(0, -grown)),
                after.mid(start, std::max<qsizetype>(0, grown))};
    }
    suffix = std::min(suffix, shorter - prefix);
    return {static_cast<int>(prefix), before.mid(prefix, before.size() - prefix - suffix),
            after.mid(prefix, after.size() - prefix - suffix)};
}
