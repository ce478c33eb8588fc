/*
 * Shows toasts, keeps a history of them and routes the user's reaction back to the program. show()
 * turns a toast into a record with a local id and, on the session bus, queues that id until the
 * server's capabilities are known; the asynchronous reply then links it to the server's own id.
 * Bus signals come back through that link to activate() or to a plain close. A record's open flag
 * decides whether it can still be replaced, activated or closed, so each path that ends a toast
 * clears it before emitting toastClosed.
 */
#include "desktop/ToastCenter.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QGuiApplication>
#include <QVariantMap>

#include "desktop/Toast.hpp"
#include "desktop/ToastDocument.hpp"

namespace desktop {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr qsizetype kKeptRecords = 256;

QDBusMessage notificationsCall(const QString &method) {
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}
} // namespace

ToastCenter *ToastCenter::instance() {
    // Never deleted, so no destructor runs during static teardown, when the application object may
    // be gone.
    static ToastCenter *center = new ToastCenter();
    return center;
}

ToastCenter::ToastCenter() {
    setTransport(Transport::Recorded);
}

void ToastCenter::useSessionBusWhenConnected() {
    setTransport(QDBusConnection::sessionBus().isConnected() ? Transport::SessionBus : Transport::Unavailable);
}

void ToastCenter::setTransport(Transport transport) {
    m_transport = transport;
    // Back to unknown, so the first send on the new transport waits for a fresh capability answer.
    m_markup = -1;
    m_waiting.clear();
    if (transport == Transport::SessionBus)
        watchBus();
}

void ToastCenter::watchBus() {
    // A second subscription would deliver each bus signal twice.
    if (m_watching)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Any sender: the server answers under its unique name.
    m_watching = bus.connect(QString(), kPath, kService, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString))) &&
                 bus.connect(QString(), kPath, kService, QStringLiteral("NotificationClosed"), this,
                             SLOT(onNotificationClosed(uint, uint)));
}

void ToastCenter::registerIdentity(const QString &aumid, const QString &displayName) {
    m_displayNames.insert(aumid, displayName);
}

void ToastCenter::setActivator(std::function<void(const QString &, const QString &)> activator) {
    m_activator = std::move(activator);
}

long ToastCenter::show(const QString &aumid, const std::shared_ptr<Toast> &toast) {
    if (!toast || !toast->document())
        return Toast::InvalidArgument;
    // Refused before a record is made, so a refused toast leaves no history and emits nothing. The
    // bus is checked again because it can drop after the transport was chosen.
    if (m_transport == Transport::Unavailable ||
        (m_transport == Transport::SessionBus && !QDBusConnection::sessionBus().isConnected()))
        return NotificationFailed;
    const ToastDocument &document = *toast->document();
    Record record;
    record.id = m_nextId++;
    record.aumid = aumid;
    record.toast = toast;
    // Texts "Title", "", "A", "B" give the summary "Title" and the body lines "A" and "B". A
    // document without texts gives an empty summary.
    record.summary = document.texts().value(0);
    QStringList lines;
    for (qsizetype i = 1; i < document.texts().size(); ++i)
        if (!document.texts().at(i).isEmpty())
            lines << document.texts().at(i);
    record.body = lines.join(u'\n');
    record.icon = document.image();
    // The default key stands for a click on the body. Action arguments serve as the other keys, so
    // empty ones and repeats are left out: "a", "b", "a" gives default, a, b.
    record.actionKeys << kDefaultAction;
    for (const auto &action : document.actions())
        if (!action.arguments.isEmpty() && !record.actionKeys.contains(action.arguments))
            record.actionKeys << action.arguments;

    // A toast with the tag and group of an open one takes its place.
    uint replaces = 0;
    if (!toast->tag().isEmpty()) {
        for (Record &other : m_records) {
            if (other.open && other.aumid == aumid && other.toast->tag() == toast->tag() &&
                other.toast->group() == toast->group()) {
                // This is 0 while the old toast has no server id yet, which asks for a new
                // notification; onNotifyReply then closes the old one when its answer comes.
                replaces = m_serverIds.value(other.id);
                // Closed here rather than through closeRecord, which would tell the server to
                // remove the very notification that the new one is to replace.
                other.open = false;
                emit toastClosed(other.id);
            }
        }
    }

    const quint32 id = record.id;
    // Added only after the search above, so the new toast cannot match itself.
    m_records << record;
    pruneClosed();
    if (m_transport == Transport::SessionBus) {
        m_replaces.insert(id, replaces);
        m_waiting << id;
        sendWaiting();
    }
    // Emitted as soon as the toast is accepted, even if it still waits for the bus. A later
    // refusal shows up as toastClosed and a call of the failed handler.
    emit toastShown(id);
    return 0;
}

