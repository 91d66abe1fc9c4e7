// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window against its control table: one row per control as the table gives it, and the
// controls that deliberately differ, each with its reason.

#include "tests/support/qt_test_support.h"
#include "ui/window/app.h"
#include "ui/window/u_frmMain.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace {

enum class Kind { GroupBox, EntryField, ResultLabel, PlainLabel, Button };

struct Range {
    double low, high;
};

// A row of the control table. Texts are the group title, the button text or the plain label's
// text; a numeric control's caption, unit and start text. decimals is FixPointDecPlaces of an
// entry field and Precision of a result label. tabOrder is the place among the parent's
// children in tab order, -1 where the table gives none.
struct Row {
    const char* name;
    Kind kind;
    const char* parent;
    QRect geometry;
    const char* text = "";
    const char* left = "";
    const char* right = "";
    const char* start = "";
    int fontPixels = 11;
    int decimals = -1;
    std::optional<Range> range = std::nullopt;
    int leftSpace = -1;
    int tabOrder = -1;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

const char* const kNote =
    "Husk at avstanden beregnes på grunnlag av frekvensen for parasittelementet, og ikke \"det "
    "aktive\" elementet som er koblet til fødekabelen!";

const Row kTable[] = {
    {.name = "GroupBox2",
     .kind = Kind::GroupBox,
     .parent = "Form1",
     .geometry = {8, 8, 449, 127},
     .text = "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)",
     .tabOrder = 1},
    {.name = "nioFreq",
     .kind = Kind::EntryField,
     .parent = "GroupBox2",
     .geometry = {3, 19, 190, 25},
     .left = "Frekvens",
     .right = "MHz",
     .start = "7.100",
     .decimals = 3,
     .range = Range{0, 1000},
     .leftSpace = 80,
     .tabOrder = 0},
    {.name = "nioDia",
     .kind = Kind::EntryField,
     .parent = "GroupBox2",
     .geometry = {3, 53, 190, 25},
     .left = "Tråddiameter",
     .right = "mm",
     .start = "1.4",
     .decimals = 1,
     .range = Range{0, 1000},
     .leftSpace = 80,
     .tabOrder = 1},
    {.name = "Label2",
     .kind = Kind::PlainLabel,
     .parent = "GroupBox2",
     .geometry = {203, 19, 230, 79},
     .text = kNote,
     .fontPixels = 13},
    {.name = "Button1",
     .kind = Kind::Button,
     .parent = "GroupBox2",
     .geometry = {83, 94, 83, 25},
     .text = "Beregn!",
     .tabOrder = 2},
    {.name = "nlAvstand",
     .kind = Kind::ResultLabel,
     .parent = "GroupBox2",
     .geometry = {248, 94, 189, 25},
     .left = "Avstand",
     .right = "mm",
     .decimals = 1,
     .leftSpace = 80},
    {.name = "GroupBox3",
     .kind = Kind::GroupBox,
     .parent = "Form1",
     .geometry = {8, 141, 449, 162},
     .text = "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)",
     .tabOrder = 2},
    {.name = "nioZ0",
     .kind = Kind::EntryField,
     .parent = "GroupBox3",
     .geometry = {93, 23, 190, 25},
     .left = "Impedans",
     .right = "ohm",
     .start = "50.0",
     .decimals = 1,
     .range = Range{20, 120},
     .leftSpace = 80,
     .tabOrder = 0},
    {.name = "nioF1",
     .kind = Kind::EntryField,
     .parent = "GroupBox3",
     .geometry = {12, 57, 271, 25},
     .left = "Frekvens aktivt element (F1)",
     .right = "MHz",
     .start = "3.680",
     .decimals = 3,
     .range = Range{0, 1000},
     .leftSpace = 160,
     .tabOrder = 1},
    {.name = "nioF2",
     .kind = Kind::EntryField,
     .parent = "GroupBox3",
     .geometry = {12, 91, 271, 25},
     .left = "Frekvens ekstra resonator (F2)",
     .right = "MHz",
     .start = "3.720",
     .decimals = 3,
     .range = Range{0, 1000},
     .leftSpace = 160,
     .tabOrder = 2},
    {.name = "NumLab1",
     .kind = Kind::ResultLabel,
     .parent = "GroupBox3",
     .geometry = {289, 57, 136, 25},
     .left = "F2/F1",
     .decimals = 8,
     .leftSpace = 40},
    {.name = "Button3",
     .kind = Kind::Button,
     .parent = "GroupBox3",
     .geometry = {83, 129, 83, 25},
     .text = "Beregn!",
     .tabOrder = 3},
    {.name = "nlAvstand2",
     .kind = Kind::ResultLabel,
     .parent = "GroupBox3",
     .geometry = {250, 129, 188, 25},
     .left = "Avstand",
     .right = "mm",
     .decimals = 1,
     .leftSpace = 80},
    {.name = "GroupBox1",
     .kind = Kind::GroupBox,
     .parent = "Form1",
     .geometry = {8, 309, 449, 87},
     .text = "Fra trådareal til tråddiameter",
     .tabOrder = 0},
    {.name = "nioKvadrat",
     .kind = Kind::EntryField,
     .parent = "GroupBox1",
     .geometry = {3, 23, 182, 25},
     .left = "Trådareal",
     .right = "mm",
     .start = "1.5",
     .decimals = 1,
     .range = Range{0, 1000},
     .leftSpace = 80,
     .tabOrder = 0},
    {.name = "Label1",
     .kind = Kind::PlainLabel,
     .parent = "GroupBox1",
     .geometry = {186, 21, 4, 10},
     .text = "2",
     .fontPixels = 8},
    {.name = "Button2",
     .kind = Kind::Button,
     .parent = "GroupBox1",
     .geometry = {83, 54, 83, 25},
     .text = "Beregn!",
     .tabOrder = 1},
    {.name = "nlDiam",
     .kind = Kind::ResultLabel,
     .parent = "GroupBox1",
     .geometry = {249, 54, 189, 25},
     .left = "Diameter",
     .right = "mm",
     .decimals = 1,
     .leftSpace = 80},
    {.name = "Button4",
     .kind = Kind::Button,
     .parent = "Form1",
     .geometry = {382, 402, 75, 25},
     .text = "Avslutt",
     .tabOrder = 3},
};

// Controls whose geometry deliberately differs from the table, with the geometry the window
// gives them (the fonts-wine Tahoma that the project installs) and why.
struct Deviation {
    const char* name;
    QRect geometry;
    const char* reason;
};

const Deviation kDeviations[] = {
    {"nioKvadrat",
     {3, 23, 190, 25},
     "The substitute Tahoma's \"mm\" is 18.5 px wide: from 170 px it would end past the table's "
     "182 px and be cut. The field grows to hold its unit with a pixel to spare."},
    {"Label1",
     {194, 21, 4, 10},
     "The raised \"2\" stands 2 px right of the end of nioKvadrat, which grew; it moves along."},
    {"nioFreq",
     {3, 19, 192, 25},
     "\"MHz\" is 20.8 px wide in the substitute Tahoma: from 170 px its \"z\" touched the "
     "table's edge at 190 px and was cut at scale factor 2."},
    {"nioZ0",
     {93, 23, 193, 25},
     "\"ohm\" is 21.3 px wide in the substitute Tahoma: from 170 px it would end past the "
     "table's 190 px."},
    {"nioF1",
     {12, 57, 272, 25},
     "\"MHz\" from 250 px ends at 270.8 px, past the table's 271 px less the pixel to spare."},
    {"nioF2",
     {12, 91, 272, 25},
     "\"MHz\" from 250 px ends at 270.8 px, past the table's 271 px less the pixel to spare."},
};

const Deviation* DeviationOf(const char* name) {
    for (const Deviation& d : kDeviations) {
        if (qstrcmp(d.name, name) == 0) {
            return &d;
        }
    }
    return nullptr;
}

class ControlTable : public testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite() { form_ = std::make_unique<TForm1>(); }
    static void TearDownTestSuite() { form_.reset(); }

