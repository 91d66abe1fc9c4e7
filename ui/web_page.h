// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program in a web page: what the page around the canvas learns from it.

class QWidget;

namespace web {

// Before the window shows: keyboard events are watched from the first, the page is titled with
// the window's caption, and the page is told when the application quits (Avslutt, or the window
// closed), because a page cannot end a program: the window is hidden and the page shows that it
// has ended.
void StartInPage(QWidget& window);

} // namespace web
