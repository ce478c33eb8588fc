/*
 * Plays a tray's watcher on a bus from a thread of its own and records what a registering item
 * shows. serve() starts the thread, moves the object there and takes the name; from then on calls
 * arrive in handleMessage(), which for a registration lets readBack() query the item before it
 * marks it registered. A test on another thread polls seen(), which copies the record under the
 * mutex that guards its writers.
 */
#include "support/SilentTrayWatcher.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QMutexLocker>
#include <QUuid>

namespace {
// The labels of a menu layout's children, "(ia{sv}av)".
QStringList childLabels(const QDBusArgument &layout) {
    // The fields must be read in the order of the signature: id, properties, then the children.
    // Each child is a variant with its own argument, so its nested children can stay unread. An
    // entry without a label, such as a separator, adds an empty string.
    QStringList labels;
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const auto item = child.variant().value<QDBusArgument>();
        int childId = 0;
        QVariantMap childProperties;
        item.beginStructure();
        item >> childId >> childProperties;
        labels << childProperties.value(QStringLiteral("label")).toString();
    }
    layout.endArray();
    layout.endStructure();
    return labels;
}
} // namespace

SilentTrayWatcher::SilentTrayWatcher()
    : m_connectionName(QStringLiteral("silent-tray-watcher-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// Must run on another thread than m_thread, since a blocking queued call to one's own thread
// deadlocks. An object can be pushed to another thread only from the one it lives in, so the move
// back happens inside the call, before the loop quits.
SilentTrayWatcher::~SilentTrayWatcher() {
    if (m_thread.isRunning()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QDBusConnection::disconnectFromBus(m_connectionName);
                moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

bool SilentTrayWatcher::serve(const QString &address) {
    m_thread.start();
    moveToThread(&m_thread);
    bool served = false;
    // Waits for the new thread's event loop to run the lambda, which is why `served` may be
    // captured by reference. The object is registered before the name, so whoever sees the name
    // appear finds the object behind it.
    QMetaObject::invokeMethod(
        this,
        [this, address, &served] {
            QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
            served = bus.isConnected() && bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this) &&
                     bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        },
        Qt::BlockingQueuedConnection);
    return served;
}

SilentTrayWatcher::Seen SilentTrayWatcher::seen() const {
    const QMutexLocker lock(&m_mutex);
    return m_seen;
}

// -1 marks that no call came yet, so later calls leave the first time as it is.
void SilentTrayWatcher::noteCall() {
    const QMutexLocker lock(&m_mutex);
    if (m_seen.firstCallAtMs < 0)
        m_seen.firstCallAtMs = QDeadlineTimer::current().deadline();
}

QString SilentTrayWatcher::introspect(const QString &) const {
    const_cast<SilentTrayWatcher *>(this)->noteCall();
    return QStringLiteral("<interface name=\"org.kde.StatusNotifierWatcher\">"
                          "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" "
                          "direction=\"in\"/></method>"
                          "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
                          "</interface>");
}

bool SilentTrayWatcher::handleMessage(const QDBusMessage &message, const QDBusConnection &) {
    noteCall();
    {
        const QMutexLocker lock(&m_mutex);
        m_unanswered.append(message);
    }
    if (message.member() == QLatin1String("RegisterStatusNotifierItem") && !message.arguments().isEmpty()) {
        const QString service = message.arguments().constFirst().toString();
        // Runs without the mutex, so seen() still returns while the item is slow to reply.
        // `registered` is set last: a test that sees it true also sees the properties and labels.
        readBack(service, message.service());
        const QMutexLocker lock(&m_mutex);
        m_seen.service = service;
        m_seen.registered = true;
    }
    // Taken, never answered.
    return true;
}

void SilentTrayWatcher::readBack(const QString &service, const QString &sender) {
    QDBusConnection bus(m_connectionName);
    // An item may register with an object path instead of a bus name: "/StatusNotifierItem" from
    // ":1.42" is then asked at ":1.42".
    const QString name = service.startsWith(QLatin1Char('/')) ? sender : service;
    QDBusMessage getAll =
        QDBusMessage::createMethodCall(name, QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    getAll << QStringLiteral("org.kde.StatusNotifierItem");
    // Waits up to 10 s, as does the menu call below; a failed call leaves its part of the record
    // empty.
    const QDBusMessage properties = bus.call(getAll, QDBus::Block, 10000);
    QVariantMap read;
    if (properties.type() == QDBusMessage::ReplyMessage && !properties.arguments().isEmpty())
        read = qdbus_cast<QVariantMap>(properties.arguments().constFirst());
    QStringList labels;
    QDBusMessage layout = QDBusMessage::createMethodCall(
        name, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // From the root entry 0, to any depth (-1), with all properties (empty list). The reply holds
    // a revision and then the layout, hence the two arguments expected.
    layout << 0 << -1 << QStringList();
    const QDBusMessage menu = bus.call(layout, QDBus::Block, 10000);
    if (menu.type() == QDBusMessage::ReplyMessage && menu.arguments().size() == 2)
        labels = childLabels(menu.arguments().at(1).value<QDBusArgument>());
    const QMutexLocker lock(&m_mutex);
    m_seen.properties = read;
    m_seen.menuLabels = labels;
}
