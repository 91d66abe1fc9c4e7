// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's accessible tree as a web page mirrors it: each object a screen reader is told
// of on the desktop, with the ARIA role that stands for its role, its name, text and states, and
// where it lies. Built from the same QAccessibleInterfaces that AT-SPI reads, free of the page so
// that tests compare it with the desktop's tree.

#include <QAccessible>
#include <QRect>
#include <QString>

#include <vector>

struct MirrorNode {
    QAccessible::Id id = 0;
    QString role; // an ARIA role; empty for a plain container or text
    QString name, text, description;
    QRect rect; // in the screen's coordinates, which a page's are
    std::vector<MirrorNode> children;
};

// The ARIA role for a Qt role; empty where a plain element serves.
QString AriaRole(QAccessible::Role role);

// The visible tree under iface (the application's: its visible windows), leaving out what shows
// nothing to a reader (an unnamed icon). focusedId is set to the focused object's id, or 0.
MirrorNode BuildMirror(QAccessibleInterface* iface, QAccessible::Id* focusedId);
