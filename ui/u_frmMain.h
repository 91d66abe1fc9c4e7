#pragma once

// The main window: three groups of entry fields, "Beregn!" buttons and result labels, and
// "Avslutt".

#include "numio.h"
#include "numlab.h"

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

    QGroupBox* GroupBox1;
    TNumIO2* nioKvadrat;
    TNumLab* nlDiam;
    TButton* Button2;
    QGroupBox* GroupBox2;
    TNumIO2* nioFreq;
    TNumIO2* nioDia;
    TButton* Button1;
    TNumLab* nlAvstand;
    QGroupBox* GroupBox3;
    TNumIO2* nioZ0;
    TNumIO2* nioF1;
    TNumIO2* nioF2;
    TButton* Button3;
    TNumLab* nlAvstand2;
    TNumLab* NumLab1;
    QLabel* Label1;
    TButton* Button4;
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

private:
    // NumLab1 := F2/F1, as the ratio is shown on every change of F1 or F2 and on Beregn!.
    void ShowFrequencyRatio();
    // Colours the note for the current button face (a desktop theme may change it at any time).
    void ShowNoteInRed();
};

// The one instance, set by main() for the life of the application.
extern TForm1* Form1;
