// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_page.h"

#include "keymap_web.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/val.h>

namespace web {

namespace {

// In a page QApplication::exec never returns, so a quit shows nowhere unless watched for.
class QuitWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == qApp && e->type() == QEvent::Quit && !ended_) {
            ended_ = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                w->hide();
            emscripten::val::global("window").call<bool>(
                "dispatchEvent",
                emscripten::val::global("Event").new_(std::string("avstand-ended")));
        }
        return false;
    }

private:
    bool ended_ = false;
};

} // namespace

void StartInPage(QWidget& window) {
    WebCaptureKeys();
    emscripten::val::global("document").set("title", window.windowTitle().toStdString());
    qApp->installEventFilter(new QuitWatcher(qApp));
}

} // namespace web
