// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/atspi_notify.h"

#include <QAccessible>
#include <QWidget>

#if AVSTAND_HAVE_ATSPI
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// An AT-SPI object reference, (so): the bus name that serves it and its path.
struct ObjectRef {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& a, const ObjectRef& r) {
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, ObjectRef& r) {
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

} // namespace

Q_DECLARE_METATYPE(ObjectRef)

namespace {

// Qt's bridge publishes each object at this prefix and its unique id, on its connection to the
// accessibility bus, which it names "a11y".
constexpr char kObjectPathPrefix[] = "/org/a11y/atspi/accessible/";

} // namespace

void TellDescriptionChanged(QWidget* widget) {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!iface || !bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectRef>();
    Q_UNUSED(registered);
    const QString path =
        QLatin1String(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    const ObjectRef root{bus.baseService(),
                         QDBusObjectPath(QLatin1String(kObjectPathPrefix) + QLatin1String("root"))};
    signal.setArguments({QStringLiteral("accessible-description"), 0, 0,
                         QVariant::fromValue(QDBusVariant(iface->text(QAccessible::Description))),
                         QVariant::fromValue(root)});
    bus.send(signal);
}

#else

void TellDescriptionChanged(QWidget*) {}

#endif
