/*
 * Turns a wanted on/off state into Inhibit and UnInhibit calls on the session bus. Setting the
 * state starts an asynchronous request, whose reply stores the cookie that a later release hands
 * back. A reply can arrive after the state has changed or the object has died, so each one is
 * checked against the generation it was sent under.
 */
#include "desktop/ScreenSaverInhibitor.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QPointer>

namespace desktop {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method) {
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

void sendUnInhibit(QDBusConnection bus, uint cookie) {
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    bus.send(call);
}
} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QString &why, QObject *parent)
    : QObject(parent)
    , m_why(why) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    // Gives back a cookie already granted. One still on its way is returned by the reply handler,
    // which then finds its guarded pointer null.
    setHeld(false);
}

void ScreenSaverInhibitor::setHeld(bool held) {
    if (m_held == held)
        return;
    m_held = held;
    // Tells overlapping requests apart. Hold, release and hold again gives generations 1, 2 and 3:
    // the first reply carries 1, differs from 3 and is handed back, while the second is kept.
    ++m_generation;
    if (held)
        inhibit();
    else
        release();
}

void ScreenSaverInhibitor::inhibit() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qInfo().noquote() << QStringLiteral("[ScreenSaverInhibitor] No session bus: the screen saver is not held off");
        return;
    }
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << m_why;
    // Unparented: a reply that arrives after this object is gone still gives its inhibition back.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QPointer<ScreenSaverInhibitor> self(this);
    const quint64 generation = m_generation;
    // The watcher is its own context object, so the connection outlives this object.
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
            [self, generation, bus](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                const QDBusPendingReply<uint> reply = *done;
                if (reply.isError()) {
                    qInfo().noquote() << QStringLiteral("[ScreenSaverInhibitor] The screen saver refused: %1")
                                             .arg(reply.error().message());
                    return;
                }
                const uint cookie = reply.value();
                // Given up in the meantime: the inhibition is handed back at once.
                if (!self || generation != self->m_generation || !self->m_held) {
                    sendUnInhibit(bus, cookie);
                    return;
                }
                self->m_cookie = cookie;
                self->m_onBus = true;
                emit self->busInhibitChanged(true);
            });
}

void ScreenSaverInhibitor::release() {
    // Without a stored cookie there is nothing to send; a pending request settles itself in its
    // reply handler.
    if (!m_onBus)
        return;
    sendUnInhibit(QDBusConnection::sessionBus(), m_cookie);
    m_onBus = false;
    emit busInhibitChanged(false);
}

} // namespace desktop
