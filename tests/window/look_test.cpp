// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a person sees of the window, from the pixels of a grab: the colours of the note, the
// boxes, the labels and the texts; the contrast of every text under light, dark and high-contrast
// desktop palettes; and, at any scale factor, that no caption, unit or value is cut.

#include "tests/support/qt_test_support.h"
#include "ui/controls/numframe.h"
#include "ui/window/app.h"
#include "ui/window/u_frmMain.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// WCAG 2 relative luminance and contrast ratio.
double Luminance(QRgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Antialiased text seldom covers a pixel whole: the core of a stroke comes within a few steps of
// the text colour.
constexpr int kInkTolerance = 8;

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kInkTolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= kInkTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kInkTolerance;
}

std::string Hex(QRgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return buf;
}

// A grab of the window in device pixels, addressed in the window's logical pixels.
class Shot {
public:
    explicit Shot(QWidget& window) : window_(window) {
        image_ = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        dpr_ = image_.devicePixelRatio();
    }

    // Device pixels of a widget's rectangle (in the widget's own coordinates).
    QRect DeviceRect(const QWidget* w, const QRect& r) const {
        const QPoint at = w->mapTo(&window_, r.topLeft());
        const QRect logical(at, r.size());
        return QRect(QPoint(int(std::lround(logical.left() * dpr_)),
                            int(std::lround(logical.top() * dpr_))),
                     QPoint(int(std::lround((logical.right() + 1) * dpr_)) - 1,
                            int(std::lround((logical.bottom() + 1) * dpr_)) - 1))
            .intersected(image_.rect());
    }

    QRgb Pixel(int x, int y) const { return image_.pixel(x, y) & 0xffffff; }

    // The most frequent colour of a region: the background a text is drawn on.
    QRgb Background(const QRect& r) const {
        std::map<QRgb, int> count;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                ++count[Pixel(x, y)];
            }
        }
        return std::max_element(count.begin(), count.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }

    // The pixel of the region that stands out most from its background: the core of the text.
    QRgb Ink(const QRect& r, QRgb background) const {
        QRgb best = background;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (Contrast(Pixel(x, y), background) > Contrast(best, background)) {
                    best = Pixel(x, y);
                }
            }
        }
        return best;
    }

    // Pixels within kInkTolerance of colour.
    int Count(const QRect& r, QRgb colour) const {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                n += Near(Pixel(x, y), colour);
            }
        }
        return n;
    }

    // True when a column (or row) of the region holds a pixel other than background; given a
    // bare grab of the same window without the text, other than that grab's pixel there.
    bool ColumnInked(const QRect& r, int x, QRgb background, const Shot* bare = nullptr) const {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (Pixel(x, y) != (bare ? bare->Pixel(x, y) : background)) {
                return true;
            }
        }
        return false;
    }
    bool RowInked(const QRect& r, int y, QRgb background, const Shot* bare = nullptr) const {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (Pixel(x, y) != (bare ? bare->Pixel(x, y) : background)) {
                return true;
            }
        }
        return false;
    }

    const QImage& Image() const { return image_; }

private:
    QWidget& window_;
    QImage image_;
    double dpr_ = 1;
};

// A text of the window and the rectangle (in its widget) it is drawn in.
struct TextArea {
    std::string what;
    const QWidget* widget;
    QRect rect;
};

// Left of the box, which a control that grew for its caption has moved away from its left edge.
QRect CaptionRect(const QWidget* w, const QRect& box) {
    return QRect(0, 0, box.left() - 5, w->height());
}

QRect UnitRect(const QWidget* w, const QRect& box) {
    const int x = box.right() + 1 + 7;
    return QRect(x, 0, w->width() - x, w->height());
}

QRect GroupTitleRect(const QGroupBox* group) {
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Qt::AlignLeft;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel,
                                          group);
}

