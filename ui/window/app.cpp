// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/app.h"

#include "calc/math_error.h"
#include "ui/controls/accessible.h"
#include "ui/controls/uia_notify.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <utility>

#ifndef AVSTAND_VERSION
#define AVSTAND_VERSION "1.0.0.0"
#endif

// The icon lives in a static library, whose resource initialiser the linker would drop; this
// pulls it in. Q_INIT_RESOURCE must stand outside any namespace.
static void InitResources() {
    Q_INIT_RESOURCE(avstand);
#ifdef __EMSCRIPTEN__
    Q_INIT_RESOURCE(fonts);
#endif
}

namespace app {

namespace {

QString& TitleStore() {
    static QString title;
    return title;
}

ErrorReporter& ReporterStore() {
    static ErrorReporter reporter;
    return reporter;
}

#ifdef __EMSCRIPTEN__
// A page has no fonts of its own: the program carries fonts-wine's Tahoma-compatible font.
constexpr auto kWineTahoma = ":/fonts/tahoma.ttf";
#else
// Where Debian's fonts-wine puts its Tahoma-compatible font.
constexpr auto kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";
#endif

} // namespace

QString TitleFromExecutable(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

QString ApplicationTitle() {
    return TitleStore();
}

void SetApplicationTitle(const QString& title) {
    TitleStore() = title;
}

QString WindowFontFamily() {
    static const QString family = [] {
        const QString tahoma = QStringLiteral("Tahoma");
        if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive)) {
            return tahoma;
        }
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kWineTahoma));
        if (id >= 0) {
            const QStringList loaded = QFontDatabase::applicationFontFamilies(id);
            if (!loaded.isEmpty()) {
                return loaded.front();
            }
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QFont WindowFont(int points, const FormScale& scale) {
    QFont font(WindowFontFamily());
    // Windows makes "8 points" exactly 11 pixels at 96 dpi; Qt's 8 points would be 10.67.
    font.setPointSizeF(scale.QtPointSize(points));
#ifdef __EMSCRIPTEN__
    // A page has no font configuration of its own to say this.
    font.setHintingPreference(PageHinting());
#endif
    return font;
}

QFont::HintingPreference PageHinting() {
    // The screen's ratio, read anew: the application's is kept from the first time it is asked.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return PageHinting(screen ? screen->devicePixelRatio() : 1.0);
}

QFont::HintingPreference PageHinting(qreal ratio) {
    // At a ratio of 1, unhinted glyphs would land between pixels and blur, and the same text
    // would look different in each place.
    return qFuzzyCompare(ratio, qreal(1)) ? QFont::PreferFullHinting : QFont::PreferNoHinting;
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    return std::exchange(ReporterStore(), std::move(reporter));
}

void ShowErrorBox(const QString& caption, const QString& text) {
    // A grab would keep the box from getting the mouse.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
#ifdef __EMSCRIPTEN__
    // A page cannot run a nested event loop: the box is application modal and the handler goes
    // on; the box blocks the window until OK, as exec would. Shown with show(): open() would make
    // it window modal, and Qt's page plugin then raises the blocked window for ever on a click.
    QWidget* owner = QApplication::activeWindow();
    auto* box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Nor does anything give the window its activation back when the box goes, however it is
    // closed: the keys would go nowhere until a click. They go back where they were.
    if (owner != nullptr) {
        const QPointer<QWidget> focus = QApplication::focusWidget();
        QObject::connect(
            box, &QDialog::finished, owner,
            [owner, focus] {
                owner->activateWindow();
                if (focus != nullptr && focus->window() == owner) {
                    focus->setFocus(Qt::ActiveWindowFocusReason);
                }
            },
            Qt::QueuedConnection);
    }
    box->show();
    // Nothing activates a new window in a page: the box takes the keys itself.
    box->activateWindow();
#else
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Once it shows, a reader on UI Automation hears it as the alert it is (AT-SPI's readers
    // take Qt's own alert event).
    QTimer::singleShot(0, &box, [&box, text] { TellAlertOpened(&box, text); });
    box.exec();
#endif
}

bool RunGuarded(const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return true;
    } catch (const calc::EMathError& e) {
        message = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        // Anything else is reported the same way: letting it reach Qt's event loop is worse.
        message = QString::fromUtf8(e.what());
    }
    const QString text = ErrorBoxText(message);
    if (const ErrorReporter& reporter = ReporterStore()) {
        reporter(ApplicationTitle(), text);
    } else {
        ShowErrorBox(ApplicationTitle(), text);
    }
    return false;
}

bool CheckNumberLocale(NumCLocale cLocale) {
    if (cLocale)
        return true;
    std::fputs("avstand: cannot start: the C locale to read numbers in could not be created\n",
               stderr);
    return false;
}

void BeforeApplication() {
#ifndef __EMSCRIPTEN__
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
#endif
}

namespace {

// An uncompressed resource of bare RGBA bytes, decoded at build time, as an image of that size;
// null when the resource holds another number of bytes. The image shares the resource's bytes,
// which last as long as the program.
QImage RawRgbaImage(const QString& resource, int width, int height) {
    const QByteArray pixels = QResource(resource).uncompressedData();
    if (pixels.size() != width * height * 4) {
        return {};
    }
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height,
                  QImage::Format_RGBA8888);
}

// A value's bytes in memory order, each as two hex digits, the low one first: how Qt writes the
// numbers into a pixmap's cache key.
template <typename T> QString RawHex(T value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    QString hex;
    const auto* byte = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        hex += QLatin1Char(kDigits[byte[i] & 0xf]);
        hex += QLatin1Char(kDigits[byte[i] >> 4]);
    }
    return hex;
}

} // namespace

