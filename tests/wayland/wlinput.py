# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A keyboard and a mouse for a wlroots compositor (sway), spoken straight over the Wayland
socket: a virtual keyboard (zwp_virtual_keyboard_v1) that carries a real layout's keymap and
sends physical key codes, as a keyboard on that layout would, and a virtual pointer
(zwlr_virtual_pointer_v1).

Both live as long as the connection, so the compositor's seat keeps its keyboard and pointer
between actions and no key is lost while a client is still asking for its keyboard."""

import array
import ctypes
import os
import socket
import struct
import time

# Linux input event codes (linux/input-event-codes.h).
KEY = {
    "Escape": 1, "1": 2, "2": 3, "3": 4, "4": 5, "5": 6, "6": 7, "7": 8, "8": 9, "9": 10,
    "0": 11, "minus": 12, "equal": 13, "BackSpace": 14, "Tab": 15, "bracketright": 27,
    "Return": 28, "Shift_L": 42, "comma": 51, "period": 52, "slash": 53, "space": 57,
    "Home": 102, "End": 107, "Delete": 111,
}
BTN_LEFT = 0x110
SHIFT_MASK = 1  # "Shift" is the first modifier of every xkeyboard-config keymap


def keymap_text(layout):
    """The keymap xkbcommon compiles for a pc105 keyboard with layout, as text."""
    xkb = ctypes.CDLL("libxkbcommon.so.0")
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    xkb.xkb_keymap_get_as_string.restype = ctypes.c_void_p
    xkb.xkb_keymap_get_as_string.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xkb.xkb_keymap_unref.argtypes = [ctypes.c_void_p]
    xkb.xkb_context_unref.argtypes = [ctypes.c_void_p]
    libc = ctypes.CDLL(None)
    libc.free.argtypes = [ctypes.c_void_p]

    class Names(ctypes.Structure):
        _fields_ = [(f, ctypes.c_char_p) for f in ("rules", "model", "layout", "variant",
                                                   "options")]

    ctx = xkb.xkb_context_new(0)
    names = Names(b"evdev", b"pc105", layout.encode(), None, None)
    keymap = xkb.xkb_keymap_new_from_names(ctx, ctypes.byref(names), 0)
    if not keymap:
        raise RuntimeError(f"xkbcommon cannot compile the layout {layout!r}")
    raw = xkb.xkb_keymap_get_as_string(keymap, 1)
    text = ctypes.string_at(raw)
    libc.free(raw)
    xkb.xkb_keymap_unref(keymap)
    xkb.xkb_context_unref(ctx)
    return text


def _string(s):
    b = s.encode() + b"\0"
    return struct.pack("<I", len(b)) + b + b"\0" * (-len(b) % 4)


def _now():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


class Input:
    def __init__(self, socket_path, layout, timeout=30.0):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(socket_path)
        self.ids = 1  # wl_display
        self.globals = {}
        self.shift = False
        self.group = 0
        registry = self._new()
        self._send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        self.registry = registry
        self.roundtrip()
        seat = self._bind("wl_seat", 1)
        keyboards = self._bind("zwp_virtual_keyboard_manager_v1", 1)
        pointers = self._bind("zwlr_virtual_pointer_manager_v1", 1)
        self.keyboard = self._new()
        self._send(keyboards, 0, struct.pack("<II", seat, self.keyboard))
        self.set_layout(layout)
        self.pointer = self._new()
        self._send(pointers, 0, struct.pack("<II", seat, self.pointer))
        self.roundtrip()

    def close(self):
        self.sock.close()

    # -- the wire --

    def _new(self):
        self.ids += 1
        return self.ids

    def _send(self, obj, opcode, payload, fds=()):
        msg = struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload
        if fds:
            self.sock.sendmsg([msg], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
        else:
            self.sock.sendall(msg)

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk, fds, _, _ = socket.recv_fds(self.sock, n - len(data), 4)
            for fd in fds:  # a seat might send a keyboard's keymap; nothing here asks for it
                os.close(fd)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            data += chunk
        return data

    def _bind(self, interface, version):
        if interface not in self.globals:
            raise RuntimeError(f"the compositor offers no {interface}")
        obj = self._new()
        self._send(self.registry, 0, struct.pack("<I", self.globals[interface]) + _string(interface)
                   + struct.pack("<II", version, obj))
        return obj

    def roundtrip(self):
        """Waits until the compositor has handled everything sent so far."""
        callback = self._new()
        self._send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            obj, size_op = struct.unpack("<II", self._read(8))
            payload = self._read((size_op >> 16) - 8)
            opcode = size_op & 0xFFFF
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack("<III", payload[:12])
                raise RuntimeError(f"Wayland error {code}: {payload[12:12 + length - 1].decode()}")
            if obj == self.registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack("<II", payload[:8])
                self.globals.setdefault(payload[8:8 + length - 1].decode(), name)
            if obj == callback and opcode == 0:  # wl_callback.done
                return

    # -- the keyboard --

    def set_layout(self, layout, group=0):
        """Gives the keyboard a layout's keymap, as plugging in another keyboard would, with
        group the active one of its comma-separated layouts."""
        text = keymap_text(layout) + b"\0"
        fd = os.memfd_create("keymap")
        try:
            os.write(fd, text)
            # zwp_virtual_keyboard_v1.keymap(format xkb_v1, fd, size)
            self._send(self.keyboard, 0, struct.pack("<II", 1, len(text)), fds=(fd,))
        finally:
            os.close(fd)
        self.group = group
        self._modifiers()
        self.roundtrip()

    def _key(self, code, pressed):
        self._send(self.keyboard, 1, struct.pack("<III", _now(), code, 1 if pressed else 0))

    def _modifiers(self):
        self._send(self.keyboard, 2, struct.pack("<IIII", SHIFT_MASK if self.shift else 0, 0, 0,
                                                  self.group))

    def key(self, *names, delay=0.02):
        """Presses and releases each key in turn; "shift+comma" holds Shift around the comma."""
        for name in names:
            shift, _, key = name.rpartition("+")
            if shift:
                self._key(KEY["Shift_L"], True)
                self.shift = True
                self._modifiers()
            self._key(KEY[key], True)
            self._key(KEY[key], False)
            if shift:
                self._key(KEY["Shift_L"], False)
                self.shift = False
                self._modifiers()
            self.roundtrip()
            time.sleep(delay)

    # -- the pointer --

    def move(self, x, y, extent):
        """Moves the pointer to x, y of the output layout, extent being its width and height."""
        # zwlr_virtual_pointer_v1.motion_absolute, then frame
        self._send(self.pointer, 1, struct.pack("<IIIII", _now(), x, y, extent[0], extent[1]))
        self._send(self.pointer, 4, b"")
        self.roundtrip()
        time.sleep(0.05)

    def click(self, x, y, extent):
        """Moves the pointer to x, y and clicks the left button there."""
        self.move(x, y, extent)
        for state in (1, 0):
            # zwlr_virtual_pointer_v1.button, then frame
            self._send(self.pointer, 2, struct.pack("<III", _now(), BTN_LEFT, state))
            self._send(self.pointer, 4, b"")
            self.roundtrip()
            time.sleep(0.05)
