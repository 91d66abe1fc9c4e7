// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/web_page.h"

#include "ui/controls/numio.h"
#include "ui/keys/keymap_web.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace web {

namespace {

void TellPage(const char* type, const emscripten::val& detail = emscripten::val::null()) {
    emscripten::val init = emscripten::val::object();
    init.set("detail", detail);
    emscripten::val::global("window").call<bool>(
        "dispatchEvent", emscripten::val::global("CustomEvent").new_(std::string(type), init));
}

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
            TellPage("avstand-ended");
        }
        return false;
    }

private:
    bool ended_ = false;
};

// The entry field that has the focus, unless a modal box stands in front of the window.
TNumIO2* FocusedField() {
    if (QApplication::activeModalWidget())
        return nullptr;
    return qobject_cast<TNumIO2*>(QApplication::focusWidget());
}

// The page keeps an input element over the focused field's box, for a touch screen's keyboard:
// told where the box is (in the screen's coordinates, which are the canvas's) or that no field
// has the focus.
void TellFieldFocus(QWidget* now) {
    auto* field = qobject_cast<TNumIO2*>(now);
    if (!field) {
        TellPage("avstand-field");
        return;
    }
    const QRect box = field->BoxRect();
    QPoint at = field->mapToGlobal(box.topLeft());
    if (const QScreen* screen = field->screen())
        at -= screen->geometry().topLeft();
    emscripten::val rect = emscripten::val::object();
    rect.set("left", at.x());
    rect.set("top", at.y());
    rect.set("width", box.width());
    rect.set("height", box.height());
    TellPage("avstand-field", rect);
}

void SendKey(QWidget* to, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &release);
}

// What a touch screen's keyboard commits as text, a character at a time through the focused
// field's key rules, as the keys that carry them would.
void FieldTyped(const std::string& text) {
    for (const QChar c : QString::fromStdString(text)) {
        TNumIO2* field = FocusedField();
        if (!field)
            return;
        SendKey(field, WebTypedKey(c), QString(c));
    }
}

// What such a keyboard deletes: "Backspace" or "Delete", as those keys.
void FieldKey(const std::string& name) {
    TNumIO2* field = FocusedField();
    if (!field)
        return;
    if (name == "Backspace")
        SendKey(field, Qt::Key_Backspace, QString());
    else if (name == "Delete")
        SendKey(field, Qt::Key_Delete, QString());
}

// The page's zoom changed (a phone turned, a pinch): Qt's page plugin then draws at another
// device pixel ratio, and would redraw only what changes next on an otherwise blank image.
void ScaleChanged() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->update();
}

} // namespace

void BeforeApplication() {
    // Qt's own input element for touch screens types every key a second time under an Android
    // browser, and would open a text keyboard on any tap. The page brings its own for the fields.
    qputenv("QT_IM_MODULE", "none");
}

void StartInPage(QWidget& window) {
    WebCaptureKeys();
    emscripten::val::global("document").set("title", window.windowTitle().toStdString());
    qApp->installEventFilter(new QuitWatcher(qApp));
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     [](QWidget*, QWidget* now) { TellFieldFocus(now); });
}

} // namespace web

EMSCRIPTEN_BINDINGS(avstand_page) {
    emscripten::function("avstandFieldTyped", &web::FieldTyped);
    emscripten::function("avstandFieldKey", &web::FieldKey);
    emscripten::function("avstandScaleChanged", &web::ScaleChanged);
}