// The note's label reaches 4 px into nlAvstand below it (79 px from 19 down, the label at 94);
// the part above it is the note's own.
QRect NoteRect(const TForm1& f) {
    const QRect r = f.Label2->rect();
    return r.adjusted(0, 0, 0, -std::max(0, f.Label2->geometry().bottom() + 1 - f.nlAvstand->y()));
}

std::vector<TNumIO2*> Fields(TForm1& f) {
    return {f.nioFreq, f.nioDia, f.nioZ0, f.nioF1, f.nioF2, f.nioKvadrat};
}

std::vector<TNumLab*> Labels(TForm1& f) {
    return {f.nlAvstand, f.NumLab1, f.nlAvstand2, f.nlDiam};
}

std::string Name(const QWidget* w) {
    return w->objectName().toStdString();
}

// Every text of the window: group titles, captions, units, values, the note, the raised "2"
// and the buttons.
std::vector<TextArea> TextAreas(TForm1& f) {
    std::vector<TextArea> areas;
    for (QGroupBox* g : {f.GroupBox1, f.GroupBox2, f.GroupBox3}) {
        areas.push_back({Name(g) + " title", g, GroupTitleRect(g)});
    }
    for (TNumIO2* w : Fields(f)) {
        areas.push_back({Name(w) + " caption", w, CaptionRect(w, w->BoxRect())});
        areas.push_back({Name(w) + " unit", w, UnitRect(w, w->BoxRect())});
        areas.push_back({Name(w) + " value", w, FrameInner(w->BoxRect())});
    }
    for (TNumLab* w : Labels(f)) {
        areas.push_back({Name(w) + " caption", w, CaptionRect(w, w->BoxRect())});
        if (!w->RightText().isEmpty()) {
            areas.push_back({Name(w) + " unit", w, UnitRect(w, w->BoxRect())});
        }
        areas.push_back({Name(w) + " value", w, FrameInner(w->BoxRect())});
    }
    areas.push_back({"Label2 note", f.Label2, NoteRect(f)});
    areas.push_back({"Label1 raised 2", f.Label1, f.Label1->rect()});
    for (QPushButton* b : {f.Button1, f.Button2, f.Button3, f.Button4}) {
        areas.push_back({Name(b) + " text", b, b->rect().adjusted(4, 4, -4, -4)});
    }
    return areas;
}

class Look : public testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetErrorReporter([](const QString&, const QString&) {});
        form_ = std::make_unique<TForm1>();
        Form1 = form_.get();
        ShowMainWindow(*form_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void TearDown() override {
        Form1 = nullptr;
        form_.reset();
        app::SetErrorReporter(previous_);
    }

    TForm1& f() { return *form_; }

private:
    std::unique_ptr<TForm1> form_;
    app::ErrorReporter previous_;
};

// Colours as Shot gives them: red, green and blue, no alpha.
constexpr QRgb kRed = 0xff0000;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kPaleYellow = 0xf0ff88;

// Under the default palette: the given colours, as drawn.
TEST_F(Look, NoteIsRed) {
    const Shot shot(f());
    const QRect note = shot.DeviceRect(f().Label2, NoteRect(f()));
    const QRgb face = shot.Background(note);
    EXPECT_PRED2(Near, shot.Ink(note, face), kRed) << Hex(shot.Ink(note, face));
    // Red through and through: no pixel is darker than the red or greyer than a blend of red and
    // the face.
    for (int y = note.top(); y <= note.bottom(); ++y) {
        for (int x = note.left(); x <= note.right(); ++x) {
            const QRgb c = shot.Pixel(x, y);
            ASSERT_GE(qRed(c), qGreen(c)) << x << "," << y << " " << Hex(c);
            ASSERT_LE(std::abs(qGreen(c) - qBlue(c)), 2) << x << "," << y << " " << Hex(c);
        }
    }
    EXPECT_GT(shot.Count(note, kRed), 200);
}

