// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QObject;
class QAccessibleInterface;
class QWidget;

// Accessible interfaces for the two numeric controls, so that a screen reader can read and follow
// the entry fields and result labels. InstallNumAccessibility() registers the factory; call it
// once, after the QApplication exists.
void InstallNumAccessibility();

// The factory itself, for tests.
QAccessibleInterface* NumAccessibleFactory(const QString& className, QObject* object);

// Whether iface is a text a control draws beside its own (a field's caption or unit, a group's
// title), told to readers as a label of its own for reviewing the screen. Where the control's
// own name already says it (a web page's mirror), it is left out.
bool IsDrawnText(QAccessibleInterface* iface);

// Leaves a widget that only decorates another's text out of the accessible tree (its parent must
// be a group box): what it adds is told in the name of the control it decorates.
void HideFromAssistiveTools(QWidget* decoration);