QIcon WindowIcon() {
    const QImage image = RawRgbaImage(QStringLiteral(":/avstand.rgba"), 48, 48);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QPixmap PrefillStyleCache() {
    const QFileInfo file(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0 ||
        file.size() != AVSTAND_FUSION_GROUPBOX_PNG_SIZE) {
        return {};
    }
    const QImage image = RawRgbaImage(QStringLiteral(":/fusion_groupbox.rgba"), 98, 38);
    if (image.isNull()) {
        return {};
    }
    // In ARGB32, as Qt's PNG reader gives it, so that the pixmap converts it as it would that
    // image; the conversion copies the resource's bytes too. QPixmap::load's key: the file's
    // path, its time and size, and the pixmap's type (0, a pixmap rather than a bitmap).
    const QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
    const QString key = QLatin1String("qt_pixmap") + file.absoluteFilePath() +
                        RawHex(static_cast<uint>(file.lastModified().toSecsSinceEpoch())) +
                        RawHex(static_cast<quint64>(file.size())) + RawHex(0U);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void InitApplication(QApplication& application) {
    InitResources();
#ifdef AVSTAND_PROGRAM_FILE
    SetApplicationTitle(TitleFromExecutable(QStringLiteral(AVSTAND_PROGRAM_FILE)));
#else
    SetApplicationTitle(TitleFromExecutable(QCoreApplication::applicationFilePath()));
#endif
    QCoreApplication::setApplicationVersion(QStringLiteral(AVSTAND_VERSION));
    InstallNumAccessibility();
    // The window sets its own font. The application's stays the desktop's, so that the error
    // boxes are the desktop's message boxes in its message font.
    application.setWindowIcon(WindowIcon());
    PrefillStyleCache();
#ifdef __EMSCRIPTEN__
    // A page has no desktop font for them; the boxes take the window's, as on Windows.
    application.setFont(WindowFont(8));
#endif
}

namespace {

// Where the window's frame is centred on the screen's work area. Until the window manager has
// framed the window its frame is taken to be the client itself.
QPoint CentredFramePosition(const QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return window.pos();
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    return frame.topLeft();
}

// How long a window manager may take to frame the window before it is left where it is.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 100;

// Once the window manager has framed the window, centres the frame, extents counted, unless the
// window has been moved since it was placed.
void CentreWhenFramed(QWidget& form, QPoint placed) {
    auto* timer = new QTimer(&form);
    timer->setInterval(kFramePollMs);
    QObject::connect(timer, &QTimer::timeout, &form, [&form, timer, placed, polls = 0]() mutable {
        const bool framed = form.frameGeometry().size() != form.size();
        // A pixel or two may be lost to rounding under a scale factor.
        const bool moved = (form.pos() - placed).manhattanLength() > 2;
        if (framed && !moved) {
            form.move(CentredFramePosition(form));
        }
        if (framed || moved || ++polls >= kFramePolls) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

void ShowCentred(QWidget& window) {
    // A Wayland compositor places its windows itself and ignores positions.
    const bool compositorPlaces = QGuiApplication::platformName().startsWith(u"wayland");
    if (compositorPlaces) {
        window.show();
        return;
    }
    const QPoint placed = CentredFramePosition(window);
    window.move(placed);
#ifdef __EMSCRIPTEN__
    // In a page show() fills the page; the window keeps its own size, placed like any other.
    // Nothing activates it either: it takes the keys itself.
    window.showNormal();
    window.activateWindow();
    // The page is the screen: when the browser window changes size (a tablet turned), the
    // window goes back to the middle of it.
    if (QScreen* screen = window.screen()) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, &window,
                         [&window] { window.move(CentredFramePosition(window)); });
    }
#else
    window.show();
#endif
    CentreWhenFramed(window, placed);
}

} // namespace app
