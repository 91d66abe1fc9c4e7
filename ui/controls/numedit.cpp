// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/numedit.h"

#include "ui/controls/numtext.h"

#include <limits>
#include <new>
#include <stdexcept>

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
            if (NumTextSignOrSeparator(key.level0))
                return Insert(key.level0);
            if (NumTextSignOrSeparator(key.level1))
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
