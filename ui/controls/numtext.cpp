// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/numtext.h"

#include "calc/math_error.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfenv>
#include <cfloat>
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

// The length of the blocks in which long texts are scanned.
constexpr qsizetype kBlock = 64;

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

// Decimals beyond which no digit but a last non-zero one changes how a decimal rounds to long
// double: the smallest subnormal is 2^(LDBL_MIN_EXP - LDBL_MANT_DIG), the midpoints beside it
// have one binary place more, and a number with k binary places has k decimal ones.
constexpr qsizetype kFractionDigitsThatMatter = LDBL_MANT_DIG - LDBL_MIN_EXP + 1;

// Whether digits holds any digit but 0; in blocks without branches inside, for long texts.
bool AnyNonZeroDigit(QStringView digits) {
    const char16_t* p = digits.utf16();
    const qsizetype n = digits.size();
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        char16_t any = 0;
        for (qsizetype k = 0; k < kBlock; ++k)
            any |= static_cast<char16_t>(p[i + k] ^ u'0');
        if (any)
            return true;
    }
    for (; i < n; ++i)
        if (p[i] != u'0')
            return true;
    return false;
}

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
    while (i + intDigits < text.size() && IsDigit(text[i + intDigits]) &&
           intDigits <= kMaxExtendedIntDigits)
        ++intDigits;
    if (intDigits > kMaxExtendedIntDigits)
        return false;

    // The integer part without its leading zeros, and of the fraction only the digits that can
    // decide the rounding: every extended number and every midpoint between two of them has at
    // most kFractionDigitsThatMatter decimals, so a longer fraction rounds as its first that
    // many digits followed by a single 1 (if any later digit is not 0) do. A key in a field of
    // a million digits then converts a few thousand.
    std::string s;
    if (IsSign(text[0]))
        s.push_back(static_cast<char>(text[0].unicode()));
    if (intDigits == 0)
        s.push_back('0');
    for (qsizetype k = 0; k < intDigits; ++k)
        s.push_back(static_cast<char>(text[i + k].unicode()));
    const qsizetype sep = i + intDigits;
    if (sep < text.size()) {
        s.push_back('.');
        const QStringView fraction = QStringView(text).sliced(sep + 1);
        const QStringView kept =
            fraction.first(std::min(fraction.size(), kFractionDigitsThatMatter));
        for (QChar c : kept)
            s.push_back(static_cast<char>(c.unicode()));
        if (kept.isEmpty())
            s.push_back('0');
        else if (AnyNonZeroDigit(fraction.sliced(kept.size())))
            s.push_back('1');
    }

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
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    const qsizetype from = n > 0 && IsSign(text[0]) ? 1 : 0;
    // Counted in blocks of a fixed length without branches, which compilers check many
    // characters a step: each key in a field of a million digits checks the whole text.
    qsizetype separators = 0;
    qsizetype i = from;
    for (; i + kBlock <= n; i += kBlock) {
        char16_t other = 0, blockSeparators = 0;
        for (qsizetype k = 0; k < kBlock; ++k) {
            const char16_t c = p[i + k];
            const char16_t separator = (c == u'.') | (c == u',');
            blockSeparators = static_cast<char16_t>(blockSeparators + separator);
            other |= static_cast<char16_t>((static_cast<char16_t>(c - u'0') > 9) & !separator);
        }
        separators += blockSeparators;
        if (other || separators > 1)
            return false;
    }
    for (; i < n; ++i) {
        if (IsSeparator(text[i]))
            ++separators;
        else if (!IsDigit(text[i]))
            return false;
    }
    return separators <= 1;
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

