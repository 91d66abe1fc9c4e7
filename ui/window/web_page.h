// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program in a web page: what the page around the canvas learns from it.

class QWidget;

namespace web {

// Before the application object exists: the page's input, not Qt's, serves touch keyboards.
void BeforeApplication();

// Before the window shows: keyboard events are watched from the first, the page is titled with
// the window's caption, and the page is told when the application quits (Avslutt, or the window
// closed), because a page cannot end a program: the window is hidden and the page shows that it
// has ended. The page is also told which entry field has the focus (an "avstand-field" event
// with its box), to keep an input element over it for a touch screen's keyboard, whose text it
// hands back to Module.avstandFieldTyped and Module.avstandFieldKey. The page calls
// Module.avstandScaleChanged when its zoom changes, and the windows are drawn anew.
void StartInPage(QWidget& window);

} // namespace web
