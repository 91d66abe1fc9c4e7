// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application layer around the main window: its title, its font, the reporting of
// arithmetic failures, window placement.

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "ui/controls/numtext.h"
#include "ui/window/form_scale.h"

#include <functional>

class QApplication;
class QWidget;

namespace app {

// The application title for an executable: its file name without the folder, cut at the first
// ".", every character after the first in lower case ("/x/CALC.V2.EXE" gives "Calc").
QString TitleFromExecutable(const QString& path);

// The error box text for a failure's message: a "." is appended unless the message is empty or
// its last character's code is at most that of "." (so "...zero" gets one, "...)" does not).
QString ErrorBoxText(const QString& message);

// The title that captions the error boxes, and nothing else.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The window's font at a size in points: 8 for the window, 10 for the red note, 6 for the raised
// "2". Its pixels per em are Windows' for that size at the form's resolution (11, 13 and 8 at
// 96 dpi), whatever Qt's own scaling: Qt rounds point sizes otherwise.
QFont WindowFont(int points, const FormScale& scale = {});
// How a page hints the window's font at a device pixel ratio: fully where one CSS pixel is one
// screen pixel, as Windows draws small text; elsewhere not at all, so that every glyph stands
// where its outline's design advance puts it at the drawn size. Hinted advances are whole CSS
// pixels at 11 pixels per em, which the ratio then spreads over the screen's pixels unevenly:
// words come apart and spaces shrink.
QFont::HintingPreference PageHinting(qreal ratio);
// The same for the ratio the screen has now.
QFont::HintingPreference PageHinting();
// The family used for every text: "Tahoma" when the system has it, else the copy Debian's
// fonts-wine installs, else the default sans-serif. Loads the font file on first use.
QString WindowFontFamily();

// How a failure is shown. The default shows the modal critical message box; tests replace it.
using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;
// Installs reporter (an empty one restores the default) and returns the one it replaces.
ErrorReporter SetErrorReporter(ErrorReporter reporter);
// The default reporter: releases a mouse grab, then shows a modal critical box with one OK
// button, owned by the active window.
void ShowErrorBox(const QString& caption, const QString& text);

// Runs handler, the way Qt must call every handler of the window: a failure that leaves it is
// reported (caption the application title, text by the "." rule) and goes no further, because an
// exception thrown through Qt's event loop is undefined behaviour. Returns false when it failed.
bool RunGuarded(const std::function<void()>& handler);

// Checks, before anything else runs, that the entry fields can read numbers: cLocale is the C
// locale the value reader converts in (NumTextCLocale). When it is missing this writes why to
// standard error and returns false, and the program exits with code 1.
bool CheckNumberLocale(NumCLocale cLocale);

// Before the QApplication is made: Qt's own scaling is turned off, because the window scales
// itself to the screen's resolution (form_scale.h) and Qt's would round its fonts to whole
// logical pixels, 12.5 device pixels for 13 at 125 %. A QT_ENABLE_HIGHDPI_SCALING set in the
// environment is kept. Nothing in a page, where the browser's zoom scales the window.
void BeforeApplication();

// The window's icon, 48 x 48 in at most 256 colours, from the pixels the build decoded; null if
// they are missing.
QIcon WindowIcon();

// Under Qt's Fusion style: puts Qt's picture of a group box's frame, decoded at build time, into
// Qt's pixmap cache under the key Qt's own loading of the file gives it, so that the first paint
// of a group box reads no PNG (in a page, libpng, zlib and the image plugins' lookup are first-use
// code before the first frame). Returns the pixmap put there, null when nothing was: another
// style, or a Qt whose file is not the one decoded.
QPixmap PrefillStyleCache();

// Sets what the application carries: title (from the executable), version and icon, and fills
// the style's cache (PrefillStyleCache). The application font stays the desktop's.
void InitApplication(QApplication& application);

// Shows window with its frame centred on the screen's work area: placed as if the frame were the
// client, then moved once the window manager has framed it (unless it was moved meanwhile). On
// Wayland the compositor places it.
void ShowCentred(QWidget& window);

} // namespace app