TEST_F(Look, EntryBoxesWhiteWithBlackTextAndPaleYellowWithRedOutOfRange) {
    for (TNumIO2* field : Fields(f())) {
        SCOPED_TRACE(Name(field));
        {
            const Shot shot(f());
            const QRect inner = shot.DeviceRect(field, FrameInner(field->BoxRect()));
            EXPECT_EQ(shot.Background(inner), kWhite);
            EXPECT_PRED2(Near, shot.Ink(inner, kWhite), kBlack);
        }
        const QString text = field->Text();
        field->SetText(QStringLiteral("2000"));
        {
            const Shot shot(f());
            const QRect inner = shot.DeviceRect(field, FrameInner(field->BoxRect()));
            EXPECT_EQ(shot.Background(inner), kPaleYellow) << Hex(shot.Background(inner));
            EXPECT_PRED2(Near, shot.Ink(inner, kPaleYellow), kRed)
                << Hex(shot.Ink(inner, kPaleYellow));
        }
        field->SetText(text);
    }
}

// The face a control sits on: its group's inside, just below the control.
QRgb GroupFaceBelow(const Shot& shot, const QWidget* w) {
    const QRect below = shot.DeviceRect(w, QRect(0, w->height() + 2, 1, 1));
    return shot.Pixel(below.left(), below.top());
}

// The result labels have no fill of their own: their box shows the group's face, as do the
// surroundings of every caption and unit.
TEST_F(Look, LabelsShowTheGroupFaceAndTextsInTheTextColour) {
    const Shot shot(f());
    for (TNumLab* label : Labels(f())) {
        SCOPED_TRACE(Name(label));
        const QRgb face = GroupFaceBelow(shot, label);
        const QRect inner = shot.DeviceRect(label, FrameInner(label->BoxRect()));
        EXPECT_EQ(shot.Background(inner), face) << Hex(shot.Background(inner));
        // The corners of the box's inside hold no text: the face itself.
        EXPECT_EQ(shot.Pixel(inner.left(), inner.top()), face);
        EXPECT_EQ(shot.Pixel(inner.right(), inner.bottom()), face);
        EXPECT_PRED2(Near, shot.Ink(inner, face), kBlack);
    }
    for (const TextArea& a : TextAreas(f())) {
        if (a.what.find("caption") == std::string::npos &&
            a.what.find("unit") == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(a.what);
        const QRgb face = GroupFaceBelow(shot, a.widget);
        const QRect r = shot.DeviceRect(a.widget, a.rect);
        EXPECT_EQ(shot.Background(r), face) << Hex(shot.Background(r));
        EXPECT_PRED2(Near, shot.Ink(r, face), kBlack) << Hex(shot.Ink(r, face));
    }
}

// Desktop palettes the window must stay readable under.
struct PaletteCase {
    const char* name;
    std::function<QPalette()> make;
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.name;
}

QPalette Scheme(QColor window, QColor windowText, QColor base, QColor text, QColor button,
                QColor buttonText, QColor highlight, QColor highlightedText) {
    QPalette p(button, window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, base.lighter(110));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, button.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::PlaceholderText, windowText.darker(150));
    return p;
}

const PaletteCase kPalettes[] = {
    {"Light", [] { return QApplication::style()->standardPalette(); }},
    // KDE Plasma's Breeze Dark, as Plasma hands it to Qt.
    {"BreezeDark",
     [] {
         return Scheme(QColor(49, 54, 59), QColor(239, 240, 241), QColor(35, 38, 41),
                       QColor(239, 240, 241), QColor(49, 54, 59), QColor(239, 240, 241),
                       QColor(61, 174, 233), QColor(239, 240, 241));
     }},
    // The "darker" scheme of qt6ct (Debian's qt6ct package), with its grey button face.
    {"Qt6ctDarker",
     [] {
         return Scheme(QColor(0x22, 0x20, 0x20), Qt::white, QColor(0x3d, 0x3d, 0x3d), Qt::white,
                       QColor(0x42, 0x42, 0x45), Qt::white, QColor(0x12, 0x60, 0x8a),
                       QColor(0xf9, 0xf9, 0xf9));
     }},
    // High contrast: white and yellow on black.
    {"HighContrast",
     [] {
         return Scheme(Qt::black, Qt::white, Qt::black, Qt::white, Qt::black, Qt::yellow, Qt::cyan,
                       Qt::black);
     }},
};

