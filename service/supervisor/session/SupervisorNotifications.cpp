/*
 * Sends notification requests one at a time and keeps the unread state from their replies. While a
 * request is under way, later ones wait in a queue where those for the same action and
 * conversation are merged. A reply is applied only when it is well formed and not older than the
 * revision held; then or on refusal, the next queued request goes out. Leaving clears the visible
 * state and the queue, while a reset also forgets the revision and the request under way.
 */
#include "service/supervisor/session/SupervisorNotifications.hpp"

#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
// Whole numbers from `least` to 2^31 - 1.
bool isWholeCount(const QJsonValue &value, double least) {
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is tested before the cast, since converting a double outside qint64 is undefined.
    // 2.5 fails because it casts to 2, and the upper bound lets unreadMap convert to int.
    return number >= least && number <= 2147483647.0 && number == double(qint64(number));
}

bool isRevisionText(const QJsonValue &value) {
    // At most 18 digits fit in 64 bits, so the toULongLong() calls in answered() cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,18}$"));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

// The unread map of a notification reply, or nothing when it does not add up.
std::optional<QVariantMap> unreadMap(const QJsonObject &reply) {
    QVariantMap map;
    const QJsonValue conversations = reply.value(QLatin1String("conversations"));
    // A reply without the map counts as having no unread conversations, whatever its `unread`
    // says.
    if (conversations.isUndefined())
        return map;
    if (!conversations.isObject())
        return std::nullopt;
    double total = 0;
    const QJsonObject object = conversations.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!validUuid(entry.key()) || !isWholeCount(entry.value(), 1))
            return std::nullopt;
        total += entry.value().toDouble();
        map.insert(entry.key(), int(entry.value().toDouble()));
    }
    // Counts of 2 and 3 need an `unread` of 5; otherwise the whole reply is refused.
    if (total != reply.value(QLatin1String("unread")).toDouble())
        return std::nullopt;
    return map;
}
} // namespace

SupervisorNotifications::SupervisorNotifications(Send send, std::function<bool()> authorized,
                                                 const SupervisorDeletedConversations &deleted, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_authorized(std::move(authorized))
    , m_deleted(deleted) {}

void SupervisorNotifications::request(const QJsonObject &request) {
    // Without authorization the request is dropped, not queued.
    if (!m_authorized())
        return;
    const QString action = request.value(QLatin1String("action")).toString();
    if (m_inFlight) {
        const QJsonValue conversation = request.value(QLatin1String("conversationId"));
        for (QJsonObject &queued : m_queue) {
            // Two requests without a conversationId compare equal here, so repeated status
            // requests share one place in the queue.
            if (queued.value(QLatin1String("action")).toString() != action ||
                queued.value(QLatin1String("conversationId")) != conversation)
                continue;
            // The newest request of its kind replaces the waiting one and keeps its place.
            if (action != QLatin1String("read")) {
                queued = request;
                return;
            }
            // Read marks are joined instead of replaced: "a", "b" waiting and "b", "c" arriving
            // give "a", "b", "c". Over the limit, the ids at the front, which were queued first,
            // are dropped.
            QJsonArray ids = queued.value(QLatin1String("messageIds")).toArray();
            for (const QJsonValue &id : request.value(QLatin1String("messageIds")).toArray())
                if (!ids.contains(id))
                    ids.append(id);
            while (ids.size() > kMaxReadMarks)
                ids.removeFirst();
            queued.insert(QStringLiteral("messageIds"), ids);
            return;
        }
        m_queue.append(request);
        return;
    }
    QJsonObject sent = request;
    // Stamped when sent, because the revision may have moved on while the change waited in the
    // queue.
    if (action == QLatin1String("settings"))
        sent.insert(QStringLiteral("revision"), m_revision);
    m_inFlight = true;
    const QPointer<SupervisorNotifications> self(this);
    m_send(sent, [self, sent](int status, const QJsonObject &reply) {
        if (self)
            self->answered(sent, status, reply);
    });
}

void SupervisorNotifications::answered(const QJsonObject &request, int status, const QJsonObject &reply) {
    m_inFlight = false;
    const QString action = request.value(QLatin1String("action")).toString();
    const QJsonValue revision = reply.value(QLatin1String("revision"));
    std::optional<QVariantMap> unread;
    if (isSupervisorSuccess(status) && reply.value(QLatin1String("enabled")).isBool() && isRevisionText(revision) &&
        isWholeCount(reply.value(QLatin1String("unread")), 0))
        unread = unreadMap(reply);
    // Revisions are compared as numbers: with "12" held, "9" is stale although it sorts later as
    // text. An equal revision is accepted, and so is the first one after a reset.
    const bool stale = unread && !m_revision.isEmpty() && revision.toString().toULongLong() < m_revision.toULongLong();
    if (!unread || stale) {
        // A settings change without a usable reply leaves the server's state unknown, so the
        // status is asked for. Other failed requests are not repeated here.
        if (action == QLatin1String("settings"))
            m_queue.append({{QStringLiteral("action"), QStringLiteral("status")}});
        drain();
        return;
    }
    // Recorded only after an accepted reply, as the compact JSON of the request that was sent.
    if (action == QLatin1String("read"))
        m_acknowledgedRead = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    m_ready = true;
    m_enabled = reply.value(QLatin1String("enabled")).toBool();
    m_revision = revision.toString();
    // The server may still count a conversation deleted here; it is taken out before the map is
    // shown.
    for (auto entry = unread->begin(); entry != unread->end();) {
        if (m_deleted.contains(entry.key()))
            entry = unread->erase(entry);
        else
            ++entry;
    }
    m_unreadConversations = *unread;
    // Counts conversations, not messages: two of them with 2 and 3 unread messages give 2.
    m_unread = int(m_unreadConversations.size());
    emit changed();
    drain();
}

void SupervisorNotifications::drain() {
    // A slot of changed() may already have sent a new request, so m_inFlight is tested again. One
    // entry leaves per call; its answer fetches the next.
    if (m_queue.isEmpty() || !m_authorized() || m_inFlight)
        return;
    request(m_queue.takeFirst());
}

void SupervisorNotifications::setEnabled(bool enabled) {
    // Nothing is sent before the first accepted reply. m_enabled itself changes only in
    // answered(), once the server has confirmed.
    if (!m_ready || enabled == m_enabled)
        return;
    request({{QStringLiteral("action"), QStringLiteral("settings")},
             {QStringLiteral("enabled"), enabled},
             {QStringLiteral("revision"), m_revision}});
}

void SupervisorNotifications::forgetConversation(const QString &id) {
    for (auto entry = m_unreadConversations.begin(); entry != m_unreadConversations.end();) {
        if (entry.key().compare(id, Qt::CaseInsensitive) == 0)
            entry = m_unreadConversations.erase(entry);
        else
            ++entry;
    }
    // The count is kept equal to the size of the map; changed() is not emitted here.
    m_unread = int(m_unreadConversations.size());
    m_queue.removeIf(
        [&id](const QJsonObject &queued) { return queued.value(QLatin1String("conversationId")).toString() == id; });
}

// m_inFlight stays set because the answer under way still has to clear it, and m_revision stays so
// that older replies are still refused after the next entry.
void SupervisorNotifications::leave() {
    m_ready = false;
    m_unread = 0;
    m_unreadConversations.clear();
    m_queue.clear();
}

void SupervisorNotifications::reset() {
    // An answer dropped with the old context would never clear this flag, and later requests would
    // only queue.
    m_inFlight = false;
    leave();
    // A new context may count from a lower revision, which would look stale beside the old one.
    m_revision.clear();
    m_acknowledgedRead.clear();
}
