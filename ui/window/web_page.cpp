// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/web_page.h"

#include "ui/controls/numio.h"
#include "ui/keys/keymap_web.h"
#include "ui/window/a11y_mirror.h"
#include "ui/window/app.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/html5.h>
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

// The accessible tree, mirrored by the page as elements a browser hands its screen reader.
emscripten::val MirrorValue(const MirrorNode& n, const QPoint& origin) {
    emscripten::val v = emscripten::val::object();
    v.set("id", static_cast<double>(n.id));
    v.set("role", n.role.toStdString());
    v.set("name", n.name.toStdString());
    v.set("text", n.text.toStdString());
    v.set("description", n.description.toStdString());
    v.set("left", n.rect.x() - origin.x());
    v.set("top", n.rect.y() - origin.y());
    v.set("width", n.rect.width());
    v.set("height", n.rect.height());
    emscripten::val kids = emscripten::val::array();
    for (const MirrorNode& c : n.children)
        kids.call<void>("push", MirrorValue(c, origin));
    v.set("children", kids);
    return v;
}

void SendMirror() {
    QAccessible::Id focus = 0;
    const MirrorNode root = BuildMirror(QAccessible::queryAccessibleInterface(qApp), &focus);
    QPoint origin;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        origin = screen->geometry().topLeft();
    emscripten::val detail = emscripten::val::object();
    detail.set("tree", MirrorValue(root, origin));
    detail.set("focus", static_cast<double>(focus));
    TellPage("avstand-a11y", detail);
}

// Many events come in one turn of the event loop (a key changes a field and the ratio): the
// page is sent the tree once, after them.
void MirrorSoon() {
    static bool pending = false;
    // Nothing is mirrored before the window's first frame (see MirrorAfterFirstFrame).
    if (pending || !QAccessible::isActive())
        return;
    pending = true;
    QTimer::singleShot(0, qApp, [] {
        pending = false;
        SendMirror();
    });
}

void MirrorEvent(QAccessibleEvent* e) {
    switch (e->type()) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return; // the mirror holds no caret
    case QAccessible::DescriptionChanged: {
        // A Beregn! tells its new result in its description: the page says it aloud.
        QAccessibleInterface* iface = e->accessibleInterface();
        if (iface && iface->role() == QAccessible::Button) {
            const QString said = iface->text(QAccessible::Description);
            if (!said.isEmpty())
                TellPage("avstand-a11y-say", emscripten::val(said.toStdString()));
        }
        break;
    }
    default:
        break;
    }
    MirrorSoon();
}

// What a reader does to a mirrored element: "press" a button, "focus" a field or button.
void MirrorAction(double id, const std::string& action) {
    QAccessibleInterface* iface =
        QAccessible::accessibleInterface(static_cast<QAccessible::Id>(id));
    QAccessibleActionInterface* act = iface ? iface->actionInterface() : nullptr;
    if (!act)
        return;
    // Behind a modal box nothing is reached, as a click there reaches nothing.
    auto* widget = qobject_cast<QWidget*>(iface->object());
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && (!widget || widget->window() != modal))
        return;
    const QString name = action == "press" ? QAccessibleActionInterface::pressAction()
                                           : QAccessibleActionInterface::setFocusAction();
    if (act->actionNames().contains(name))
        act->doAction(name);
}

// A page the browser kept whole while it showed another (Back after a link) comes back with no
// window active, and the keys would go nowhere until a click. The window in front gets its
// activation back, and with it the focus it had.
void PageShown() {
    if (QApplication::activeWindow())
        return;
    QWidget* front = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!front && w->isVisible())
            front = w;
    if (front)
        front->activateWindow();
}

// In a page QApplication::exec never returns, so a quit shows nowhere unless watched for; and
// the windows' moves are watched for the mirror.
class PageWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // A window placed anew (centred once its frame is known, or a box shown) moves what
        // the page's mirror lays over it; Qt tells no accessibility event for that.
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            MirrorSoon();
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

// The page's mirror, and the accessibility that keeps it up to date, start once the window's
// first frame is on the screen: that frame waits for neither. The first paint of the window asks
// for the next animation frame, in which Qt draws it (Qt draws in animation frames too, after the
// paint, and its callback comes after this one); accessibility starts and the mirror is sent after
// that frame, from the event loop.
class MirrorAfterFirstFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            emscripten_request_animation_frame(
                [](double, void* self) -> EM_BOOL {
                    QTimer::singleShot(0, qApp, [] {
                        QAccessible::setActive(true);
                        MirrorSoon();
                    });
                    static_cast<QObject*>(self)->deleteLater();
                    return EM_FALSE;
                },
                this);
        }
        return false;
    }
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

// The fonts' hinting for the device pixel ratio the page now has: the application's (the error
// box's) and every widget's own font (the window's, the note's, the raised "2"'s).
void FollowRatio() {
    const QFont::HintingPreference hinting = app::PageHinting();
    QFont font = QApplication::font();
    if (font.hintingPreference() == hinting)
        return;
    font.setHintingPreference(hinting);
    QApplication::setFont(font);
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->testAttribute(Qt::WA_SetFont) && w->font().hintingPreference() != hinting) {
            QFont own = w->font();
            own.setHintingPreference(hinting);
            w->setFont(own);
        }
    }
}

// The page's zoom changed (a phone turned, a pinch): Qt's page plugin then draws at another
// device pixel ratio, and would redraw only what changes next on an otherwise blank image.
void ScaleChanged() {
    FollowRatio();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->update();
    MirrorSoon();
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
    qApp->installEventFilter(new PageWatcher(qApp));
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     [](QWidget*, QWidget* now) { TellFieldFocus(now); });
    // The page's mirror of the accessible tree, sent after the window's first frame and then
    // after every change.
    QAccessible::installUpdateHandler(MirrorEvent);
    window.installEventFilter(new MirrorAfterFirstFrame(&window));
}

} // namespace web

EMSCRIPTEN_BINDINGS(avstand_page) {
    emscripten::function("avstandFieldTyped", &web::FieldTyped);
    emscripten::function("avstandFieldKey", &web::FieldKey);
    emscripten::function("avstandScaleChanged", &web::ScaleChanged);
    emscripten::function("avstandMirrorAction", &web::MirrorAction);
    emscripten::function("avstandPageShown", &web::PageShown);
}