class Palette : public Look, public testing::WithParamInterface<PaletteCase> {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(GetParam().make());
        Look::SetUp();
    }
    void TearDown() override {
        Look::TearDown();
        QApplication::setPalette(saved_);
    }

private:
    QPalette saved_;
};

// Every text reaches 3:1 against its own background, measured from the drawn pixels.
TEST_P(Palette, EveryTextReadsOnItsBackground) {
    const Shot shot(f());
    double weakest = 1e9;
    std::string weakestWhat;
    for (const TextArea& a : TextAreas(f())) {
        const QRect r = shot.DeviceRect(a.widget, a.rect);
        const QRgb background = shot.Background(r);
        const QRgb ink = shot.Ink(r, background);
        const double ratio = Contrast(ink, background);
        EXPECT_GE(ratio, 3.0) << a.what << ": " << Hex(ink) << " on " << Hex(background);
        if (ratio < weakest) {
            weakest = ratio;
            weakestWhat = a.what + " " + Hex(ink) + " on " + Hex(background);
        }
    }
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f", weakest);
    RecordProperty("weakest_contrast", ratio);
    RecordProperty("weakest_text", weakestWhat);
    std::printf("%s: weakest text %s, contrast %s:1\n", GetParam().name, weakestWhat.c_str(),
                ratio);
}

// The colours the table gives outright stay whatever the palette: white boxes with black text,
// the warning colours, and a red note.
TEST_P(Palette, GivenColoursStay) {
    TNumIO2* field = f().nioFreq;
    {
        const Shot shot(f());
        const QRect inner = shot.DeviceRect(field, FrameInner(field->BoxRect()));
        EXPECT_EQ(shot.Background(inner), kWhite);
        EXPECT_PRED2(Near, shot.Ink(inner, kWhite), kBlack);
        const QRect note = shot.DeviceRect(f().Label2, NoteRect(f()));
        const QRgb ink = shot.Ink(note, shot.Background(note));
        // Red: the red channel at (nearly) full strength, the other two alike and far below it
        // (on a dark face the note is a lighter red).
        EXPECT_GE(qRed(ink), 255 - kInkTolerance) << Hex(ink);
        EXPECT_LE(std::abs(qGreen(ink) - qBlue(ink)), kInkTolerance) << Hex(ink);
        EXPECT_LE(qGreen(ink), 160) << Hex(ink);
    }
    field->SetText(QStringLiteral("2000"));
    const Shot shot(f());
    const QRect inner = shot.DeviceRect(field, FrameInner(field->BoxRect()));
    EXPECT_EQ(shot.Background(inner), kPaleYellow);
    EXPECT_PRED2(Near, shot.Ink(inner, kPaleYellow), kRed);
}