namespace {

// A run of characters of one advance.
struct AdvanceRun {
    qsizetype start, length;
    double advance;
};

// The characters of a run that lie wholly at or left of edge when it starts at x: the most k
// with x + k * advance <= edge.
qsizetype CountEndingBy(double x, const AdvanceRun& run, double edge) {
    const double guess = std::floor((edge - x) / run.advance);
    auto k = static_cast<qsizetype>(std::clamp(guess, 0.0, static_cast<double>(run.length)));
    while (k > 0 && x + static_cast<double>(k) * run.advance > edge)
        --k;
    while (k < run.length && x + static_cast<double>(k + 1) * run.advance <= edge)
        ++k;
    return k;
}

// The first character of a run, from the from-th on, that starts at or right of edge (length
// when none): the least j >= from with x + j * advance >= edge.
qsizetype FirstStartingAt(double x, const AdvanceRun& run, qsizetype from, double edge) {
    const double guess = std::ceil((edge - x) / run.advance);
    auto j = static_cast<qsizetype>(
        std::clamp(guess, static_cast<double>(from), static_cast<double>(run.length)));
    while (j > from && x + static_cast<double>(j - 1) * run.advance >= edge)
        --j;
    while (j < run.length && x + static_cast<double>(j) * run.advance < edge)
        ++j;
    return j;
}

// The text's runs of equal advance: a sign, digits, a separator, digits (empty ones left out).
// False when the digits differ in width, or one has none.
bool AdvanceRuns(const QString& text, const std::function<double(QChar)>& advance,
                 std::array<AdvanceRun, 4>& runs, int& count) {
    const double digit = advance(u'0');
    if (!(digit > 0))
        return false;
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (advance(d) != digit)
            return false;
    count = 0;
    const qsizetype n = text.size();
    const qsizetype from = n > 0 && IsSign(text[0]) ? 1 : 0;
    if (from == 1)
        runs[count++] = {0, 1, advance(text[0])};
    qsizetype sep = text.indexOf(u'.', from);
    if (sep < 0)
        sep = text.indexOf(u',', from);
    const qsizetype intEnd = sep < 0 ? n : sep;
    if (intEnd > from)
        runs[count++] = {from, intEnd - from, digit};
    if (sep >= 0) {
        runs[count++] = {sep, 1, advance(text[sep])};
        if (n > sep + 1)
            runs[count++] = {sep + 1, n - sep - 1, digit};
    }
    return true;
}

} // namespace

NumTextPlacement NumTextPlace(const QString& text, double boxLeft, double boxWidth,
                              const std::function<double(QChar)>& advance) {
    NumTextPlacement r;
    const int n = static_cast<int>(text.size());
    const double boxEnd = boxLeft + boxWidth + 1;
    std::array<AdvanceRun, 4> runs{};
    int count = 0;
    if (!AdvanceRuns(text, advance, runs, count)) {
        // Any font: a walk over every character.
        double total = 0;
        for (QChar ch : text)
            total += advance(ch);
        r.left = boxLeft + (boxWidth - total) / 2;
        double x = r.left;
        int first = 0;
        while (first < n && x + advance(text[first]) <= boxLeft)
            x += advance(text[first++]);
        r.first = first;
        r.firstX = x;
        int last = first;
        while (last < n && x < boxEnd)
            x += advance(text[last++]);
        r.last = last;
        r.lastX = x;
        return r;
    }

    double total = 0;
    for (int i = 0; i < count; ++i)
        total += static_cast<double>(runs[i].length) * runs[i].advance;
    r.left = boxLeft + (boxWidth - total) / 2;
    r.first = r.last = n;
    bool firstFound = false;
    double x = r.left;
    for (int i = 0; i < count; ++i) {
        const AdvanceRun& run = runs[i];
        qsizetype from = 0;
        if (!firstFound) {
            from = CountEndingBy(x, run, boxLeft);
            if (from == run.length) {
                x += static_cast<double>(run.length) * run.advance;
                continue;
            }
            firstFound = true;
            r.first = static_cast<int>(run.start + from);
            r.firstX = x + static_cast<double>(from) * run.advance;
        }
        const qsizetype end = FirstStartingAt(x, run, from, boxEnd);
        if (end < run.length) {
            r.last = static_cast<int>(run.start + end);
            r.lastX = x + static_cast<double>(end) * run.advance;
            return r;
        }
        x += static_cast<double>(run.length) * run.advance;
    }
    if (!firstFound)
        r.firstX = x;
    r.lastX = x;
    return r;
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
