// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/a11y_mirror.h"

#include "ui/controls/accessible.h"

// A role not listed here, StaticText among them, gives an empty string. Build then drops the
// object if its name, text and children are empty too, so adding a role also keeps blank objects
// of that kind in the mirror.
QString AriaRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::EditableText:
        return QStringLiteral("textbox");
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::Grouping:
        return QStringLiteral("group");
    case QAccessible::AlertMessage:
        return QStringLiteral("alertdialog");
    case QAccessible::Dialog:
        return QStringLiteral("dialog");
    default:
        return {};
    }
}

namespace {

void Build(QAccessibleInterface* iface, MirrorNode& node, QAccessible::Id* focusedId) {
    node.id = QAccessible::uniqueId(iface);
    node.role = AriaRole(iface->role());
    node.name = iface->text(QAccessible::Name);
    node.description = iface->text(QAccessible::Description);
    if (QAccessibleTextInterface* t = iface->textInterface())
        node.text = t->text(0, t->characterCount());
    else if (iface->role() == QAccessible::StaticText || iface->role() == QAccessible::Button)
        node.text = node.name;
    node.rect = iface->rect();
    if (iface->state().focused)
        *focusedId = node.id;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible || IsDrawnText(child))
            continue;
        MirrorNode c;
        Build(child, c, focusedId);
        // A picture without a name (the error box's icon) says nothing to a reader.
        if (c.role.isEmpty() && c.name.isEmpty() && c.text.isEmpty() && c.children.empty())
            continue;
        node.children.push_back(std::move(c));
    }
}

} // namespace

// The root is kept even when blank or invisible, as only children are tested; a null iface gives a
// default node with id 0.
MirrorNode BuildMirror(QAccessibleInterface* iface, QAccessible::Id* focusedId) {
    MirrorNode root;
    *focusedId = 0;
    if (iface)
        Build(iface, root, focusedId);
    return root;
}
