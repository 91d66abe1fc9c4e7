// A QApplication lives for the whole run, as in the program; the tests run inside it.

#include "app.h"
#include "calc/fp_env.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs this binary outside CTest's environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // --scale-factor=F runs the tests as on a screen scaled by F.
    const QByteArray scaleOption("--scale-factor=");
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith(scaleOption)) {
            qputenv("QT_SCALE_FACTOR", arg.mid(scaleOption.size()));
        }
    }
    calc::InitFloatingPoint();
    QApplication application(argc, argv);
    app::InitApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
