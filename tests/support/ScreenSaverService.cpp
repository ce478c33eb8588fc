/*
 * Serves a screen saver object on a given bus, so that a test can see which inhibitions a client
 * takes and gives back. Calls arrive as slots of ScreenSaverObject, which writes straight into the
 * public lists and set of its ScreenSaverService.
 */
#include "support/ScreenSaverService.hpp"

#include <QDBusConnection>
#include <QDBusContext>

namespace {
const QString kConnectionName = QStringLiteral("tolvar-test-screensaver");

// The object served on the bus; it records into its service.
class ScreenSaverObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // The service is also the parent, so the object is deleted with it and its pointer stays
    // valid.
    explicit ScreenSaverObject(ScreenSaverService *service)
        : QObject(service)
        , m_service(service) {}

public slots:
    uint Inhibit(const QString &applicationName, const QString &reason) {
        m_service->inhibitCalls.append({applicationName, reason});
        const uint cookie = m_nextCookie++;
        m_service->held.insert(cookie);
        return cookie;
    }

    void UnInhibit(uint cookie) {
        // Recorded before the check, so unknown and repeated cookies show up in the list too.
        m_service->unInhibitCalls.append(cookie);
        if (!m_service->held.remove(cookie))
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("unknown cookie"));
    }

private:
    ScreenSaverService *m_service;
    uint m_nextCookie = 7;
};
} // namespace

ScreenSaverService::ScreenSaverService(QObject *parent)
    : QObject(parent) {}

ScreenSaverService::~ScreenSaverService() {
    // The name is empty when serve() was never called.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool ScreenSaverService::serve(const QString &address) {
    m_connectionName = kConnectionName;
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    // The object is registered before the name is taken, so a client that sees the name finds the
    // object there.
    return bus.isConnected() &&
           bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), new ScreenSaverObject(this),
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

#include "ScreenSaverService.moc"