    QWidget* Control() const {
        return form_->findChild<QWidget*>(QString::fromLatin1(GetParam().name));
    }

    static std::unique_ptr<TForm1> form_;
};

std::unique_ptr<TForm1> ControlTable::form_;

TEST_P(ControlTable, KindParentAndGeometry) {
    const Row& row = GetParam();
    QWidget* w = Control();
    ASSERT_NE(w, nullptr);
    switch (row.kind) {
    case Kind::GroupBox:
        EXPECT_NE(qobject_cast<QGroupBox*>(w), nullptr);
        break;
    case Kind::EntryField:
        EXPECT_NE(qobject_cast<TNumIO2*>(w), nullptr);
        break;
    case Kind::ResultLabel:
        EXPECT_NE(qobject_cast<TNumLab*>(w), nullptr);
        break;
    case Kind::PlainLabel:
        EXPECT_NE(qobject_cast<QLabel*>(w), nullptr);
        break;
    case Kind::Button:
        EXPECT_NE(qobject_cast<QPushButton*>(w), nullptr);
        break;
    }
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));

    const Deviation* deviation = DeviationOf(row.name);
    const QRect expected = deviation ? deviation->geometry : row.geometry;
    EXPECT_EQ(w->geometry(), expected) << (deviation ? deviation->reason : "as in the table");
}

