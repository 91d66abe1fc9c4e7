// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

// What a screen reader on UI Automation (Windows: NVDA, Narrator) is told beyond what Qt's
// provider tells of itself. Both do nothing elsewhere, and when no reader has asked for the
// program's elements.

// Has the reader speak text now, as coming from widget: a UIA notification, which readers speak
// whatever has the focus and however often the same text comes. Qt's Windows plugin raises one
// from the widget's element for an accessible value change whose value is a string.
void AnnounceToReaders(QWidget* widget, const QString& text);

// Tells the reader that box, a message box just shown, is an alert (UIA's system alert on its
// window), and has it speak the box's text, as AnnounceToReaders does.
void TellAlertOpened(QWidget* box, const QString& text);
