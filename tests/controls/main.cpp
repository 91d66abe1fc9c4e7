// Runs the control tests inside a QApplication on the offscreen platform, with the window's font.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    // Test discovery runs this binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (QFontDatabase::addApplicationFont(QStringLiteral(AVSTAND_TEST_FONT)) < 0)
        std::fprintf(stderr, "warning: %s not loaded; pixel tests use another font\n",
                     AVSTAND_TEST_FONT);
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    return RUN_ALL_TESTS();
}
