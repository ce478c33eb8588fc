// The open conversation's history: loading it over JSON-RPC, the SMS cache merged into it, and the read
// marks of the incoming messages shown on screen.
#include "service/TolvarService.hpp"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <vector>

namespace {
const QString kRowId = QStringLiteral("id");
const QString kRowPhone = QStringLiteral("phone");
const QString kRowTime = QStringLiteral("time");
const QString kRowUnread = QStringLiteral("unread");
const QString kRowStatus = QStringLiteral("status");
const QString kSmsChannel = QStringLiteral("sms");
const QString kTeamChannel = QStringLiteral("team");
} // namespace

QJsonValue TolvarService::roomIdValue(const QString &text) {
    return OpenConversation::roomId(text);
}

QString TolvarService::messageKey(const QString &messageId, const QString &target, bool sms) {
    return OpenConversation::messageKey(messageId, target, sms);
}

// The reply is taken whole or not at all. It must name the channel and target of the request, and
// an id that is not a string or was not sent discards everything. With a and b sent, a reply of b,
// b gives just b, while a reply of b, c gives an empty array.
QJsonArray TolvarService::confirmedReadIds(const QJsonObject &result, const QString &channel, const QString &target,
                                           const QJsonArray &sent) {
    const QJsonValue readIds = result.value(QLatin1String("readIds"));
    if (result.value(QLatin1String("channel")) != QJsonValue(channel) ||
        result.value(QLatin1String("target")) != QJsonValue(target) || !readIds.isArray())
        return {};
    QJsonArray confirmed;
    for (const QJsonValue &id : readIds.toArray()) {
        if (!id.isString() || !sent.contains(id))
            return {};
        if (!confirmed.contains(id))
            confirmed.append(id);
    }
    return confirmed;
}

void TolvarService::setConversationVisible(bool visible) {
    // Setting the same value again does nothing, so a view may repeat it without causing another
    // load.
    if (visible == m_open.visible)
        return;
    // The flag has to change before the load, because loadMessages returns at once while the
    // conversation is not visible.
    m_open.visible = visible;
    if (visible)
        loadMessages();
}

void TolvarService::loadMessages() {
    if (m_open.target.isEmpty() || !isConnected() || !m_open.visible)
        return;
    // Raising the counter outdates the loads still under way. If loads 4 and 5 are both waiting,
    // the reply to 4 no longer equals the counter and is dropped, even when it arrives last.
    const quint32 generation = ++m_open.loadGeneration;
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    // The room value goes out even when it is null: the server answers that with an error.
    const QJsonArray params{sms ? QJsonValue(target) : roomIdValue(target), 0};
    rpc(
        sms ? QStringLiteral("getSmsMessagesV2") : QStringLiteral("getChatMessagesV2"), params,
        [this, generation, target, sms](bool ok, const QJsonValue &result) {
            // The target and channel are compared as well as the generation, so a reply cannot
            // land in a conversation opened since the request. A failed call changes nothing, and
            // the rows already shown stay.
            if (ok && generation == m_open.loadGeneration && target == m_open.target && sms == m_open.sms)
                applyLoadedMessages(generation, target, sms, result);
        },
        true);
}

void TolvarService::applyLoadedMessages(quint32 generation, const QString &target, bool sms, const QJsonValue &result) {
    // A missing or malformed list is an empty history.
    const QJsonArray list = result.toObject().value(QLatin1String("list")).toArray();
    refreshVisibility(generation, target, sms, sms ? smsPage(list, target) : sortedRows(list, kRowTime, false), 0, {});
}

QVariantList TolvarService::smsPage(const QJsonArray &list, const QString &phone) const {
    // Rows of other numbers, which the merge leaves out, are never converted; the merge orders the rest.
    std::vector<SmsMessageCache::Row> rows;
    rows.reserve(list.size());
    // The rows of a page mostly write their number the same way.
    QString lastText;
    QString lastPhone;
    for (const QJsonValue &element : list) {
        // This is a copy, since the normalised number is written into it below.
        QJsonObject object = element.toObject();
        const QString text = object.value(kRowPhone).toString();
        // Until a row has been kept, each number is normalised afresh, so the empty starting value
        // of lastText is not mistaken for a cached result. Afterwards a run of equal texts costs
        // one call to normalizePhone.
        if (rows.empty() || text != lastText) {
            lastText = text;
            lastPhone = normalizePhone(text);
        }
        if (lastPhone != phone)
            continue;
        // The row carries the normalised number from here on, the same form as the phone it was
        // compared with.
        object.insert(kRowPhone, lastPhone);
        // Braced initialisers are evaluated from left to right, so the id, time and status are
        // read before the object is moved away. Moving the object to an earlier place would leave
        // them empty.
        SmsMessageCache::Row row{jsonIdText(object.value(kRowId)),
                                 jsonIdText(object.value(kRowTime)),
                                 object.value(kRowStatus).toVariant().toInt(),
                                 std::move(object),
                                 QVariantMap(),
                                 false};
        rows.push_back(std::move(row));
    }
    return m_smsCache.rows(std::move(rows), phone);
}

