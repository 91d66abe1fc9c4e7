// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An arbitrary start text, caret and selection, then a sequence of keys and pastes into the
// field's key and edit model. Every changed text is in the allowed form, an allowed text stays
// allowed, and the caret and selection stay inside the text.

#include "fuzz_check.h"
#include "ui/controls/numedit.h"
#include "ui/controls/numtext.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace {

// Characters that matter to the form, a few that do not, and (from a byte's top values) any
// UTF-16 unit, so the model sees both typical and arbitrary text.
QChar CharOf(uint8_t b, FuzzedDataProvider& in) {
    static constexpr char16_t kChars[] = u"0123456789+-.,0.,-e E\t\u0663\u00b2\u00e9\0";
    constexpr size_t n = sizeof kChars / sizeof kChars[0];
    if (b < 0xF0)
        return QChar(kChars[b % n]);
    return QChar(in.ConsumeIntegral<char16_t>());
}

QString TextOf(FuzzedDataProvider& in, size_t maxLength) {
    QString t;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, maxLength);
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i)
        t += CharOf(in.ConsumeIntegral<uint8_t>(), in);
    return t;
}

constexpr int kKeys[] = {
    Qt::Key_0,       Qt::Key_1,     Qt::Key_5,        Qt::Key_9,      Qt::Key_Plus,
    Qt::Key_Minus,   Qt::Key_Comma, Qt::Key_Period,   Qt::Key_Left,   Qt::Key_Right,
    Qt::Key_Up,      Qt::Key_Down,  Qt::Key_Home,     Qt::Key_End,    Qt::Key_Backspace,
    Qt::Key_Delete,  Qt::Key_C,     Qt::Key_X,        Qt::Key_V,      Qt::Key_Tab,
    Qt::Key_Backtab, Qt::Key_A,     Qt::Key_Asterisk, Qt::Key_Return, Qt::Key_Question,
};

NumKeyInput KeyOf(FuzzedDataProvider& in) {
    NumKeyInput k;
    k.qtKey = in.ConsumeBool() ? kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)]
                               : in.ConsumeIntegral<int>();
    k.mods = Qt::KeyboardModifiers::fromInt(in.ConsumeIntegral<int>() & Qt::KeyboardModifierMask);
    k.scanCode = in.ConsumeBool() ? in.ConsumeIntegralInRange<quint32>(0, 130)
                                  : in.ConsumeIntegral<quint32>();
    if (in.ConsumeBool()) {
        k.level0 = CharOf(in.ConsumeIntegral<uint8_t>(), in);
        k.level1 = CharOf(in.ConsumeIntegral<uint8_t>(), in);
    }
    return k;
}

bool IsFormChar(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u',';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int decPlaces = in.ConsumeIntegralInRange(0, 30); // the field's range of decimals
    NumEditState s;
    s.text = TextOf(in, 40);
    s.caret = in.ConsumeIntegral<int>();
    s.selStart = in.ConsumeIntegral<int>();
    s.selLength = in.ConsumeIntegral<int>();
    if (in.ConsumeBool()) { // mostly within the text, as the field keeps them
        const int len = static_cast<int>(s.text.size());
        s.caret = in.ConsumeIntegralInRange(0, len);
        s.selStart = in.ConsumeIntegralInRange(0, len);
        s.selLength = in.ConsumeIntegralInRange(0, len - s.selStart);
    }

    while (in.remaining_bytes() > 0) {
        NumKeyDecision key;
        if (in.ConsumeBool()) {
            key = NumKeyDecide(KeyOf(in));
            if (key.action == NumKeyAction::Insert)
                FUZZ_CHECK(IsFormChar(key.ch));
        } else {
            key.action = static_cast<NumKeyAction>(
                in.ConsumeIntegralInRange(0, static_cast<int>(NumKeyAction::Tab)));
            key.ch = CharOf(in.ConsumeIntegral<uint8_t>(), in);
        }
        const bool failPaste = in.ConsumeIntegralInRange(0, 15) == 0;
        const QString paste = TextOf(in, 12);

        const NumEditState before = s;
        const bool wasAllowed = NumTextAllowed(s.text);
        QString clip;
        const NumEditOutcome out = NumEditApplyFailSoft(
            s, key, decPlaces,
            [&]() -> QString {
                if (failPaste)
                    throw std::bad_alloc();
                return paste;
            },
            &clip);

        if (failPaste && key.action == NumKeyAction::Paste) {
            // Nothing pasted: the state is the one the field had, to the letter.
            FUZZ_CHECK(!out.changed && !out.copied && s.text == before.text &&
                       s.caret == before.caret && s.selStart == before.selStart &&
                       s.selLength == before.selLength);
            continue;
        }
        const int len = static_cast<int>(s.text.size());
        FUZZ_CHECK(s.caret >= 0 && s.caret <= len);
        FUZZ_CHECK(s.selStart >= 0 && s.selLength >= 0 && s.selStart <= len - s.selLength);
        if (out.changed)
            FUZZ_CHECK(NumTextAllowed(s.text));
        else
            FUZZ_CHECK(s.text == before.text);
        if (wasAllowed)
            FUZZ_CHECK(NumTextAllowed(s.text));
        if (out.copied)
            FUZZ_CHECK(!clip.isEmpty() && before.text.contains(clip));
    }
    return 0;
}
