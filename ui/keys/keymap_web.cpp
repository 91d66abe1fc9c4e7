// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap_web.h"

#include <QtCore/qnamespace.h>

#include <array>

namespace {

struct CodeKey {
    const char* code;
    quint32 xkb;
};

// Positions by the names of the UI Events KeyboardEvent code specification.
constexpr std::array kCodes{
    CodeKey{"Digit1", 10},    CodeKey{"Digit2", 11},         CodeKey{"Digit3", 12},
    CodeKey{"Digit4", 13},    CodeKey{"Digit5", 14},         CodeKey{"Digit6", 15},
    CodeKey{"Digit7", 16},    CodeKey{"Digit8", 17},         CodeKey{"Digit9", 18},
    CodeKey{"Digit0", 19},    CodeKey{"Minus", 20},          CodeKey{"Equal", 21},
    CodeKey{"KeyQ", 24},      CodeKey{"KeyW", 25},           CodeKey{"KeyE", 26},
    CodeKey{"KeyR", 27},      CodeKey{"KeyT", 28},           CodeKey{"KeyY", 29},
    CodeKey{"KeyU", 30},      CodeKey{"KeyI", 31},           CodeKey{"KeyO", 32},
    CodeKey{"KeyP", 33},      CodeKey{"BracketLeft", 34},    CodeKey{"BracketRight", 35},
    CodeKey{"KeyA", 38},      CodeKey{"KeyS", 39},           CodeKey{"KeyD", 40},
    CodeKey{"KeyF", 41},      CodeKey{"KeyG", 42},           CodeKey{"KeyH", 43},
    CodeKey{"KeyJ", 44},      CodeKey{"KeyK", 45},           CodeKey{"KeyL", 46},
    CodeKey{"Semicolon", 47}, CodeKey{"Quote", 48},          CodeKey{"Backquote", 49},
    CodeKey{"Backslash", 51}, CodeKey{"KeyZ", 52},           CodeKey{"KeyX", 53},
    CodeKey{"KeyC", 54},      CodeKey{"KeyV", 55},           CodeKey{"KeyB", 56},
    CodeKey{"KeyN", 57},      CodeKey{"KeyM", 58},           CodeKey{"Comma", 59},
    CodeKey{"Period", 60},    CodeKey{"Slash", 61},          CodeKey{"NumpadMultiply", 63},
    CodeKey{"Space", 65},     CodeKey{"Numpad7", 79},        CodeKey{"Numpad8", 80},
    CodeKey{"Numpad9", 81},   CodeKey{"NumpadSubtract", 82}, CodeKey{"Numpad4", 83},
    CodeKey{"Numpad5", 84},   CodeKey{"Numpad6", 85},        CodeKey{"NumpadAdd", 86},
    CodeKey{"Numpad1", 87},   CodeKey{"Numpad2", 88},        CodeKey{"Numpad3", 89},
    CodeKey{"Numpad0", 90},   CodeKey{"NumpadDecimal", 91},  CodeKey{"IntlBackslash", 94},
    CodeKey{"IntlRo", 97},    CodeKey{"NumpadDivide", 106},  CodeKey{"NumpadComma", 129},
    CodeKey{"IntlYen", 132},
};

struct Keycap {
    const char* code;
    char16_t level0, level1; // 0 for a dead key
};

// The keys of the US, Norwegian and German layouts that carry punctuation, as printed.
constexpr std::array kKeycaps{
    // US
    Keycap{"Backquote", u'`', u'~'},
    Keycap{"Minus", u'-', u'_'},
    Keycap{"Equal", u'=', u'+'},
    Keycap{"BracketLeft", u'[', u'{'},
    Keycap{"BracketRight", u']', u'}'},
    Keycap{"Backslash", u'\\', u'|'},
    Keycap{"Semicolon", u';', u':'},
    Keycap{"Quote", u'\'', u'"'},
    Keycap{"Comma", u',', u'<'},
    Keycap{"Period", u'.', u'>'},
    Keycap{"Slash", u'/', u'?'},
    // Norwegian
    Keycap{"Backquote", u'|', u'\u00a7'},
    Keycap{"Minus", u'+', u'?'},
    Keycap{"Equal", u'\\', 0},
    Keycap{"BracketLeft", u'\u00e5', u'\u00c5'},
    Keycap{"Backslash", u'\'', u'*'},
    Keycap{"Semicolon", u'\u00f8', u'\u00d8'},
    Keycap{"Quote", u'\u00e6', u'\u00c6'},
    Keycap{"Comma", u',', u';'},
    Keycap{"Period", u'.', u':'},
    Keycap{"Slash", u'-', u'_'},
    Keycap{"IntlBackslash", u'<', u'>'},
    // German
    Keycap{"Backquote", 0, u'\u00b0'},
    Keycap{"Minus", u'\u00df', u'?'},
    Keycap{"BracketLeft", u'\u00fc', u'\u00dc'},
    Keycap{"BracketRight", u'+', u'*'},
    Keycap{"Backslash", u'#', u'\''},
    Keycap{"Semicolon", u'\u00f6', u'\u00d6'},
    Keycap{"Quote", u'\u00e4', u'\u00c4'},
    Keycap{"Comma", u',', u';'},
    Keycap{"Period", u'.', u':'},
    Keycap{"Slash", u'-', u'_'},
    Keycap{"IntlBackslash", u'<', u'>'},
};

// The other level of code's key, given one level's character, from the keycaps: null when none
// has it, or when they disagree and the layout map (mapLevel0) does not pick one of them.
QChar OtherLevelFromKeycaps(QStringView code, QChar seen, bool seenShifted, QChar mapLevel0) {
    QChar found;
    bool ambiguous = false;
    QChar chosenByMap;
    for (const Keycap& k : kKeycaps) {
        if (code != QLatin1String(k.code))
            continue;
        const char16_t at = seenShifted ? k.level1 : k.level0;
        const char16_t other = seenShifted ? k.level0 : k.level1;
        if (at == 0 || other == 0 || QChar(at) != seen)
            continue;
        if (!mapLevel0.isNull() && QChar(k.level0) == mapLevel0)
            chosenByMap = QChar(other);
        if (found.isNull())
            found = QChar(other);
        else if (found != QChar(other))
            ambiguous = true;
    }
    if (!ambiguous)
        return found;
    return chosenByMap;
}

// A single printable character, or null for key names, dead keys and controls.
QChar PrintableChar(const QString& key) {
    if (key.size() != 1)
        return {};
    const QChar c = key.front();
    return c.isPrint() ? c : QChar();
}

} // namespace

