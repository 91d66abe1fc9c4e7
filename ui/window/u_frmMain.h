// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window: three groups of entry fields, "Beregn!" buttons and result labels, and
// "Avslutt".

#include "ui/controls/numio.h"
#include "ui/controls/numlab.h"
#include "ui/window/form_scale.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// A push button as the window wants it: a tab stop that Enter or Space clicks while it has the
// focus, never a default button (QPushButton alone ignores Enter unless it is a default button).
class TButton : public QPushButton {
    Q_OBJECT

public:
    TButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Creates every control with its settings, then runs FormCreate.
    explicit TForm1(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    TNumIO2* nioKvadrat = nullptr;
    TNumLab* nlDiam = nullptr;
    TButton* Button2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TNumIO2* nioFreq = nullptr;
    TNumIO2* nioDia = nullptr;
    TButton* Button1 = nullptr;
    TNumLab* nlAvstand = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TNumIO2* nioZ0 = nullptr;
    TNumIO2* nioF1 = nullptr;
    TNumIO2* nioF2 = nullptr;
    TButton* Button3 = nullptr;
    TNumLab* nlAvstand2 = nullptr;
    TNumLab* NumLab1 = nullptr;
    QLabel* Label1 = nullptr;
    TButton* Button4 = nullptr;
    QLabel* Label2 = nullptr;

    // The handlers catch nothing: an arithmetic failure leaves them and is reported by whoever
    // called them from Qt (app::RunGuarded). Sender is null when FormShow calls them.
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void FormShow(QObject* Sender);
    void nioF1Change(QObject* Sender);
    void nioF2Change(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void FormCreate(QObject* Sender);

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // How this screen scales the layout, fixed when the window is made.
    app::FormScale scale_;

    // NumLab1 := F2/F1, as the ratio is shown on every change of F1 or F2 and on Beregn!.
    void ShowFrequencyRatio();
    // Puts the raised "2" just right of the end of the area's field.
    void PlaceSquareMark();
    // Colours the note for the current button face (a desktop theme may change it at any time).
    void ShowNoteInRed();
    // Tells a screen reader the result a Beregn! wrote.
    static void TellResult(TButton* button, const TNumLab* result);
};

// The one instance, set by main() for the life of the application.
extern TForm1* Form1;

// Start-up's last steps: runs the show handler (a failure is reported before the window appears
// and the rest of the handler is skipped), then centres and shows the window and puts the focus
// on the first button in tab order.
void ShowMainWindow(TForm1& form);
