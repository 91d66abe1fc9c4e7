#include "numtext.h"

#include "calc/math_error.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <new>
#include <stdexcept>
#include <string>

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
locale_t CLocale() {
    const locale_t loc = NumTextCLocale();
    if (!loc) {
        std::fputs("avstand: no C locale to read numbers in\n", stderr);
        std::abort();
    }
    return loc;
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
    const long double v = strtold_l(s.c_str(), nullptr, CLocale());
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

locale_t NumTextCLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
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

QString NumLabText(double value, int precision) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = qBound(0, precision, 18);
    const bool negative = std::signbit(value);

    // 18 significant digits, correctly rounded (ties to even) by the C library.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;

    if (exp10 >= 18) {
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        std::string r = negative ? "-" : "";
        r += digits[0];
        if (digits.size() > 1)
            r += '.' + digits.substr(1);
        r += 'E' + std::to_string(exp10);
        return QString::fromLatin1(r);
    }

    // Fixed point: place the point, then cut after the precision-th decimal and round half up
    // on the digit string itself.
    int point = exp10 + 1; // digits before the point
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
    return QString::fromLatin1(r);
}

QString NumZeroText(int decPlaces) {
    if (decPlaces <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decPlaces, u'0');
}

namespace {

// XKB keycodes (evdev + 8) of the keys that are known by position.
constexpr quint32 kMainDigit1 = 10; // 1..9, 0 run from 10 to 19
constexpr quint32 kMainDigit0 = 19;
constexpr quint32 kKpMinus = 82, kKpPlus = 86, kKpDecimal = 91;
constexpr quint32 kKpMultiply = 63, kKpDivide = 106;

// The digit of a keypad key, or 0 when the keycode is no keypad digit.
char KeypadDigit(quint32 code) {
    switch (code) {
    case 79:
        return '7';
    case 80:
        return '8';
    case 81:
        return '9';
    case 83:
        return '4';
    case 84:
        return '5';
    case 85:
        return '6';
    case 87:
        return '1';
    case 88:
        return '2';
    case 89:
        return '3';
    case 90:
        return '0';
    default:
        return 0;
    }
}

bool IsSignOrSeparator(QChar c) {
    return IsSign(c) || IsSeparator(c);
}

NumKeyDecision Insert(QChar c) {
    return {NumKeyAction::Insert, c};
}

// Keys that act the same on every layout and with Shift held.
NumKeyDecision EditingKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return {NumKeyAction::Backspace, {}};
    case Qt::Key_Delete:
        return {NumKeyAction::Delete, {}};
    case Qt::Key_Left:
    case Qt::Key_Up:
        return {NumKeyAction::Left, {}};
    case Qt::Key_Right:
    case Qt::Key_Down:
        return {NumKeyAction::Right, {}};
    case Qt::Key_Home:
        return {NumKeyAction::Home, {}};
    case Qt::Key_End:
        return {NumKeyAction::End, {}};
    default:
        return {};
    }
}

bool IsShiftedMainDigitBlocked(char digit) {
    return digit == '4' || digit == '5' || digit == '6';
}

} // namespace

NumKeyDecision NumKeyDecide(const NumKeyInput& key) {
    const Qt::KeyboardModifiers m = key.mods;
    const bool ctrl = m & Qt::ControlModifier;
    const bool alt = m & (Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier);
    const bool shift = m & Qt::ShiftModifier;

    if (ctrl || alt) {
        if (alt || shift)
            return {};
        switch (key.qtKey) {
        case Qt::Key_C:
            return {NumKeyAction::Copy, {}};
        case Qt::Key_X:
            return {NumKeyAction::Cut, {}};
        case Qt::Key_V:
            return {NumKeyAction::Paste, {}};
        default:
            return {};
        }
    }
    if (key.qtKey == Qt::Key_Tab || key.qtKey == Qt::Key_Backtab)
        return {NumKeyAction::Tab, {}};

    if (key.scanCode != 0) {
        const quint32 sc = key.scanCode;
        if (sc >= kMainDigit1 && sc <= kMainDigit0) {
            const char digit =
                sc == kMainDigit0 ? '0' : static_cast<char>('1' + (sc - kMainDigit1));
            if (shift && IsShiftedMainDigitBlocked(digit))
                return {};
            return Insert(QChar::fromLatin1(digit));
        }
        // Keypad digits and its decimal key follow Num Lock: when it is off (or Shift
        // overrides it) they are the caret keys and Delete printed on them.
        if (const char digit = KeypadDigit(sc)) {
            if (key.qtKey >= Qt::Key_0 && key.qtKey <= Qt::Key_9)
                return Insert(QChar::fromLatin1(digit));
            return EditingKey(key.qtKey);
        }
        if (sc == kKpDecimal)
            return key.qtKey == Qt::Key_Delete ? EditingKey(key.qtKey) : Insert(u',');
        if (sc == kKpPlus)
            return Insert(u'+');
        if (sc == kKpMinus)
            return Insert(u'-');
        if (sc == kKpMultiply || sc == kKpDivide)
            return {};
        // A sign or separator key is the key that carries that character, unshifted first:
        // Norway's "+?" key and the US "=+" key are both the plus key.
        if (!key.level0.isNull() || !key.level1.isNull()) {
            if (IsSignOrSeparator(key.level0))
                return Insert(key.level0);
            if (IsSignOrSeparator(key.level1))
                return Insert(key.level1);
            return EditingKey(key.qtKey);
        }
        // Layout unknown: fall through to Qt's key code.
    }

    const bool keypad = m & Qt::KeypadModifier;
    if (key.qtKey >= Qt::Key_0 && key.qtKey <= Qt::Key_9) {
        const char digit = static_cast<char>('0' + (key.qtKey - Qt::Key_0));
        if (shift && !keypad && IsShiftedMainDigitBlocked(digit))
            return {};
        return Insert(QChar::fromLatin1(digit));
    }
    switch (key.qtKey) {
    case Qt::Key_Plus:
        return Insert(u'+');
    case Qt::Key_Minus:
        return Insert(u'-');
    case Qt::Key_Comma:
        return Insert(u',');
    case Qt::Key_Period:
        return Insert(keypad ? u',' : u'.');
    default:
        return EditingKey(key.qtKey);
    }
}

