// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the page's start: the least Qt Widgets program, one window with one red line
// of text in the font the program carries, built with the same Qt and flags as the program.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahoma.ttf"));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(13);
    QLabel label(QStringLiteral("Husk at avstanden beregnes på grunnlag av frekvensen"));
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(palette);
    label.setWindowTitle(QStringLiteral("Qt"));
    label.resize(466, 438);
    label.show();
    return QApplication::exec();
}