QVariantList TolvarService::messageRows(const QVariantList &rows, const QString &phone) const {
    return m_smsCache.rows(rows, phone);
}

void TolvarService::mergeMessage(const QVariantMap &message) {
    m_smsCache.merge(message);
}

void TolvarService::markDisplayed(const QVariantList &ids) {
    // Marks are sent for a visible conversation with its history ready, in the active application,
    // and one request at a time. A call made while a request is in flight is dropped and not
    // queued, so its ids have to be passed again later.
    if (!m_open.visible || !m_open.historyReady || !isConnected() || m_open.readMarkInFlight ||
        QGuiApplication::applicationState() != Qt::ApplicationActive || ids.isEmpty())
        return;
    // The conversation and both generations are copied now, because the open conversation may be a
    // different one when the reply comes.
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    const quint32 loadGeneration = m_open.loadGeneration;
    const quint32 requestGeneration = http().generation();

    QSet<QString> shown;
    for (const QVariant &id : ids)
        shown.insert(id.toString());
    QJsonArray sent;
    // The given ids only select among the rows held here. What goes to the server is thus limited
    // to incoming, unread rows of the open conversation whose read mark has not been confirmed
    // yet, and ids without such a row are ignored.
    for (const QVariant &entry : std::as_const(m_open.rows)) {
        const QVariantMap row = entry.toMap();
        const QString id = row.value(kRowId).toString();
        const bool incoming = sms ? row.value(QStringLiteral("dir")).toString() == QLatin1String("i")
                                  : row.value(QStringLiteral("from")).toString() != chat().userId();
        if (!id.isEmpty() && shown.contains(id) && incoming && row.value(kRowUnread).toBool() &&
            !m_open.confirmedReadMarks.contains(messageKey(id, target, sms)))
            sent.append(id);
    }
    if (sent.isEmpty())
        return;

    // The flag is set before the call, so another markDisplayed cannot send the same ids while
    // this one is waiting.
    m_open.readMarkInFlight = true;
    // Unread counts of rooms and SMS parties already on their way would be stale.
    m_directory.dropReplies();
    rpc(
        sms ? QStringLiteral("markSmsMessagesReadV2") : QStringLiteral("markChatMessagesReadV2"),
        QJsonArray{rpcTarget(target, sms), sent},
        [this, requestGeneration, loadGeneration, target, sms, sent](bool ok, const QJsonValue &result) {
            // A reply from an earlier HTTP generation leaves before it touches the flag, which may
            // by now belong to a newer request.
            if (requestGeneration != http().generation())
                return;
            // The flag is cleared on failure too. The rows then remain unread and a later
            // markDisplayed can send them again.
            m_open.readMarkInFlight = false;
            if (ok)
                applyReadMarks(loadGeneration, target, sms, sent, result);
        },
        false);
}

void TolvarService::applyReadMarks(quint32 loadGeneration, const QString &target, bool sms, const QJsonArray &sent,
                                   const QJsonValue &result) {
    const QJsonArray confirmed = confirmedReadIds(result.toObject(), sms ? kSmsChannel : kTeamChannel, target, sent);
    if (confirmed.isEmpty())
        return;
    // Confirmed ids are applied even when the history has been loaded again since the request; the
    // last argument tells whether it is still the same load.
    applyConfirmedReads(target, sms, confirmed, loadGeneration == m_open.loadGeneration);
    directory(true);
    emit changed();
}

void TolvarService::resetMessageState() {
    // The counter is raised and not set to zero, so the reply to a load already under way cannot
    // match it.
    ++m_open.loadGeneration;
    m_open.readMarkInFlight = false;
    m_open.confirmedReadMarks.clear();
    m_smsCache.clear();
    m_marks.clear();
    // With false, the awaited receipt is dropped without a row being written into the cache just
    // cleared and without an error being set.
    dropAwaitedSms(false);
}