// A desktop may switch to a dark theme while the window is open.
TEST_F(Look, FollowsThePaletteWhenTheDesktopChangesIt) {
    const QPalette saved = QApplication::palette();
    const QPalette dark = kPalettes[1].make();
    // The window is filled with the button face, as are its labels.
    const QRgb darkFace = dark.color(QPalette::Button).rgb() & 0xffffff;
    const QPoint corner = Shot(f()).DeviceRect(&f(), QRect(2, 2, 1, 1)).topLeft();
    EXPECT_NE(Shot(f()).Pixel(corner.x(), corner.y()), darkFace) << "the window starts dark";
    QApplication::setPalette(dark);
    // The change reaches the widgets through posted events; before them the window is as it was.
    QApplication::processEvents();
    const Shot shot(f());
    for (const TextArea& a : TextAreas(f())) {
        const QRect r = shot.DeviceRect(a.widget, a.rect);
        const QRgb background = shot.Background(r);
        const QRgb ink = shot.Ink(r, background);
        EXPECT_GE(Contrast(ink, background), 3.0)
            << a.what << ": " << Hex(ink) << " on " << Hex(background);
    }
    // A window that kept its light face would read as well: the faces must be the new ones.
    EXPECT_EQ(shot.Pixel(corner.x(), corner.y()), darkFace)
        << Hex(shot.Pixel(corner.x(), corner.y()));
    // The numeric controls show their group's inside, which Fusion shades a little off the
    // button face: it must be the new, dark one.
    auto groupFace = [&](const QWidget* w) {
        const QWidget* group = w->parentWidget();
        const QPoint p = shot.DeviceRect(group, QRect(4, group->height() - 6, 1, 1)).topLeft();
        return shot.Pixel(p.x(), p.y());
    };
    for (const TextArea& a : TextAreas(f())) {
        if (a.what.find("caption") == std::string::npos &&
            a.what.find("unit") == std::string::npos) {
            continue;
        }
        const QRgb face = groupFace(a.widget);
        EXPECT_LT(qGray(face), 96) << a.what << ": the group is still light, " << Hex(face);
        const QRgb background = shot.Background(shot.DeviceRect(a.widget, a.rect));
        EXPECT_EQ(background, face) << a.what << ": " << Hex(background);
    }
    for (TNumLab* label : Labels(f())) {
        const QRgb face = groupFace(label);
        EXPECT_LT(qGray(face), 96) << Name(label) << ": the group is still light, " << Hex(face);
        const QRgb fill = shot.Background(shot.DeviceRect(label, FrameInner(label->BoxRect())));
        EXPECT_EQ(fill, face) << Name(label) << ": " << Hex(fill);
    }
    QApplication::setPalette(saved);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Palette, testing::ValuesIn(kPalettes),
                         [](const testing::TestParamInfo<PaletteCase>& info) {
                             return std::string(info.param.name);
                         });

// A style and palette the numeric controls must sit in without a patch of their own. Under
// Fusion a group box shades its inside a little darker than the button face; under the Windows
// style it leaves it to the window. Desktop keeps what the platform gave: run with the GTK
// platform theme (ctest's window.gtk), it is that theme's palette and style.
struct FaceCase {
    const char* name;
    const char* style; // nullptr: the platform's
    std::function<QPalette(const QStyle&)> palette;
};

void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << c.name;
}

const FaceCase kFaces[] = {
    {"FusionLight", "Fusion", [](const QStyle& s) { return s.standardPalette(); }},
    {"FusionDark", "Fusion", [](const QStyle&) { return kPalettes[2].make(); }},
    {"FusionBreezeDark", "Fusion", [](const QStyle&) { return kPalettes[1].make(); }},
    {"Windows", "Windows", [](const QStyle& s) { return s.standardPalette(); }},
    {"WindowsDark", "Windows", [](const QStyle&) { return kPalettes[2].make(); }},
    {"Desktop", nullptr, nullptr},
};

// True when every channel of c lies between the face and the ink (one step of rounding either
// way): a pixel of antialiased text, or plain face.
bool Blend(QRgb c, QRgb face, QRgb ink) {
    auto between = [](int v, int a, int b) {
        return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1;
    };
    return between(qRed(c), qRed(face), qRed(ink)) &&
           between(qGreen(c), qGreen(face), qGreen(ink)) &&
           between(qBlue(c), qBlue(face), qBlue(ink));
}

// Whether the GTK platform theme's plugin is loaded into this process.
bool GtkThemeLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqgtk3.so");
}

