// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap.h"

#include <QKeyEvent>

#if defined(AVSTAND_HAVE_XKB_X11) || defined(AVSTAND_HAVE_WAYLAND)
#include "ui/keys/keymap_xkb.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

struct Lookup {
    std::unique_ptr<KeymapSource> source;
    bool chosen = false;
};

Lookup& TheLookup() {
    static Lookup l;
    return l;
}

// The Wayland keymap holds objects on Qt's display connection: they go before the application
// closes it.
void Release() {
    TheLookup() = Lookup();
}

KeymapSource* Source() {
    Lookup& l = TheLookup();
    if (!l.chosen && qGuiApp) {
        l.chosen = true;
#ifdef AVSTAND_HAVE_XKB_X11
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            l.source = NewX11Keymap();
#endif
#ifdef AVSTAND_HAVE_WAYLAND
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            l.source = NewWaylandKeymap();
#endif
        qAddPostRoutine(Release);
    }
    return l.source.get();
}

} // namespace

quint32 KeyPhysicalCode(const QKeyEvent& e) {
    return e.nativeScanCode();
}

LayoutChars KeyLayoutChars(const QKeyEvent& e) {
    LayoutChars chars;
    // Both platforms report XKB keycodes as the native scan code.
    if (e.nativeScanCode() == 0)
        return chars;
    if (KeymapSource* s = Source())
        s->Chars(e.nativeScanCode(), e.nativeModifiers(), &chars);
    return chars;
}

void KeyLayoutMayHaveChanged() {
    if (KeymapSource* s = TheLookup().source.get())
        s->Refresh();
}

#else

quint32 KeyPhysicalCode(const QKeyEvent& e) {
#if defined(Q_OS_DARWIN)
    (void)e; // macOS scan codes are no XKB keycodes
    return 0;
#else
    // Every Linux platform plugin (xcb, wayland, libinput) reports XKB keycodes here.
    return e.nativeScanCode();
#endif
}

LayoutChars KeyLayoutChars(const QKeyEvent&) {
    return {};
}

void KeyLayoutMayHaveChanged() {}

#endif
