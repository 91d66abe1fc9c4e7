// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a widget test binary inside one QApplication on Qt's offscreen platform, as the program
// runs its window inside one. With AVSTAND_TEST_APP_LAYER the application is set up by the
// program's own application layer (title, font, icon); without it the controls get the window's
// font straight from the font file.

#include "calc/fp_env.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>

#ifdef AVSTAND_TEST_APP_LAYER
#include "ui/window/app.h"
#endif

int main(int argc, char** argv) {
    // Test discovery runs the binary outside CTest's environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --dpi=N runs the tests on an offscreen screen of N dots per inch (96 unless given), as a
    // desktop set to 125 % (120) or 150 % (144) has.
    const QByteArray dpiOption("--dpi=");
    QTemporaryFile screenConfig;
    int dpi = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith(dpiOption))
            continue;
        dpi = arg.mid(dpiOption.size()).toInt();
        const QJsonObject screen{{"name", "offscreen"},  {"x", 0},         {"y", 0},
                                 {"width", 1920},        {"height", 1200}, {"logicalDpi", dpi},
                                 {"logicalBaseDpi", 96}, {"dpr", 1.0}};
        const QJsonObject config{{"screens", QJsonArray{screen}}};
        if (dpi <= 0 || !screenConfig.open() ||
            screenConfig.write(QJsonDocument(config).toJson()) < 0 || !screenConfig.flush()) {
            std::fprintf(stderr, "error: cannot set up a screen for %s\n", arg.constData());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig.fileName().toLocal8Bit());
    }
    calc::InitFloatingPoint();
    testing::InitGoogleTest(&argc, argv);
#ifdef AVSTAND_TEST_APP_LAYER
    app::BeforeApplication();
#endif
    QApplication application(argc, argv);
    // Tests that expect another resolution must not pass on the usual one.
    if (dpi > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int got = qRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
        if (got != dpi) {
            std::fprintf(stderr, "error: the screen has %d dpi, not the %d asked for\n", got, dpi);
            return 1;
        }
    }
    // The pixel tests are measured in Tahoma: in another font they would check another layout.
    const QString tahoma = QStringLiteral("Tahoma");
#ifdef AVSTAND_TEST_APP_LAYER
    app::InitApplication(application);
    if (app::WindowFontFamily().compare(tahoma, Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "error: no Tahoma for the window (fonts-wine installs it)\n");
        return 1;
    }
#else
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(AVSTAND_TEST_FONT));
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(tahoma)) {
        std::fprintf(stderr, "error: %s not loaded (fonts-wine installs it)\n", AVSTAND_TEST_FONT);
        return 1;
    }
    QApplication::setFont(QFont(tahoma, 8));
#endif
    return RUN_ALL_TESTS();
}
