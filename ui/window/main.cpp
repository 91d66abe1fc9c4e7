// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// avstand: spacing of a parasitic element, bandwidth resonator and wire diameter.

#include "calc/fp_env.h"
#include "ui/controls/numtext.h"
#include "ui/window/app.h"
#include "ui/window/u_frmMain.h"

#include <QApplication>

#ifdef __EMSCRIPTEN__
#include "ui/window/web_page.h"
#endif

int main(int argc, char** argv) {
    // Before anything else computes: the calculations rely on this floating-point state.
    calc::InitFloatingPoint();
    // The entry fields read numbers in the C locale; without it the program cannot work.
    if (!app::CheckNumberLocale(NumTextCLocale()))
        return 1;

    app::BeforeApplication();
#ifdef __EMSCRIPTEN__
    web::BeforeApplication();
    // In a page exec leaves main by unwinding it, and the engine's exceptions run a frame's
    // destructors on their way out: the application and the window, which live on after main,
    // are made where no unwinding reaches them.
    static int args = argc;
    QApplication& application = *new QApplication(args, argv);
    app::InitApplication(application);
    TForm1& form = *new TForm1; // runs FormCreate
#else
    QApplication application(argc, argv);
    app::InitApplication(application);
    TForm1 form; // runs FormCreate
#endif
    Form1 = &form;
#ifdef __EMSCRIPTEN__
    web::StartInPage(form);
#endif
    ShowMainWindow(form);

    // Avslutt and closing the window both end the loop with 0. In a page exec never returns: it
    // hands control to the browser, and the window made above lives on.
    const int code = QApplication::exec();
    Form1 = nullptr;
    return code;
}
