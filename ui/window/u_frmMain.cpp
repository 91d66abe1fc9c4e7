// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/u_frmMain.h"

#include "calc/antenna_calc.h"
#include "ui/controls/accessible.h"
#include "ui/controls/atspi_notify.h"
#include "ui/controls/contrast.h"
#include "ui/controls/numframe.h"
#include "ui/controls/uia_notify.h"
#include "ui/window/app.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

TForm1* Form1 = nullptr;

TButton::TButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

namespace {

// A numeric control as the window describes it; unnamed settings keep these defaults.
struct FieldSettings {
    const char* name = "";
    QRect geometry;
    QString leftText, rightText;
    int leftSpace = 80;
    int decimals = 0;
    double rangeLow = 0, rangeHigh = 1000;
    double start = 0;
};

TNumIO2* MakeField(QWidget* parent, const app::FormScale& scale, const FieldSettings& s) {
    auto* field = new TNumIO2(parent);
    field->setObjectName(QLatin1String(s.name));
    // Placed with its texts set, so that it grows for them at once.
    field->SetLeftText(s.leftText);
    field->SetRightText(s.rightText);
    field->SetLeftSpace(scale.Scale(s.leftSpace));
    field->SetTextBoxWidth(scale.Scale(80));
    field->SetFixPointDecPlaces(s.decimals);
    field->SetRangeLow(s.rangeLow);
    field->SetRangeHigh(s.rangeHigh);
    field->SetBounds(scale.Scale(s.geometry));
    // Written with the field's own decimals: 7.1 reads "7.100".
    field->SetValue(s.start);
    return field;
}

struct LabelSettings {
    const char* name = "";
    QRect geometry;
    QString leftText, rightText;
    int leftSpace = 80;
    int precision = 0;
};

TNumLab* MakeResult(QWidget* parent, const app::FormScale& scale, const LabelSettings& s) {
    auto* label = new TNumLab(parent);
    label->setObjectName(QLatin1String(s.name));
    label->SetLeftText(s.leftText);
    label->SetRightText(s.rightText);
    label->SetLeftSpace(scale.Scale(s.leftSpace));
    label->SetLabelWidth(scale.Scale(80));
    label->SetPrecision(s.precision);
    label->SetBounds(scale.Scale(s.geometry));
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const app::FormScale& scale, const char* name,
                     const QRect& geometry, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(scale.Scale(geometry));
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

// Connects signal to handler so that Qt calls it through the guard, which reports a failure
// instead of letting it into the event loop. The signal's arguments are not passed on.
template <class Sender, class Signal, class Handler>
void ConnectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler) {
    QObject::connect(sender, signal, context, [handler] { app::RunGuarded(handler); });
}

TButton* MakeButton(QWidget* parent, const app::FormScale& scale, const char* name,
                    const QRect& geometry, const QString& text) {
    auto* button = new TButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(scale.Scale(geometry));
    return button;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      scale_(app::FormScaleForScreen(screen())) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Bereging av avstand til kvistorelle"));
    setFixedSize(scale_.Scale(QSize(466, 438)));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(app::WindowFont(8, scale_));

    const QString beregn = QStringLiteral("Beregn!");
    const QString mhz = QStringLiteral("MHz");
    const QString mm = QStringLiteral("mm");
    const QString avstand = QStringLiteral("Avstand");

    // Created in tab order: Qt's focus chain follows creation, so Tab visits Button2, Button1,
    // Button3, Button4, and Tab inside an entry field goes on to its own group's button.
    // setTabOrder cannot place the fields (they take no keyboard focus), and chaining only the
    // buttons would pull them away from their groups' fields.
    GroupBox1 = MakeGroup(this, scale_, "GroupBox1", {8, 309, 449, 87},
                          QStringLiteral("Fra trådareal til tråddiameter"));
    nioKvadrat = MakeField(GroupBox1, scale_,
                           {.name = "nioKvadrat",
                            .geometry = {3, 23, 182, 25},
                            .leftText = QStringLiteral("Trådareal"),
                            .rightText = mm,
                            .leftSpace = 80,
                            .decimals = 1,
                            .start = 1.5});
    Button2 = MakeButton(GroupBox1, scale_, "Button2", {83, 54, 83, 25}, beregn);
    nlDiam = MakeResult(GroupBox1, scale_,
                        {.name = "nlDiam",
                         .geometry = {249, 54, 189, 25},
                         .leftText = QStringLiteral("Diameter"),
                         .rightText = mm,
                         .leftSpace = 80,
                         .precision = 1});

    // The raised "2" right after the area's unit "mm" makes it read square millimetres.
    Label1 = new QLabel(QStringLiteral("2"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(app::WindowFont(6, scale_));
    // clWindowText, although it stands on the button face, whose role it would inherit.
    Label1->setForegroundRole(QPalette::WindowText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceSquareMark();
    nioKvadrat->installEventFilter(this);
    // Heard as one: the field's name carries the square, and the "2" is no object of its own.
    nioKvadrat->setAccessibleName(QStringLiteral("Trådareal mm²"));
    HideFromAssistiveTools(Label1);

    GroupBox2 = MakeGroup(
        this, scale_, "GroupBox2", {8, 8, 449, 127},
        QStringLiteral("Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)"));
    nioFreq = MakeField(GroupBox2, scale_,
                        {.name = "nioFreq",
                         .geometry = {3, 19, 190, 25},
                         .leftText = QStringLiteral("Frekvens"),
                         .rightText = mhz,
                         .leftSpace = 80,
                         .decimals = 3,
                         .start = 7.1});
    nioDia = MakeField(GroupBox2, scale_,
                       {.name = "nioDia",
                        .geometry = {3, 53, 190, 25},
                        .leftText = QStringLiteral("Tråddiameter"),
                        .rightText = mm,
                        .leftSpace = 80,
                        .decimals = 1,
                        .start = 1.4});
    Button1 = MakeButton(GroupBox2, scale_, "Button1", {83, 94, 83, 25}, beregn);
    nlAvstand = MakeResult(GroupBox2, scale_,
                           {.name = "nlAvstand",
                            .geometry = {248, 94, 189, 25},
                            .leftText = avstand,
                            .rightText = mm,
                            .leftSpace = 80,
                            .precision = 1});

    // Its text, width and height are set by FormCreate.
    Label2 = new QLabel(QStringLiteral("Label2"), GroupBox2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(scale_.Scale(203), scale_.Scale(19));
    Label2->setFont(app::WindowFont(10, scale_));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Drawn in WindowText, which ShowNoteInRed sets: inherited, the window's button-face
    // background would make it paint in ButtonText.
    Label2->setForegroundRole(QPalette::WindowText);
    ShowNoteInRed();

    GroupBox3 = MakeGroup(
        this, scale_, "GroupBox3", {8, 141, 449, 162},
        QStringLiteral(
            "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)"));
    nioZ0 = MakeField(GroupBox3, scale_,
                      {.name = "nioZ0",
                       .geometry = {93, 23, 190, 25},
                       .leftText = QStringLiteral("Impedans"),
                       .rightText = QStringLiteral("ohm"),
                       .leftSpace = 80,
                       .decimals = 1,
                       .rangeLow = 20,
                       .rangeHigh = 120,
                       .start = 50.0});
    nioF1 = MakeField(GroupBox3, scale_,
                      {.name = "nioF1",
                       .geometry = {12, 57, 271, 25},
                       .leftText = QStringLiteral("Frekvens aktivt element (F1)"),
                       .rightText = mhz,
                       .leftSpace = 160,
                       .decimals = 3,
                       .start = 3.68});
    nioF2 = MakeField(GroupBox3, scale_,
                      {.name = "nioF2",
                       .geometry = {12, 91, 271, 25},
                       .leftText = QStringLiteral("Frekvens ekstra resonator (F2)"),
                       .rightText = mhz,
                       .leftSpace = 160,
                       .decimals = 3,
                       .start = 3.72});
    Button3 = MakeButton(GroupBox3, scale_, "Button3", {83, 129, 83, 25}, beregn);
    nlAvstand2 = MakeResult(GroupBox3, scale_,
                            {.name = "nlAvstand2",
                             .geometry = {250, 129, 188, 25},
                             .leftText = avstand,
                             .rightText = mm,
                             .leftSpace = 80,
                             .precision = 1});
    NumLab1 = MakeResult(GroupBox3, scale_,
                         {.name = "NumLab1",
                          .geometry = {289, 57, 136, 25},
                          .leftText = QStringLiteral("F2/F1"),
                          .rightText = {}, // a ratio has no unit
                          .leftSpace = 40,
                          .precision = 8});

    Button4 = MakeButton(this, scale_, "Button4", {382, 402, 75, 25}, QStringLiteral("Avslutt"));

    for (QLabel* label : {Label1, Label2}) {
        label->setFocusPolicy(Qt::NoFocus);
    }

    // Every handler Qt calls goes through the guard: nothing may be thrown into the event loop.
    // A Beregn! that wrote its result (a failure skips the rest of the lambda) tells it.
    ConnectGuarded(Button1, &QPushButton::clicked, this, [this] {
        Button1Click(Button1);
        TellResult(Button1, nlAvstand);
    });
    ConnectGuarded(Button2, &QPushButton::clicked, this, [this] {
        Button2Click(Button2);
        TellResult(Button2, nlDiam);
    });
    ConnectGuarded(Button3, &QPushButton::clicked, this, [this] {
        Button3Click(Button3);
        TellResult(Button3, nlAvstand2);
    });
    ConnectGuarded(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
    ConnectGuarded(nioF1, &TNumIO2::OnChange, this, [this] { nioF1Change(nioF1); });
    ConnectGuarded(nioF2, &TNumIO2::OnChange, this, [this] { nioF2Change(nioF2); });

    FormCreate(this);
}

// Pure red on a light face, as it has always been; a dark desktop palette makes the face too dark
// for it, and then the note takes the first lighter red that reads there.
void TForm1::ShowNoteInRed() {
    const QColor face = palette().color(QPalette::Button);
    QPalette note = Label2->palette();
    note.setColor(QPalette::WindowText, contrast::ReadableShade(QColor(Qt::red), face, 3.0));
    Label2->setPalette(note);
}

// With Tahoma the area's unit ends at its field's right edge; where the field grows to hold a
// wider unit the "2" moves along. The label is sized to its text as a label sizes itself.
void TForm1::PlaceSquareMark() {
    const QFontMetrics small(Label1->font());
    // The layout's 4 x 10 pixels at its place, scaled by the edges as every control is.
    const QSize least = scale_.Scale(QRect(186, 21, 4, 10)).size();
    Label1->setGeometry(nioKvadrat->geometry().right() + scale_.Scale(2),
                        nioKvadrat->y() - scale_.Scale(2),
                        std::max(least.width(), small.horizontalAdvance(Label1->text())),
                        std::max(least.height(), small.height()));
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == nioKvadrat && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        PlaceSquareMark();
    return QWidget::eventFilter(watched, e);
}

void TForm1::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange && Label2)
        ShowNoteInRed();
    QWidget::changeEvent(e);
}

// A screen reader speaks a new description of the button that has its focus, and reads it with
// the button when the focus comes back: the result the button wrote ("Avstand 189.9 mm"), told
// on every Beregn!, also when it reads as before, as a calculator speaks each result it shows.
void TForm1::TellResult(TButton* button, const TNumLab* result) {
    button->setAccessibleDescription(result->SpokenText());
    TellDescriptionChanged(button);
    // UI Automation has no event for a description a reader speaks: it is told the result.
    AnnounceToReaders(button, result->SpokenText());
}

void TForm1::Button1Click(QObject*) {
    nlAvstand->SetLabValue(calc::CalcMultibandSpacing(nioFreq->Value(), nioDia->Value()));
}

void TForm1::Button2Click(QObject*) {
    nlDiam->SetLabValue(calc::CalcWireDiameter(nioKvadrat->Value()));
}

void TForm1::FormShow(QObject*) {
    Button1Click(nullptr);
    Button2Click(nullptr);
    Button3Click(nullptr);
}

void TForm1::nioF1Change(QObject*) {
    ShowFrequencyRatio();
}

void TForm1::nioF2Change(QObject*) {
    ShowFrequencyRatio();
}

void TForm1::Button3Click(QObject*) {
    ShowFrequencyRatio();
    // The bandwidth group has no diameter field of its own: the multiband group's is used.
    nlAvstand2->SetLabValue(calc::CalcBandwidthSpacing(nioF1->Value(), nioF2->Value(),
                                                       nioZ0->Value(), nioDia->Value()));
}

void TForm1::Button4Click(QObject*) {
    QApplication::quit();
}

void TForm1::ShowFrequencyRatio() {
    NumLab1->SetLabValue(calc::CalcFrequencyRatio(nioF1->Value(), nioF2->Value()));
}

void TForm1::FormCreate(QObject*) {
    Label2->setText(QStringLiteral(
        "Husk at avstanden beregnes på grunnlag av frekvensen for parasittelementet, og ikke "
        "\"det aktive\" elementet som er koblet til fødekabelen!"));
    // Sizes in the layout's pixels, scaled as the window is, by the edges (the left and top
    // ones are where the note stands): at another resolution the note keeps its lines.
    Label2->resize(scale_.Scale(QRect(203, 19, 230, 79)).size());
}

void ShowMainWindow(TForm1& form) {
    app::RunGuarded([&form] { form.FormShow(nullptr); });
    app::ShowCentred(form);
    form.Button2->setFocus();
}
