/*
 * Puts a tray item and its menu on the session bus and keeps track of whether a tray host displays
 * it. Showing exports both objects, claims a service name and subscribes to the watcher's coming
 * and going, then registers; a successful registration leads to a question about hosts, whose
 * answer sets the shown state. A returning watcher starts the same chain again. The setters only
 * change the stored values and announce them, so they work before or after the item is shown.
 */
#include "desktop/StatusNotifierItem.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDebug>
#include <QImage>
#include <QtEndian>

#include "desktop/DBusMenuExport.hpp"

namespace desktop {

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
constexpr QDBusConnection::RegisterOptions kItemExport = QDBusConnection::ExportAllProperties |
                                                         QDBusConnection::ExportScriptableSlots |
                                                         QDBusConnection::ExportScriptableSignals;
// The sizes the hosts pick from.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};

// Packs an image as rows of 32-bit ARGB pixels in network byte order, without padding between
// rows. A pixel 0xFF102030 goes out as the bytes FF 10 20 30 on every machine, and a 22 by 22
// image takes 22 * 22 * 4 = 1936 bytes.
StatusIconPixmap pixmapOf(const QImage &image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusIconPixmap pixmap{argb.width(), argb.height(), {}};
    pixmap.bytes.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto *out = reinterpret_cast<quint32 *>(pixmap.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *out++ = qToBigEndian(line[x]);
    }
    return pixmap;
}
} // namespace

// The service name carries the process id: process 4321 claims org.kde.StatusNotifierItem-4321-1.
// The title starts out as the id until one is set.
StatusNotifierItem::StatusNotifierItem(const QString &id, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_title(id)
    , m_service(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid()))
    , m_menu(new DBusMenuExport(this)) {
    registerStatusItemTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
    // When showing failed or never happened, nothing is left on the bus to take back.
    if (!m_onBus)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kMenuPath);
    bus.unregisterObject(kItemPath);
    bus.unregisterService(m_service);
}

void StatusNotifierItem::setTitle(const QString &title) {
    m_title = title;
    emit NewTitle();
}

void StatusNotifierItem::setToolTip(const QString &toolTip) {
    m_toolTip = toolTip;
    emit NewToolTip();
}

// An icon may yield a picture smaller than the size asked for, so the stored width and height come
// from the image itself. Sizes that yield no picture are skipped.
void StatusNotifierItem::setIcon(const QIcon &icon) {
    m_pixmaps.clear();
    for (const int size : kIconSizes)
        if (const QImage image = icon.pixmap(size, size).toImage(); !image.isNull())
            m_pixmaps.append(pixmapOf(image));
    emit NewIcon();
}

// The aspect ratio is kept, so a 128 by 64 image becomes 32 by 16 for size 32. A null image leaves
// the list empty, and hosts are still told to read it again.
void StatusNotifierItem::setIcon(const QImage &image) {
    m_pixmaps.clear();
    if (!image.isNull())
        for (const int size : kIconSizes)
            m_pixmaps.append(pixmapOf(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    emit NewIcon();
}

void StatusNotifierItem::setActions(const QList<QAction *> &actions) {
    m_menu->setActions(actions);
}

StatusToolTip StatusNotifierItem::toolTip() const {
    return {m_id, {}, m_title, m_toolTip};
}

QDBusObjectPath StatusNotifierItem::menu() const {
    return QDBusObjectPath(kMenuPath);
}

// Does nothing once the item is on the bus. After a failure the flag stays false, so a later call
// tries again from the start.
void StatusNotifierItem::show() {
    if (m_onBus)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qInfo() << "No session bus: the program has no tray item";
        // Queued, so that the answer arrives after this call has returned, as it does when it
        // comes from the bus.
        QMetaObject::invokeMethod(
            this, [this] { emit hostAnswered(false); }, Qt::QueuedConnection);
        return;
    }
    // The bus daemon answers these; the watcher is only ever called asynchronously.
    if (!bus.registerObject(kItemPath, this, kItemExport) ||
        !bus.registerObject(kMenuPath, m_menu, QDBusConnection::ExportAllContents) || !bus.registerService(m_service)) {
        qWarning().noquote() << "The tray item could not be put on the session bus:" << bus.lastError().message();
        // The registrations run in order and stop at the first failure, so one or both objects may
        // already be exported. Removing them lets a later attempt register them anew.
        bus.unregisterObject(kItemPath);
        bus.unregisterObject(kMenuPath);
        QMetaObject::invokeMethod(
            this, [this] { emit hostAnswered(false); }, Qt::QueuedConnection);
        return;
    }
    m_onBus = true;
    auto *watcher = new QDBusServiceWatcher(
        kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    // A tray that restarts has lost its list of items, so the item registers again whenever the
    // watcher's name reappears.
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierItem::registerWithWatcher);
    // Only the shown state changes here; hostAnswered stays silent, since no question was asked.
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setHostShows(false); });
    bus.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                SLOT(onHostRegistered()));
    bus.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostUnregistered"), this,
                SLOT(onHostUnregistered()));
    // The service watcher reports only later changes, so a tray that is already running has to be
    // addressed here.
    registerWithWatcher();
}

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    // Only the service name is passed; hosts look for the item at the conventional path, which is
    // the one exported above.
    call << m_service;
    auto *pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, &StatusNotifierItem::onRegistered);
}

void StatusNotifierItem::onRegistered(QDBusPendingCallWatcher *call) {
    call->deleteLater();
    const QDBusPendingReply<> reply = *call;
    if (reply.isError()) {
        // No tray on this desktop (no watcher), or one that did not answer: the item waits for one to come.
        qInfo().noquote() << "No tray shows the program's item:" << reply.error().message();
        setHostShows(false);
        emit hostAnswered(false);
        return;
    }
    // Success means that the watcher has taken the item, not that a host is there to draw it, so
    // that is asked separately.
    askHost();
}

void StatusNotifierItem::askHost() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto *pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *done;
        // A failed query counts as not shown.
        const bool shown = !reply.isError() && reply.value().variant().toBool();
        setHostShows(shown);
        emit hostAnswered(shown);
    });
}

void StatusNotifierItem::onHostRegistered() {
    setHostShows(true);
}

void StatusNotifierItem::onHostUnregistered() {
    // Another host may still be running, so the watcher is asked again instead of assuming that
    // none is left.
    askHost();
}

void StatusNotifierItem::setHostShows(bool shown) {
    // Reports changes only. A second negative answer in a row therefore emits hostAnswered from
    // the caller but not hostShowsChanged.
    if (shown == m_hostShows)
        return;
    m_hostShows = shown;
    emit hostShowsChanged(shown);
}

void StatusNotifierItem::Activate(int, int) {
    emit activated();
}

void StatusNotifierItem::SecondaryActivate(int, int) {
    // Treated like a primary activation; the click position is ignored in both.
    emit activated();
}

void StatusNotifierItem::ContextMenu(int, int) {
    // The hosts show the exported menu themselves.
}

// Scrolling has no effect, but the slot remains exported so that a host's call finds a method.
void StatusNotifierItem::Scroll(int, const QString &) {}

} // namespace desktop