TEST_P(ControlTable, TextsAndFont) {
    const Row& row = GetParam();
    QWidget* w = Control();
    ASSERT_NE(w, nullptr);
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
    case Kind::GroupBox:
        EXPECT_EQ(static_cast<QGroupBox*>(w)->title(), text);
        break;
    case Kind::Button:
        EXPECT_EQ(static_cast<QPushButton*>(w)->text(), text);
        break;
    case Kind::PlainLabel:
        EXPECT_EQ(static_cast<QLabel*>(w)->text(), text);
        break;
    case Kind::EntryField: {
        auto* field = static_cast<TNumIO2*>(w);
        EXPECT_EQ(field->LeftText(), QString::fromUtf8(row.left));
        EXPECT_EQ(field->RightText(), QString::fromUtf8(row.right));
        EXPECT_EQ(field->Text(), QString::fromUtf8(row.start));
        break;
    }
    case Kind::ResultLabel: {
        auto* label = static_cast<TNumLab*>(w);
        EXPECT_EQ(label->LeftText(), QString::fromUtf8(row.left));
        EXPECT_EQ(label->RightText(), QString::fromUtf8(row.right));
        break;
    }
    }
    const QFontInfo font(w->font());
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pixelSize(), row.fontPixels);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
}

TEST_P(ControlTable, NumericSettings) {
    const Row& row = GetParam();
    QWidget* w = Control();
    ASSERT_NE(w, nullptr);
    if (auto* field = qobject_cast<TNumIO2*>(w)) {
        ASSERT_TRUE(row.range.has_value());
        EXPECT_EQ(field->FixPointDecPlaces(), row.decimals);
        EXPECT_EQ(field->RangeLow(), row.range->low);
        EXPECT_EQ(field->RangeHigh(), row.range->high);
        EXPECT_EQ(field->LeftSpace(), row.leftSpace);
        // Settings every field of this window shares.
        EXPECT_EQ(field->TextBoxWidth(), 80);
        EXPECT_EQ(field->ColorBoxBG(), QColor(Qt::white));
        EXPECT_EQ(field->ColorBoxText(), QColor(Qt::black));
        EXPECT_EQ(field->ColorWarnBG(), QColor(240, 255, 136));
        EXPECT_EQ(field->ColorWarnText(), QColor(Qt::red));
        EXPECT_EQ(field->ColorOutText(), QColor(Qt::black));
    } else if (auto* label = qobject_cast<TNumLab*>(w)) {
        EXPECT_EQ(label->Precision(), row.decimals);
        EXPECT_EQ(label->LeftSpace(), row.leftSpace);
        EXPECT_EQ(label->LabelWidth(), 80);
        EXPECT_EQ(label->OverflowIndicator(), QStringLiteral("*********"));
        EXPECT_EQ(label->ColorLabText(), QColor(Qt::black));
        EXPECT_EQ(label->ColorOutText(), QColor(Qt::black));
    } else {
        EXPECT_EQ(row.decimals, -1) << "the table gives decimals to a numeric control only";
        EXPECT_FALSE(row.range.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ControlTable, testing::ValuesIn(kTable),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// The form at the resolution of the screen it is made on (the test command runs these again
// at 120, 144 and 192 dpi): its fonts grow by the ratio of resolutions, and every position and
// size by the ratio of Tahoma's text height at the new size to the 13 at 96 dpi.
struct ScreenCase {
    int dpi;
    int fontPixels; // the window font's 8 points, pixels per em
    int textHeight; // Tahoma's ascent plus descent at that size
    QSize client;
};

const ScreenCase kScreens[] = {
    {96, 11, 13, {466, 438}},
    {120, 13, 16, {574, 539}},
    {144, 16, 19, {681, 640}},
    {192, 21, 25, {896, 842}},
};

int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return qRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
}

const ScreenCase* ThisScreen() {
    for (const ScreenCase& c : kScreens) {
        if (c.dpi == ScreenDpi()) {
            return &c;
        }
    }
    return nullptr;
}

// Device pixels of a logical length, as Qt paints it.
int Device(int logical) {
    return qRound(logical * qApp->devicePixelRatio());
}

class ScaledTable : public ControlTable {};

TEST_P(ScaledTable, WhereTheScaledTablePutsIt) {
    const ScreenCase* screen = ThisScreen();
    ASSERT_NE(screen, nullptr) << "no case for " << ScreenDpi() << " dpi";
    const Row& row = GetParam();
    const QWidget* w = Control();
    ASSERT_NE(w, nullptr);
    // Edges scale, each to the nearest pixel, so that neighbours stay neighbours.
    auto scaled = [screen](int design) { return app::MulDiv(design, screen->textHeight, 13); };
    const QRect& t = row.geometry;
    const QRect want(QPoint(scaled(t.left()), scaled(t.top())),
                     QPoint(scaled(t.left() + t.width()) - 1, scaled(t.top() + t.height()) - 1));
    const QRect got(Device(w->x()), Device(w->y()), Device(w->width()), Device(w->height()));
    // Exactly: the screen's pixels are the layout's (a ratio of 1), so scaling widths instead of
    // edges, or truncating instead of rounding, shows here.
    if (qstrcmp(row.name, "Label1") != 0) {
        // The raised "2" follows the end of its field instead (the Wider test).
        EXPECT_EQ(got.left(), want.left());
    }
    EXPECT_EQ(got.top(), want.top());
    EXPECT_EQ(got.height(), want.height());
    if (row.kind == Kind::EntryField || row.kind == Kind::ResultLabel || DeviationOf(row.name)) {
        // A numeric control grows to the right where its texts need it (their widths do not
        // scale exactly with the layout), and what follows it moves along.
        EXPECT_GE(got.width(), want.width());
    } else {
        EXPECT_EQ(got.width(), want.width());
    }
}

TEST(ScaledForm, ClientAndFontFollowTheResolution) {
    const ScreenCase* screen = ThisScreen();
    ASSERT_NE(screen, nullptr) << "no case for " << ScreenDpi() << " dpi";
    TForm1 form;
    const QImage grab = form.grab().toImage();
    EXPECT_EQ(grab.size(), screen->client);
    // The fonts as Qt draws them at this scale: a line of text in each comes out in the same
    // pixels as in Tahoma of the new size drawn unscaled.
    auto ink = [](const QFont& font, qreal dpr) {
        QImage image(QSize(900, 80), QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(2, 40 / dpr),
                         QStringLiteral("Frekvens ekstra resonator (F2) MHz"));
        painter.end();
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box.size();
    };
    const qreal dpr = qApp->devicePixelRatio();
    const struct {
        const QFont font;
        int points;
    } fonts[] = {{form.font(), 8}, {form.Label2->font(), 10}, {form.Label1->font(), 6}};
    for (const auto& f : fonts) {
        QFont unscaled = f.font;
        unscaled.setPixelSize(app::MulDiv(f.points, screen->dpi, 72));
        const QSize got = ink(f.font, dpr);
        const QSize want = ink(unscaled, 1);
        EXPECT_NEAR(got.width(), want.width(), 1) << f.points << " points";
        EXPECT_NEAR(got.height(), want.height(), 1) << f.points << " points";
    }
    EXPECT_EQ(app::TextHeight(app::VerticalMetricsOf(form.font()), screen->fontPixels),
              screen->textHeight);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScaledTable, testing::ValuesIn(kTable),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

class Table : public testing::Test {
protected:
    TForm1 form_;
};

TEST_F(Table, EveryNamedControlHasItsRow) {
    std::set<QString> inTable;
    for (const Row& row : kTable) {
        inTable.insert(QString::fromLatin1(row.name));
    }
    std::set<QString> inWindow;
    for (QWidget* w : form_.findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_")) {
            inWindow.insert(w->objectName());
        }
    }
    EXPECT_EQ(inWindow, inTable);
    for (const Deviation& d : kDeviations) {
        EXPECT_TRUE(inTable.count(QString::fromLatin1(d.name))) << d.name;
    }
}

// Tab order is the order in which Tab walks a parent's children: the order in which they (or
// the first of their descendants) appear in the window's focus chain.
TEST_F(Table, TabOrderWithinEachParent) {
    std::map<QWidget*, int> chainIndex;
    QWidget* w = &form_;
    for (int i = 0; i < 1000; ++i) {
        w = w->nextInFocusChain();
        if (w == &form_) {
            break;
        }
        chainIndex.emplace(w, i);
    }
    auto firstInChain = [&](QWidget* control) {
        int first = chainIndex.count(control) ? chainIndex[control] : 1 << 30;
        for (QWidget* child : control->findChildren<QWidget*>()) {
            if (chainIndex.count(child)) {
                first = std::min(first, chainIndex[child]);
            }
        }
        return first;
    };

    std::map<QString, std::vector<std::pair<int, const Row*>>> byParent;
    for (const Row& row : kTable) {
        if (row.tabOrder < 0) {
            continue;
        }
        auto* control = form_.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        byParent[QString::fromLatin1(row.parent)].push_back({firstInChain(control), &row});
    }
    for (auto& [parent, controls] : byParent) {
        std::sort(controls.begin(), controls.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t place = 0; place < controls.size(); ++place) {
            EXPECT_EQ(controls[place].second->tabOrder, static_cast<int>(place))
                << controls[place].second->name << " in " << parent.toStdString();
        }
    }
}

// A deviation changes as little as it must: the table's position and height stay, except the
// raised "2", whose place follows the field.
TEST_F(Table, DeviationsKeepWhatTheyCan) {
    for (const Deviation& d : kDeviations) {
        const Row* row = nullptr;
        for (const Row& r : kTable) {
            if (qstrcmp(r.name, d.name) == 0) {
                row = &r;
            }
        }
        ASSERT_NE(row, nullptr) << d.name;
        EXPECT_EQ(d.geometry.size().height(), row->geometry.height()) << d.name;
        EXPECT_GE(d.geometry.width(), row->geometry.width()) << d.name;
        if (qstrcmp(d.name, "Label1") != 0) {
            EXPECT_EQ(d.geometry.topLeft(), row->geometry.topLeft()) << d.name;
        }
    }
    // The "2" stands 2 layout pixels right of the field's end and 2 above its top, scaled as
    // the window is (run again at 120, 144 and 192 dpi).
    const ScreenCase* screen = ThisScreen();
    ASSERT_NE(screen, nullptr) << "no case for " << ScreenDpi() << " dpi";
    const int gap = app::MulDiv(2, screen->textHeight, 13);
    EXPECT_EQ(form_.Label1->x(), form_.nioKvadrat->geometry().right() + gap);
    EXPECT_EQ(form_.Label1->y(), form_.nioKvadrat->y() - gap);
}

} // namespace
