// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application layer: title and error text rules, the guard, font, icon and version.

#include "calc/math_error.h"
#include "tests/support/qt_test_support.h"
#include "ui/controls/numtext.h"
#include "ui/window/app.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks the application layer in two ways. The text rules run as parameterized tests, whose
// structs pair a UTF-8 input with the expected output and are converted to QString only at the
// comparison. The guard runs in a fixture that swaps in its own error reporter, so each test can
// read back what a failing handler produced. The remaining tests look at process-wide state such
// as title, version, fonts and icon, which has to be set up before they run.
struct TitleCase {
    const char* path;
    const char* title;
};

// Readable case names in test listings (CTest takes them over).
void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class TitleRule : public testing::TestWithParam<TitleCase> {};

// The first letter keeps its case and only the rest is lowered: "CALC.V2.EXE" is cut to "CALC" and
// becomes "Calc", while "aVSTAND" gives "avstand", not "Avstand".
TEST_P(TitleRule, CutAtFirstDotRestLowerCase) {
    EXPECT_EQ(app::TitleFromExecutable(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleRule,
                         testing::Values(TitleCase{"A.B.EXE", "A"},
                                         TitleCase{"CALC.V2.EXE", "Calc"},
                                         TitleCase{"/usr/local/bin/avstand", "avstand"},
                                         // The folder plays no part, dots in it included.
                                         TitleCase{"/opt/v1.2/AVSTAND.EXE", "Avstand"},
                                         TitleCase{"aVSTAND", "avstand"},
                                         TitleCase{"Avstand", "Avstand"}, TitleCase{"x", "x"},
                                         TitleCase{"ÆØÅ.EXE", "Æøå"},
                                         // Nothing before the first dot leaves nothing.
                                         TitleCase{"/tmp/.hidden", ""}));

struct DotCase {
    const char* message;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup; without it a case would be listed as the raw
// bytes of its two pointers.
void PrintTo(const DotCase& c, std::ostream* os) {
    *os << '"' << c.message << '"';
}

class DotRule : public testing::TestWithParam<DotCase> {};

// Only the last character decides. "Done." ends in the dot itself (2E) and ")" (29) and "!" (21)
// lie below it, so those stay as they are; "ø" (F8) lies above and gets a dot. An empty message
// stays empty.
TEST_P(DotRule, AppendedAfterCharactersAboveDot) {
    EXPECT_EQ(app::ErrorBoxText(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DotRule,
    testing::Values(DotCase{"Floating point division by zero", "Floating point division by zero."},
                    DotCase{"Invalid floating point operation",
                            "Invalid floating point operation."},
                    DotCase{"Floating point overflow", "Floating point overflow."}, DotCase{"", ""},
                    DotCase{"Done.", "Done."}, DotCase{"(see log)", "(see log)"},
                    DotCase{"Stop!", "Stop!"},
                    // "-" (2D) is below "." (2E), "/" (2F) and "0" (30) above it.
                    DotCase{"a-", "a-"}, DotCase{"a/", "a/."}, DotCase{"error 0", "error 0."},
                    DotCase{"tråd ø", "tråd ø."}));

// A page hints its text fully only where a CSS pixel is a screen pixel: a laptop at 125 %, a
// Mac, a phone's fitted page and a page zoomed out get the outline's own advances.
TEST(PageHinting, FullOnlyAtOne) {
    EXPECT_EQ(app::PageHinting(1.0), QFont::PreferFullHinting);
    for (const qreal ratio : {1.25, 1.5, 1.75, 2.0, 2.349, 3.0, 0.8})
        EXPECT_EQ(app::PageHinting(ratio), QFont::PreferNoHinting) << ratio;
}

// Records what the guard reports instead of showing a box.
class Guard : public testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetErrorReporter([this](const QString& caption, const QString& text) {
            reports_.push_back({caption, text});
        });
    }
    // The reporter set in SetUp captures this, so it must be gone before the fixture is destroyed,
    // or a later report would write through a dangling pointer.
    void TearDown() override { app::SetErrorReporter(previous_); }

    struct Report {
        QString caption, text;
    };
    // In the order reported; GoogleTest builds a new fixture for each test, so it starts empty.
    std::vector<Report> reports_;

private:
    app::ErrorReporter previous_;
};

TEST_F(Guard, SuccessReportsNothing) {
    bool ran = false;
    EXPECT_TRUE(app::RunGuarded([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(Guard, EachArithmeticFailureIsReportedWithTitleAndDot) {
    EXPECT_FALSE(app::RunGuarded([] { throw calc::EZeroDivide(); }));
    EXPECT_FALSE(app::RunGuarded([] { throw calc::EInvalidOp(); }));
    EXPECT_FALSE(app::RunGuarded([] { throw calc::EOverflow(); }));
    // An ASSERT, because the indexing below would run past the end if a report were missing.
    ASSERT_EQ(reports_.size(), 3u);
    EXPECT_EQ(reports_[0].text, QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(reports_[1].text, QStringLiteral("Invalid floating point operation."));
    EXPECT_EQ(reports_[2].text, QStringLiteral("Floating point overflow."));
    for (const Report& r : reports_) {
        EXPECT_EQ(r.caption, app::ApplicationTitle());
    }
}

TEST_F(Guard, HandlerIsAbandonedAtTheFailure) {
    int steps = 0;
    app::RunGuarded([&] {
        ++steps;
        throw calc::EOverflow();
    });
    // Still 1 after the call returns: the guard does not run a failed handler a second time.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(Guard, OtherExceptionsDoNotReachTheEventLoop) {
    EXPECT_FALSE(app::RunGuarded([] { throw std::length_error("too long"); }));
    ASSERT_EQ(reports_.size(), 1u);
    // The text of what() goes through the same dot rule: "g" sorts above ".", so one is added.
    EXPECT_EQ(reports_[0].text, QStringLiteral("too long."));
}

// Without the reader's C locale the program stops before any window, saying why.
TEST(Application, StartsOnlyWithTheCLocale) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app::CheckNumberLocale(static_cast<NumCLocale>(nullptr)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("C locale"), std::string::npos);

    // GetCapturedStderr ended the first capture, so the silent success case needs its own.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app::CheckNumberLocale(NumTextCLocale()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Application, TitleComesFromTheExecutable) {
    EXPECT_EQ(app::ApplicationTitle(),
              app::TitleFromExecutable(QCoreApplication::applicationFilePath()));
    // Ties the test to the name of its binary: renaming the executable fails here.
    EXPECT_EQ(app::ApplicationTitle(), QStringLiteral("window_test"));
}

TEST(Application, Version) {
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
}

TEST(Application, WindowFontIsTahomaElevenPixelsTheApplicationsTheDesktops) {
    const QFontInfo info(app::WindowFont(8));
    // fonts-wine is installed with the project's packages, so Tahoma is always at hand here.
    EXPECT_EQ(info.family(), QStringLiteral("Tahoma"));
    // The sizes match points at 96 dpi: 8 * 96 / 72 = 10.67 rounds to 11, 10 gives 13.33 and so
    // 13, and 6 gives exactly 8.
    EXPECT_EQ(info.pixelSize(), 11);
    EXPECT_EQ(QFontInfo(app::WindowFont(10)).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(app::WindowFont(6)).pixelSize(), 8);
    // The window sets its own font; the application's, which message boxes use, is left alone.
    EXPECT_EQ(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

// Pixel for pixel, so that a channel out of order or a row out of place shows; the two are the
// same size.
int DifferingPixels(const QImage& got, const QImage& want) {
    int differ = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            differ += got.pixel(x, y) != want.pixel(x, y);
        }
    }
    return differ;
}

TEST(Application, IconIsThe48x48PaletteImageItsPixelsDecodedAtBuildTime) {
    // The build's 256-colour PNG, which the installed packages carry too.
    const QImage png(QStringLiteral(AVSTAND_ICON_PNG));
    ASSERT_EQ(png.size(), QSize(48, 48));
    EXPECT_EQ(png.format(), QImage::Format_Indexed8);
    EXPECT_LE(png.colorCount(), 256);
    const QImage icon = app::WindowIcon().pixmap(48, 48).toImage();
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(DifferingPixels(icon.convertToFormat(QImage::Format_ARGB32),
                              png.convertToFormat(QImage::Format_ARGB32)),
              0);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST(Application, GroupBoxFrameIsInQtsPixmapCacheBeforeTheFirstPaint) {
    const QString file =
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    // Qt's own picture, read by Qt's PNG reader as the style would.
    const QImage own(file);
    ASSERT_FALSE(own.isNull());
    const QPixmap prefilled = app::PrefillStyleCache();
    ASSERT_FALSE(prefilled.isNull()) << "not the Fusion style, or not Qt's file of the build";
    // Fusion's loading of the file finds the prefilled pixmap itself: the key is Qt's.
    EXPECT_EQ(QPixmap(file).cacheKey(), prefilled.cacheKey());
    // In the format a loaded pixmap has, pixel for pixel: the frame looks as it did.
    const QImage want = QPixmap::fromImage(own).toImage();
    const QImage got = prefilled.toImage();
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.format(), want.format());
    EXPECT_EQ(DifferingPixels(got, want), 0);
}

} // namespace