void ToastCenter::sendWaiting() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_markup < 0) {
        // Asked once, without blocking: the notifications wait for the answer.
        if (m_askingCapabilities)
            return;
        // While the question is open, further calls return above; their ids stay in m_waiting and
        // go out with the sendWaiting call in the reply.
        m_askingCapabilities = true;
        auto *watcher =
            new QDBusPendingCallWatcher(bus.asyncCall(notificationsCall(QStringLiteral("GetCapabilities"))), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            const QDBusPendingReply<QStringList> reply = *done;
            m_askingCapabilities = false;
            // An error counts as no markup, so the notifications still go out, with unescaped
            // bodies.
            m_markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup")) ? 1 : 0;
            sendWaiting();
        });
        return;
    }
    // The queue is emptied before the loop, so no id is sent twice. A toast closed or cleared
    // while it waited is skipped and never reaches the server.
    for (const quint32 id : std::exchange(m_waiting, {})) {
        Record *record = find(id);
        if (!record || !record->open)
            continue;
        const ToastDocument &document = *record->toast->document();
        // Summaries are plain text; bodies are markup for servers that say so.
        if (m_markup == 1)
            record->body = record->body.toHtmlEscaped();
        QStringList actions;
        // Notify takes the actions as one flat list of key and label in turn. If several actions
        // share a key, the last one's label is used.
        for (const QString &key : std::as_const(record->actionKeys)) {
            QString label;
            for (const auto &action : document.actions())
                if (action.arguments == key)
                    label = action.content;
            actions << key << label;
        }
        QVariantMap hints;
        const bool reminder = document.scenario() == QLatin1String("reminder");
        // The hint must travel as a D-Bus byte, hence uchar. A reminder is critical (2) and, with
        // the timeout 0 below, does not expire; others are normal (1) and leave the time to the
        // server (-1).
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(reminder ? 2 : 1));
        if (document.isSilent())
            hints.insert(QStringLiteral("suppress-sound"), true);
        // The desktop entry ties the notification to the program's name, icon and notification settings.
        const QString entry = QGuiApplication::desktopFileName();
        if (!entry.isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), entry);
        QDBusMessage notify = notificationsCall(QStringLiteral("Notify"));
        // The order and types follow the Notify signature. An identity without a registered name
        // is shown as itself, and the replaced id is taken out because it is needed once.
        notify << m_displayNames.value(record->aumid, record->aumid) << m_replaces.take(id)
               << (record->icon.isEmpty() ? entry : record->icon) << record->summary << record->body << actions << hints
               << (reminder ? 0 : -1);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, id](QDBusPendingCallWatcher *done) { onNotifyReply(id, done); });
    }
}

void ToastCenter::onNotifyReply(quint32 id, QDBusPendingCallWatcher *watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    Record *record = find(id);
    // The record can be gone by now, pruned or cleared, so it is looked up by id instead of being
    // held across the call.
    if (reply.isError() || !record) {
        qWarning().noquote() << QStringLiteral("[ToastCenter] Notify failed:") << reply.error().message();
        if (record && record->open) {
            record->open = false;
            // Keeps the toast alive for its handler: slots of toastClosed may change the records,
            // so the record is not touched after the signal.
            const std::shared_ptr<Toast> toast = record->toast;
            emit toastClosed(id);
            if (toast && toast->failedHandler())
                toast->failedHandler()();
        }
        return;
    }
    const uint serverId = reply.value();
    // One map serves withdrawals, from local to server id, the other incoming signals. After a
    // replacement the server answers with the same id, which from here on leads to the new toast.
    m_serverIds.insert(id, serverId);
    m_byServerId.insert(serverId, id);
    // Removed while the server was still answering.
    if (!record->open) {
        QDBusMessage close = notificationsCall(QStringLiteral("CloseNotification"));
        close << serverId;
        QDBusConnection::sessionBus().send(close);
    }
}

