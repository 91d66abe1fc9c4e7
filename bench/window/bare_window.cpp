// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An empty Qt window of the main window's fixed size: the baseline that start-up time and idle
// memory of avstand are measured against. With --text it also shows one line of text, which
// tells how much of the difference is the cost of drawing any text at all (font database,
// FreeType, HarfBuzz).

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(466, 438);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* label = new QLabel(QStringLiteral("Avstand"), &window);
        label->move(10, 10);
    }
    window.show();
    return QApplication::exec();
}
