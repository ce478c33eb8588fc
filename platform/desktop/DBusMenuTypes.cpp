/*
 * Teaches Qt's D-Bus layer to write and read the structures of the tray menu and status icon. Each
 * type has a writer and a reader that must name the fields in the same order, since D-Bus tells
 * struct members apart by position, not by name. Registration makes these operators known to Qt
 * and has to run before such values are sent or received.
 */
#include "desktop/DBusMenuTypes.hpp"

#include <QDBusMetaType>
#include <mutex>

namespace desktop {

void registerStatusItemTypes() {
    // Each new DBusMenuExport calls this; the flag lets the registration run once, and a
    // concurrent caller waits until it is done.
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<QList<DBusMenuLayoutItem>>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<QList<DBusMenuItem>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        qDBusRegisterMetaType<StatusIconPixmap>();
        qDBusRegisterMetaType<QList<StatusIconPixmap>>();
        qDBusRegisterMetaType<StatusToolTip>();
    });
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    // Each child travels inside a variant, because a D-Bus signature cannot describe a struct that
    // contains itself. Naming the element type up front gives an empty list its signature too.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // The loop below only appends, so children from an earlier use of the item must go first.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A received variant holds the child still packed; the cast runs this same reader on it
        // and so follows the nesting down.
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event) {
    argument.beginStructure();
    // The data field is itself a variant, so events with different payloads share one struct
    // signature.
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const StatusIconPixmap &pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusIconPixmap &pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const StatusToolTip &tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.icons << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusToolTip &tip) {
    argument.beginStructure();
    // Swapping two fields of the same type here or in the writer would raise no error and only mix
    // up the texts.
    argument >> tip.iconName >> tip.icons >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

} // namespace desktop