// The pointer is valid only until m_records changes.
ToastCenter::Record *ToastCenter::find(quint32 id) {
    for (Record &record : m_records)
        if (record.id == id)
            return &record;
    return nullptr;
}

void ToastCenter::closeRecord(Record &record) {
    if (!record.open)
        return;
    // Cleared first, so the server's NotificationClosed answer finds a closed record and emits
    // nothing more. Without a server id yet, onNotifyReply sends the close later.
    record.open = false;
    if (m_transport == Transport::SessionBus && m_serverIds.contains(record.id)) {
        QDBusMessage close = notificationsCall(QStringLiteral("CloseNotification"));
        close << m_serverIds.value(record.id);
        QDBusConnection::sessionBus().send(close);
    }
    emit toastClosed(record.id);
}

long ToastCenter::removeGroupedTag(const QString &aumid, const QString &tag, const QString &group) {
    for (Record &record : m_records)
        if (record.aumid == aumid && record.toast->group() == group && record.toast->tag() == tag)
            closeRecord(record);
    return 0;
}

long ToastCenter::removeGroup(const QString &aumid, const QString &group) {
    for (Record &record : m_records)
        if (record.aumid == aumid && record.toast->group() == group)
            closeRecord(record);
    return 0;
}

void ToastCenter::activate(quint32 id, const QString &actionKey) {
    Record *record = find(id);
    if (!record || !record->open)
        return;
    if (!actionKey.isEmpty() && !record->actionKeys.contains(actionKey))
        return;
    // Copied before closing, because slots of toastClosed may change the records and leave the
    // pointer dangling.
    const std::shared_ptr<Toast> toast = record->toast;
    const QString aumid = record->aumid;
    closeRecord(*record);
    const QString arguments = actionKey.isEmpty() ? toast->document()->launch() : actionKey;
    if (toast->activatedHandler())
        toast->activatedHandler()(arguments);
    if (m_activator)
        m_activator(aumid, arguments);
}

void ToastCenter::onActionInvoked(uint serverId, const QString &key) {
    // The signals also report other programs' notifications; ids not in the map are ignored.
    if (!m_byServerId.contains(serverId))
        return;
    activate(m_byServerId.value(serverId), key == kDefaultAction ? QString() : key);
}

void ToastCenter::onNotificationClosed(uint serverId, uint) {
    const auto it = m_byServerId.constFind(serverId);
    if (it == m_byServerId.constEnd())
        return;
    if (Record *record = find(*it); record && record->open) {
        // The server has already taken it down, so no CloseNotification is sent.
        record->open = false;
        emit toastClosed(record->id);
    }
}

// Removes the oldest closed records beyond 256 and passes over open ones, so the list can stay
// longer: of 300 records with 270 open, the 30 closed ones go and 270 remain.
void ToastCenter::pruneClosed() {
    // The history of a long run keeps the open toasts and the latest closed ones.
    qsizetype excess = m_records.size() - kKeptRecords;
    for (auto it = m_records.begin(); excess > 0 && it != m_records.end();) {
        if (it->open) {
            ++it;
            continue;
        }
        m_byServerId.remove(m_serverIds.take(it->id));
        it = m_records.erase(it);
        --excess;
    }
}

// Emits no toastClosed. m_nextId keeps counting, so a late reply for a cleared toast cannot hit a
// newer one.
void ToastCenter::clearRecords() {
    m_records.clear();
    m_byServerId.clear();
    m_serverIds.clear();
}

} // namespace desktop
