// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap.h"
#include "ui/keys/keymap_web.h"

#include <QKeyEvent>

#include <emscripten.h>
#include <emscripten/val.h>

#include <string>

// Qt's key events in a page carry no trace of the browser's KeyboardEvent.code. A listener on
// the window, in the capture phase, sees each keyboard event before Qt's own on the canvas, which
// turns it into a QKeyEvent within the same dispatch; it keeps the event's code and key for the
// field to read, and forgets them once the event has passed.

// clang-format off
EM_JS(void, avstand_capture_keys, (), {
    if (Module.avstandKeys)
        return;
    const keys = { last: null, map: null };
    Module.avstandKeys = keys;
    const keep = (e) => {
        keys.last = {
            code: e.code || "",
            key: e.key || "",
            shift: e.shiftKey,
            chord: e.ctrlKey || e.altKey || e.metaKey ||
                   (e.getModifierState ? e.getModifierState("AltGraph") : false),
        };
    };
    const forget = () => { keys.last = null; };
    for (const type of ["keydown", "keyup"]) {
        window.addEventListener(type, keep, true);
        window.addEventListener(type, forget, false);
    }
    // Where the browser tells the active layout (Chromium, in a secure context), its unshifted
    // characters settle which layout's keycaps a shifted character belongs to.
    const readMap = () => {
        if (navigator.keyboard && navigator.keyboard.getLayoutMap)
            navigator.keyboard.getLayoutMap().then((m) => { keys.map = m; }, () => {});
    };
    readMap();
    window.addEventListener("focus", readMap);
});
// clang-format on

namespace {

WebKeyLayout& Layout() {
    static WebKeyLayout layout;
    return layout;
}

QString Text(const emscripten::val& v) {
    return v.isString() ? QString::fromStdString(v.as<std::string>()) : QString();
}

// The browser event behind the key event being handled; an empty code when there is none.
WebKeyPress CurrentPress() {
    avstand_capture_keys();
    WebKeyPress press;
    const emscripten::val keys = emscripten::val::module_property("avstandKeys");
    const emscripten::val last = keys["last"];
    if (last.isNull() || last.isUndefined())
        return press;
    press.code = Text(last["code"]);
    press.key = Text(last["key"]);
    press.shift = last["shift"].as<bool>();
    press.chord = last["chord"].as<bool>();
    const emscripten::val map = keys["map"];
    if (!map.isNull() && !map.isUndefined())
        press.mapLevel0 = Text(map.call<emscripten::val>("get", last["code"]));
    return press;
}

} // namespace

void WebCaptureKeys() {
    avstand_capture_keys();
}

// Each press reads the layout afresh.
void KeyLayoutMayHaveChanged() {}

quint32 KeyPhysicalCode(const QKeyEvent&) {
    return WebCodeToXkb(CurrentPress().code);
}

LayoutChars KeyLayoutChars(const QKeyEvent&) {
    return Layout().Press(CurrentPress());
}
