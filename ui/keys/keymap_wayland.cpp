// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys/keymap_xkb.h"

#include <QGuiApplication>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/qguiapplication_platform.h>
#else
#include <qpa/qplatformnativeinterface.h>
#endif

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

wl_display* QtWaylandDisplay() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("wayland"))
        return nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto* wl = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wl ? wl->display() : nullptr;
#else
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
#endif
}

// Qt's Wayland plugin keeps the keymap to itself, so this binds the seat's keyboard a second
// time on Qt's connection and compiles the keymap the compositor sends to it. Its objects live
// on an event queue of their own, which Qt's reading of the connection fills and which is
// dispatched here, on the GUI thread, when a key is looked up; Qt's own queue is left alone.
class WaylandKeymap final : public KeymapSource {
public:
    explicit WaylandKeymap(wl_display* display) : display_(display) {}
    ~WaylandKeymap() override {
        DropKeyboard();
        if (seat_) {
            if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
                wl_seat_release(seat_);
            else
                wl_seat_destroy(seat_);
        }
        if (registry_)
            wl_registry_destroy(registry_);
        if (wrapper_)
            wl_proxy_wrapper_destroy(wrapper_);
        if (queue_)
            wl_event_queue_destroy(queue_);
        if (ctx_)
            xkb_context_unref(ctx_);
    }

    bool Chars(quint32 keycode, quint32, LayoutChars* out) override {
        if (!Start())
            return false;
        // Events that arrived before the key's own are already sorted into the queue.
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
            return false;
        if (!map_)
            return false;
        *out = XkbKeyChars(map_, keycode, group_);
        return true;
    }

private:
    // Binds the seat and waits for its keymap: a few round trips, once.
    bool Start() {
        if (started_)
            return queue_ != nullptr;
        started_ = true;
        ctx_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        queue_ = wl_display_create_queue(display_);
        wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
        if (!ctx_ || !queue_ || !wrapper_)
            return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
        registry_ = wl_display_get_registry(wrapper_);
        if (!registry_)
            return false;
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        // Globals, then the seat's capabilities, then the keyboard's keymap.
        for (int i = 0; i < 3; ++i)
            if (wl_display_roundtrip_queue(display_, queue_) < 0)
                return false;
        return true;
    }

    void DropKeyboard() {
        if (keyboard_) {
            if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
                wl_keyboard_release(keyboard_);
            else
                wl_keyboard_destroy(keyboard_);
        }
        keyboard_ = nullptr;
        SetKeymap(nullptr);
    }

    void SetKeymap(xkb_keymap* map) {
        if (map_)
            xkb_keymap_unref(map_);
        map_ = map;
        group_ = 0;
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
        auto* self = static_cast<WaylandKeymap*>(data);
        if (self->seat_ || std::strcmp(interface, wl_seat_interface.name) != 0)
            return;
        self->seat_ = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
        wl_seat_add_listener(self->seat_, &kSeatListener, self);
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}

    static void Capabilities(void* data, wl_seat* seat, uint32_t caps) {
        auto* self = static_cast<WaylandKeymap*>(data);
        const bool has = caps & WL_SEAT_CAPABILITY_KEYBOARD;
        if (has && !self->keyboard_) {
            self->keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(self->keyboard_, &kKeyboardListener, self);
        } else if (!has && self->keyboard_) {
            self->DropKeyboard();
        }
    }
    static void SeatName(void*, wl_seat*, const char*) {}

    static void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        auto* self = static_cast<WaylandKeymap*>(data);
        xkb_keymap* map = nullptr;
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            // Private: from version 7 on the compositor may hand out a read-only shared map.
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                const auto* chars = static_cast<const char*>(text);
                map = xkb_keymap_new_from_buffer(self->ctx_, chars, strnlen(chars, size),
                                                 XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
                munmap(text, size);
            }
        }
        close(fd);
        self->SetKeymap(map);
    }
    static void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t group) {
        // The effective layout, as the compositor's keyboard state has it.
        static_cast<WaylandKeymap*>(data)->group_ = group;
    }
    static void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

    static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};
    static constexpr wl_seat_listener kSeatListener = {Capabilities, SeatName};
    static constexpr wl_keyboard_listener kKeyboardListener = {Keymap, Enter,     Leave,
                                                               Key,    Modifiers, RepeatInfo};

    wl_display* display_;
    wl_event_queue* queue_ = nullptr;
    wl_display* wrapper_ = nullptr; // the display with our queue, so new objects land in it
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    xkb_context* ctx_ = nullptr;
    xkb_keymap* map_ = nullptr;
    uint32_t group_ = 0;
    bool started_ = false;
};

} // namespace

std::unique_ptr<KeymapSource> NewWaylandKeymap() {
    wl_display* display = QtWaylandDisplay();
    if (!display)
        return nullptr;
    return std::make_unique<WaylandKeymap>(display);
}