quint32 WebCodeToXkb(QStringView code) {
    for (const CodeKey& k : kCodes) {
        if (code == QLatin1String(k.code))
            return k.xkb;
    }
    return 0;
}

LayoutChars WebKeyLayout::Press(const WebKeyPress& press) {
    const QChar seen = PrintableChar(press.key);
    // A chord's character comes from another level of the layout; a dead key's from none.
    if (press.chord || seen.isNull() || press.code.isEmpty())
        return {};
    const QChar mapLevel0 = press.mapLevel0.size() == 1 ? press.mapLevel0.front() : QChar();

    LayoutChars& known = seen_[press.code];
    QChar& same = press.shift ? known.level1 : known.level0;
    QChar& other = press.shift ? known.level0 : known.level1;
    // A different character at the same level: the layout has changed, and what was learnt of
    // the other level no longer holds.
    if (same != seen) {
        same = seen;
        other = QChar();
    }
    if (other.isNull())
        other = OtherLevelFromKeycaps(press.code, seen, press.shift, mapLevel0);
    return known;
}

int WebTypedKey(QChar c) {
    if (c >= u'0' && c <= u'9')
        return Qt::Key_0 + (c.unicode() - u'0');
    switch (c.unicode()) {
    case u'+':
        return Qt::Key_Plus;
    case u'-':
        return Qt::Key_Minus;
    case u',':
        return Qt::Key_Comma;
    case u'.':
        return Qt::Key_Period;
    default:
        return Qt::Key_unknown;
    }
}
