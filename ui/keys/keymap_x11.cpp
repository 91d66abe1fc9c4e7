// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap_xkb.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xkbcommon/xkbcommon-x11.h>

namespace {

// The X server's keymap, fetched on the first lookup and again after every Refresh.
class X11Keymap final : public KeymapSource {
public:
    explicit X11Keymap(xcb_connection_t* conn) : conn_(conn) {}
    ~X11Keymap() override {
        Drop();
        if (ctx_)
            xkb_context_unref(ctx_);
    }

    bool Chars(quint32 keycode, quint32 nativeState, LayoutChars* out) override {
        // State 0x2000 shifts down to group 1; the mask drops the bits above 14, and XkbKeyChars
        // wraps a group the key lacks.
        if (!Load())
            return false;
        // Core X events carry the layout group in bits 13 and 14 of their state.
        *out = XkbKeyChars(map_, keycode, (nativeState >> 13) & 3u);
        return true;
    }

    void Refresh() override { Drop(); }

private:
    // Clearing tried_ along with the map lets the next Load ask the server again, even after a
    // failed attempt. The context stays for reuse.
    void Drop() {
        if (map_)
            xkb_keymap_unref(map_);
        map_ = nullptr;
        tried_ = false;
    }
    bool Load() {
        if (map_ || tried_)
            return map_ != nullptr;
        // Set before the first step that can fail, so a failure is remembered: until Refresh,
        // Chars returns false without asking the server again.
        tried_ = true;
        // xkbcommon needs the XKB extension set up on this connection before the device and keymap
        // calls below.
        if (!xkb_x11_setup_xkb_extension(
                conn_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
            return false;
        if (!ctx_)
            ctx_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        // The id is -1 on failure, hence the signed type and the check below.
        const int32_t device = xkb_x11_get_core_keyboard_device_id(conn_);
        if (!ctx_ || device < 0)
            return false;
        map_ = xkb_x11_keymap_new_from_device(ctx_, conn_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        return map_ != nullptr;
    }

    // Borrowed from Qt, which owns the connection; never closed here.
    xcb_connection_t* conn_;
    xkb_context* ctx_ = nullptr;
    xkb_keymap* map_ = nullptr;
    bool tried_ = false;
};

} // namespace

std::unique_ptr<KeymapSource> NewX11Keymap() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn)
        return nullptr;
    return std::make_unique<X11Keymap>(conn);
}
