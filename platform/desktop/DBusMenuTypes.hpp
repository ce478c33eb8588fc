#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>

namespace desktop {

// The D-Bus structures of a status item and its menu, as the freedesktop tray hosts read them.

// One item of a menu layout, "(ia{sv}av)": its children travel as variants of the same structure.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// The properties of one item, "(ia{sv})".
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};

// One event of a group, "(isvu)".
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// One picture of an icon, "(iiay)": ARGB32 in network byte order.
struct StatusIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};

// A tooltip, "(sa(iiay)ss)".
struct StatusToolTip {
    QString iconName;
    QList<StatusIconPixmap> icons;
    QString title;
    QString text;
};

// Registers the structures with the D-Bus type system; once per process, any thread.
void registerStatusItemTypes();

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);
QDBusArgument &operator<<(QDBusArgument &argument, const StatusIconPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusIconPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const StatusToolTip &tip);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusToolTip &tip);

} // namespace desktop

Q_DECLARE_METATYPE(desktop::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(desktop::DBusMenuItem)
Q_DECLARE_METATYPE(desktop::DBusMenuEvent)
Q_DECLARE_METATYPE(desktop::StatusIconPixmap)
Q_DECLARE_METATYPE(desktop::StatusToolTip)