class OneFace : public Look, public testing::WithParamInterface<FaceCase> {
protected:
    void SetUp() override {
        savedStyle_ = QApplication::style()->name();
        savedPalette_ = QApplication::palette();
        if (GetParam().style) {
            QApplication::setStyle(GetParam().style);
            ASSERT_EQ(QApplication::style()->name().toLower(),
                      QString::fromLatin1(GetParam().style).toLower());
        }
        if (GetParam().palette) {
            QApplication::setPalette(GetParam().palette(*QApplication::style()));
        }
        Look::SetUp();
    }
    void TearDown() override {
        Look::TearDown();
        QApplication::setStyle(savedStyle_);
        QApplication::setPalette(savedPalette_);
    }

private:
    QString savedStyle_;
    QPalette savedPalette_;
};

// A text span of a row: from where a text's advance starts to where it ends, widened by a pixel
// for the antialiased edges.
struct Span {
    int from, to; // device pixels, inclusive
    QRgb ink;
    bool Holds(int x) const { return x >= from && x <= to; }
};

// A control paints nothing where it draws no text, box or frame: in a row through the middle of
// its caption, gap, box and unit, every pixel outside its texts is the group's own inside, taken
// a few pixels below the control in the same column, and every pixel of a text lies between
// that face and the text's colour. Result labels have no fill of their own either, so the inside
// of their box is the group's too.
TEST_P(OneFace, NumericControlsShowTheirGroupsFace) {
    if (qEnvironmentVariable("AVSTAND_EXPECT_PLATFORM_THEME") == QLatin1String("gtk3")) {
        ASSERT_TRUE(GtkThemeLoaded()) << "the GTK platform theme was asked for but not loaded";
    }
    const Shot shot(f());
    std::vector<QWidget*> controls;
    for (TNumIO2* w : Fields(f())) {
        controls.push_back(w);
    }
    for (TNumLab* w : Labels(f())) {
        controls.push_back(w);
    }
    for (QWidget* w : controls) {
        SCOPED_TRACE(Name(w));
        auto* field = qobject_cast<TNumIO2*>(w);
        auto* label = qobject_cast<TNumLab*>(w);
        const QRect box = field ? field->BoxRect() : label->BoxRect();
        const QString caption = field ? field->LeftText() : label->LeftText();
        const QString unit = field ? field->RightText() : label->RightText();
        const QColor outInk = field ? field->OutTextShown() : label->OutTextShown();
        const QFontMetricsF fm(w->font());

        // Logical x ranges, turned into device columns through the grab's mapping.
        auto device = [&](double x0, double x1) {
            const QRect r = shot.DeviceRect(
                w, QRect(QPoint(int(std::floor(x0)) - 1, 0), QPoint(int(std::ceil(x1)), 0)));
            return std::make_pair(r.left(), r.right());
        };
        std::vector<Span> spans;
        const double captionEnd = box.left() - kCaptionGap;
        auto [c0, c1] = device(captionEnd - fm.horizontalAdvance(caption), captionEnd);
        spans.push_back({c0, c1, outInk.rgb() & 0xffffff});
        if (!unit.isEmpty()) {
            const double unitX = UnitLeft(box);
            auto [u0, u1] = device(unitX, unitX + fm.horizontalAdvance(unit));
            spans.push_back({u0, u1, outInk.rgb() & 0xffffff});
        }
        // Columns of the box that the control draws itself: a field's whole box, a label's
        // frame, and a label's value text.
        const QRect boxDevice = shot.DeviceRect(w, box);
        const QRect innerDevice = shot.DeviceRect(w, FrameInner(box));
        if (label) {
            const double mid = FrameInner(box).left() + FrameInner(box).width() / 2.0;
            const double half = fm.horizontalAdvance(label->DisplayText()) / 2;
            auto [v0, v1] = device(mid - half, mid + half);
            spans.push_back({v0, v1, label->LabTextShown().rgb() & 0xffffff});
        }
        auto drawnBox = [&](int x) {
            if (x < boxDevice.left() || x > boxDevice.right()) {
                return false;
            }
            return field || x < innerDevice.left() || x > innerDevice.right();
        };

        const QRect whole = shot.DeviceRect(w, w->rect());
        const int row = shot.DeviceRect(w, QRect(0, w->height() / 2, 1, 1)).top();
        const int below = shot.DeviceRect(w, QRect(0, w->height() + 2, 1, 1)).top();
        int checked = 0, inked = 0;
        for (int x = whole.left(); x <= whole.right(); ++x) {
            if (drawnBox(x)) {
                continue;
            }
            const QRgb face = shot.Pixel(x, below);
            const QRgb c = shot.Pixel(x, row);
            const auto span =
                std::find_if(spans.begin(), spans.end(), [x](const Span& s) { return s.Holds(x); });
            if (span == spans.end()) {
                ASSERT_EQ(Hex(c), Hex(face)) << "at column " << x << " of row " << row;
            } else {
                ASSERT_PRED3(Blend, c, face, span->ink)
                    << Hex(c) << " at column " << x << " is neither face " << Hex(face)
                    << " nor text " << Hex(span->ink);
                inked += c != face;
            }
            ++checked;
        }
        // The row went through the texts, and most of it was face.
        EXPECT_GT(inked, 4);
        EXPECT_GT(checked, whole.width() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, OneFace, testing::ValuesIn(kFaces),
                         [](const testing::TestParamInfo<FaceCase>& info) {
                             return std::string(info.param.name);
                         });

// A text that is cut leaves ink in the last device pixels before the edge that cuts it. Every
// text also lies inside its group box, which would cut what reaches past it, but for the one
// named outOfGroup (as TextAreas names it), which may reach past it.
void ExpectNoTextCut(TForm1& form, const std::string& outOfGroup = {}) {
    const Shot shot(form);
    // Where each caption, unit and value stands in the grab, taken before the texts go below
    // (a control that grew for its texts shrinks without them).
    struct Checked {
        TextArea area;
        QRect device;
        bool inGroup;
    };
    std::vector<Checked> checked;
    for (const TextArea& a : TextAreas(form)) {
        if (a.what.find("caption") == std::string::npos &&
            a.what.find("unit") == std::string::npos && a.what.find("value") == std::string::npos) {
            continue;
        }
        // The control's own edges, and its group's where it reaches past them, would cut it.
        const QWidget* parent = a.widget->parentWidget();
        const QRect group(a.widget->mapFrom(parent, QPoint(0, 0)), parent->size());
        checked.push_back({a, shot.DeviceRect(a.widget, a.rect), group.contains(a.rect)});
    }
    // Captions and units stand on their group's face, which carries the group's own lines where
    // a control meets the frame (Fusion shades the frame's inner edge along the first field's
    // top): their ink is told from a grab of the same window with every caption and unit gone.
    // The raised "2" follows the end of its field, which shrinks without its unit: away with it,
    // or it would stand in the unit's place.
    form.Label1->hide();
    for (TNumIO2* w : Fields(form)) {
        w->SetLeftText({});
        w->SetRightText({});
    }
    for (TNumLab* w : Labels(form)) {
        w->SetLeftText({});
        w->SetRightText({});
    }
    const Shot bare(form);
    for (const Checked& c : checked) {
        const bool caption = c.area.what.find("caption") != std::string::npos;
        const bool unit = c.area.what.find("unit") != std::string::npos;
        const bool value = c.area.what.find("value") != std::string::npos;
        SCOPED_TRACE(c.area.what);
        if (c.area.what != outOfGroup) {
            EXPECT_TRUE(c.inGroup) << "reaches out of its group";
        }
        const QRect r = c.device;
        const QRgb background = shot.Background(r);
        ASSERT_NE(shot.Ink(r, background), background) << "no text drawn";
        // A value keeps its text in the bare grab; its box is plain all round.
        const Shot* face = value ? nullptr : &bare;
        // A right-aligned caption is cut at its left end, a unit at the control's right edge, a
        // centred value at both sides of the box; any of them at the top or the bottom.
        if (caption || value) {
            EXPECT_FALSE(shot.ColumnInked(r, r.left(), background, face)) << "cut at the left";
        }
        if (unit || value) {
            EXPECT_FALSE(shot.ColumnInked(r, r.right(), background, face)) << "cut at the right";
        }
        EXPECT_FALSE(shot.RowInked(r, r.top(), background, face)) << "cut at the top";
        EXPECT_FALSE(shot.RowInked(r, r.bottom(), background, face)) << "cut at the bottom";
    }
    // The note wraps within its width; its last line must still be whole above the label's end.
    const QRect note = shot.DeviceRect(form.Label2, NoteRect(form));
    EXPECT_FALSE(shot.RowInked(note, note.bottom(), shot.Background(note)));
}

// Run again by the test command at 120, 144 and 192 dpi.
class Scaled : public Look {};

TEST_F(Scaled, NoCaptionUnitOrValueIsCut) {
    ExpectNoTextCut(f());
}

// A distance of the layout at this screen's resolution: scaled by Tahoma's text height (as
// Windows measures it) at the window font's size against the 13 pixels it has at 96 dpi.
int ScaledGap(int design) {
    const QFont font = TForm1().font();
    const int textHeight =
        app::TextHeight(app::VerticalMetricsOf(font), QFontInfo(font).pixelSize());
    return app::MulDiv(design, textHeight, 13);
}

// Tahoma's widths differ from one renderer to the next (GDI's, FreeType's, Wine's, and each at
// every scale). With every text of the controls 15 % wider than here, each caption and unit
// grows its own control away from the box, the boxes and every other widget stay where they
// are, and no text is cut.
class Wider : public Look {};

TEST_F(Wider, CaptionsAndUnitsGrowTheirControlsAndNothingElseMoves) {
    // Where each numeric control's box stands in the window.
    auto boxOf = [this](const QWidget* w) {
        const auto* field = qobject_cast<const TNumIO2*>(w);
        const QRect box = field ? field->BoxRect() : qobject_cast<const TNumLab*>(w)->BoxRect();
        return QRect(w->mapTo(&f(), box.topLeft()), box.size());
    };
    std::map<const QWidget*, QRect> before, boxes;
    for (const QWidget* w : f().findChildren<QWidget*>()) {
        before[w] = w->geometry();
        if (qobject_cast<const TNumIO2*>(w) || qobject_cast<const TNumLab*>(w)) {
            boxes[w] = boxOf(w);
        }
    }
    const QSize size = f().size();

    QFont wider = f().font();
    wider.setStretch(115);
    f().setFont(wider);

    EXPECT_EQ(f().size(), size);
    int grown = 0;
    for (const QWidget* w : f().findChildren<QWidget*>()) {
        SCOPED_TRACE(Name(w));
        if (boxes.count(w)) {
            EXPECT_EQ(boxOf(w), boxes[w]) << "the box moved";
            // Grown, if at all, around where it was placed.
            EXPECT_TRUE(w->geometry().contains(before[w]));
            EXPECT_EQ(w->y(), before[w].y());
            EXPECT_EQ(w->height(), before[w].height());
            grown += w->geometry() != before[w];
        } else if (w != f().Label1) {
            // The raised "2" follows the end of its field; nothing else moves.
            EXPECT_EQ(w->geometry(), before[w]);
        }
    }
    // The widths did grow past the room some texts had.
    EXPECT_GT(grown, 0);
    // 2 layout pixels from it, scaled as the window is (run again at 120, 144 and 192 dpi).
    EXPECT_EQ(f().Label1->x(), f().nioKvadrat->geometry().right() + ScaledGap(2));
    // The F2 caption then needs more than the 167 pixels its group has left of its box: it
    // reaches past the group's edge, which moving the box or the group would not mend without
    // moving their neighbours. Every other text stays inside its group, and every text is whole
    // in its own control.
    ExpectNoTextCut(f(), "nioF2 caption");
}

} // namespace