NumEditOutcome NumEditApply(NumEditState& s, const NumKeyDecision& key, int decPlaces,
                            const QString& paste, QString* clipboardOut) {
    NumEditOutcome out;
    const int len = static_cast<int>(s.text.size());
    s.caret = qBound(0, s.caret, len);
    s.selStart = qBound(0, s.selStart, len);
    s.selLength = qBound(0, s.selLength, len - s.selStart);
    const bool hasSel = s.selLength > 0;
    const NumEditState before = s;

    // Removes the selection; an emptied text is refilled with zero in the field's format.
    auto removeSelection = [&] {
        s.text.remove(s.selStart, s.selLength);
        s.caret = s.selStart;
        s.selLength = 0;
        if (s.text.isEmpty()) {
            s.text = NumZeroText(decPlaces);
            s.caret = 0;
        }
    };
    // Keeps a changed text that passes the check, else puts the old one back; a selection the
    // key replaced comes back unmarked.
    auto check = [&](bool removedSelection) {
        if (NumTextAllowed(s.text)) {
            s.selStart = 0;
            s.selLength = 0;
            out.changed = true;
        } else {
            s = before;
            if (removedSelection) {
                s.selStart = 0;
                s.selLength = 0;
            }
        }
    };

    switch (key.action) {
    case NumKeyAction::Insert: {
        int at = s.caret;
        if (hasSel) {
            s.text.remove(s.selStart, s.selLength);
            at = s.selStart;
        }
        s.text.insert(at, key.ch);
        s.caret = at + 1;
        check(hasSel);
        break;
    }
    case NumKeyAction::Backspace:
        if (hasSel) {
            removeSelection();
            check(true);
        } else if (s.caret > 0) {
            s.text.remove(--s.caret, 1);
            check(false);
        }
        break;
    case NumKeyAction::Delete:
        if (hasSel) {
            removeSelection();
            check(true);
        } else if (s.caret < len) {
            s.text.remove(s.caret, 1);
            check(false);
        }
        break;
    case NumKeyAction::Cut:
        if (hasSel) {
            if (clipboardOut)
                *clipboardOut = s.text.mid(s.selStart, s.selLength);
            out.copied = true;
            removeSelection();
            check(true);
        }
        break;
    case NumKeyAction::Copy:
        if (hasSel) {
            if (clipboardOut)
                *clipboardOut = s.text.mid(s.selStart, s.selLength);
            out.copied = true;
        }
        break;
    case NumKeyAction::Paste:
        // A text longer than the field's int positions can count is not taken.
        if (!paste.isEmpty() && paste.size() <= std::numeric_limits<int>::max() - len) {
            s.text.insert(s.caret, paste);
            s.caret += static_cast<int>(paste.size());
            check(false);
        }
        break;
    case NumKeyAction::Left:
        s.caret = qMax(0, s.caret - 1);
        break;
    case NumKeyAction::Right:
        s.caret = qMin(len, s.caret + 1);
        break;
    case NumKeyAction::Home:
        s.caret = 0;
        break;
    case NumKeyAction::End:
        s.caret = len;
        break;
    case NumKeyAction::None:
    case NumKeyAction::Tab:
        break;
    }
    return out;
}

NumEditOutcome NumEditApplyFailSoft(NumEditState& s, const NumKeyDecision& key, int decPlaces,
                                    const std::function<QString()>& readPaste,
                                    QString* clipboardOut) {
    const NumEditState before = s;
    try {
        const QString paste = key.action == NumKeyAction::Paste ? readPaste() : QString();
        return NumEditApply(s, key, decPlaces, paste, clipboardOut);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The field is a control, not a handler: a paste too big to hold is simply not taken.
    s = before;
    return {};
}
