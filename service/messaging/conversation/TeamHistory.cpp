/*
 * Loads the open conversation's history, publishes its rows and marks messages read. load()
 * requests a page and hands the prepared rows to m_access.show; messages() then builds the
 * published list from m_open.rows and the marks. Reading is marked in two ways: markDisplayed()
 * for rows on screen, and readPage() followed by readCommit() for a whole conversation. Both
 * accept only what confirmedReadIds() lets through and record it in applyConfirmedReads(). Replies
 * can arrive late, so each callback first compares a generation taken when the call was made.
 */
#include "service/messaging/conversation/TeamHistory.hpp"

#include <QJsonValue>
#include <tuple>
#include <utility>
#include <vector>

#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/TeamDirectory.hpp"

namespace {
// A history page shorter than this is the last one.
constexpr int kReadPageSize = 100;
// Ids in one mark request: 250 unread ids go out as 100, 100 and 50.
constexpr int kReadMarkChunk = 100;
// The offset at which readPage() gives up; with pages of 100 rows the last one requested starts at
// 9900.
constexpr int kReadOffsetLimit = 10000;
constexpr int kMarkedReadStatus = 3;
const QString kRowId = QStringLiteral("id");
const QString kRowPhone = QStringLiteral("phone");
const QString kRowTime = QStringLiteral("time");
const QString kRowUnread = QStringLiteral("unread");
const QString kRowStatus = QStringLiteral("status");

QString historyMethod(bool sms) {
    return sms ? QStringLiteral("getSmsMessagesV2") : QStringLiteral("getChatMessagesV2");
}

QString markMethod(bool sms) {
    return sms ? QStringLiteral("markSmsMessagesReadV2") : QStringLiteral("markChatMessagesReadV2");
}
} // namespace

// m_pushed and m_rows are built from m_access, as the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so m_access must stay declared before
// both.
TeamHistory::TeamHistory(OpenConversation &open, TeamDirectory &directory, Access access, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_directory(directory)
    , m_access(std::move(access))
    , m_pushed(open, directory, m_marks,
               PushedTeamMessages::Access{.hidden = m_access.hidden,
                                          .userId = m_access.userId,
                                          .applicationActive = m_access.applicationActive})
    , m_rows(m_access.lists) {
    // Asked at the time of use, so the kept number follows the open conversation; it is empty
    // while a team room is open.
    m_smsCache.setKeptPhone([this] { return m_open.sms ? m_open.target : QString(); });
}

void TeamHistory::load() {
    if (m_open.target.isEmpty() || !m_access.connected() || !m_open.visible)
        return;
    // Makes any earlier load stale: if load 5 is still waiting when this one becomes 6, the reply
    // to 5 is dropped below.
    const quint32 generation = ++m_open.loadGeneration;
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    // The room value goes out even when it is null: the server answers that with an error.
    const QJsonArray params{sms ? QJsonValue(target) : OpenConversation::roomId(target), 0};
    m_access.rpc(
        historyMethod(sms), params,
        [this, generation, target, sms](bool ok, const QJsonValue &result) {
            if (!ok || generation != m_open.loadGeneration || !m_open.is(target, sms))
                return;
            // A missing or malformed list is an empty history.
            const QJsonArray list = result.toObject().value(QLatin1String("list")).toArray();
            // SMS rows are merged with the cache, while team rows are only sorted by time.
            m_access.show(generation, target, sms,
                          sms ? smsPage(list, target) : TeamDirectory::sortedRows(list, kRowTime, false));
        },
        true);
}

QVariantList TeamHistory::smsPage(const QJsonArray &list, const QString &phone) const {
    // Rows of other numbers, which the merge leaves out, are never converted; the merge orders the rest.
    std::vector<SmsMessageCache::Row> rows;
    // The page size is an upper bound, since only rows of this number are kept.
    rows.reserve(list.size());
    // The rows of a page mostly write their number the same way.
    QString lastText;
    QString lastPhone;
    for (const QJsonValue &element : list) {
        QJsonObject object = element.toObject();
        const QString text = object.value(kRowPhone).toString();
        // The number is normalised again only when its text changes. The check for empty rows
        // covers a first row without a phone, whose text equals the initial lastText and would
        // otherwise be skipped.
        if (rows.empty() || text != lastText) {
            lastText = text;
            lastPhone = TeamDirectory::normalizePhone(text);
        }
        // An exact comparison, so the caller must pass the phone already normalised.
        if (lastPhone != phone)
            continue;
        object.insert(kRowPhone, lastPhone);
        // Braced initialisers are evaluated from left to right, so id, time and status are read
        // before the object is moved. Moving it earlier in the list would leave them empty.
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

QVariantList TeamHistory::messages() const {
    // Everything the built list depends on has to be listed here; an input left out could change
    // without the list being built again.
    return m_published.rows(
        {sharedData(m_open.rows), m_marks.hidden(), sharedData(m_marks.reactions()), m_open.target, m_open.sms},
        [this] {
            return m_marks.shown(m_open.rows, OpenConversation::messageKey(QString(), m_open.target, m_open.sms));
        });
}

bool TeamHistory::takeMessagesChange() {
    // Called for its effect of updating m_published; the rows themselves are not needed here.
    std::ignore = messages();
    return m_published.takeChange();
}

// With a and b sent, a reply listing a twice confirms just a, while one listing a and c confirms
// nothing, because c was not sent.
QJsonArray TeamHistory::confirmedReadIds(const QJsonObject &result, const QString &channel, const QString &target,
                                         const QJsonArray &sent) {
    const QJsonValue readIds = result.value(QLatin1String("readIds"));
    if (result.value(QLatin1String("channel")) != QJsonValue(channel) ||
        result.value(QLatin1String("target")) != QJsonValue(target) || !readIds.isArray())
        return {};
    QJsonArray confirmed;
    for (const QJsonValue &id : readIds.toArray()) {
        if (!id.isString() || !sent.contains(id))
            return {};
        // Duplicates are dropped so that readCommit() can compare the number of confirmed ids with
        // the number sent.
        if (!confirmed.contains(id))
            confirmed.append(id);
    }
    return confirmed;
}

void TeamHistory::markDisplayed(const QVariantList &ids) {
    if (!m_open.visible || !m_open.historyReady || !m_access.connected() || m_open.readMarkInFlight ||
        !m_access.applicationActive() || ids.isEmpty())
        return;
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    // The two generations do different work: a changed request generation discards the reply
    // altogether, a changed load generation only keeps it from touching the loaded rows.
    const quint32 loadGeneration = m_open.loadGeneration;
    const quint32 requestGeneration = m_access.requestGeneration();
    const QString self = m_access.userId();

    QSet<QString> shown;
    for (const QVariant &id : ids)
        shown.insert(id.toString());
    QJsonArray sent;
    // The given ids are only candidates. Each must belong to a loaded row that is incoming, still
    // unread and not yet confirmed, so repeated calls for the same screen send nothing new.
    for (const QVariant &entry : std::as_const(m_open.rows)) {
        const QVariantMap row = entry.toMap();
        const QString id = row.value(kRowId).toString();
        // SMS rows state their direction, while a team row is incoming when its sender is someone
        // else.
        const bool incoming = sms ? row.value(QStringLiteral("dir")).toString() == QLatin1String("i")
                                  : row.value(QStringLiteral("from")).toString() != self;
        if (!id.isEmpty() && shown.contains(id) && incoming && row.value(kRowUnread).toBool() &&
            !m_open.confirmedReadMarks.contains(OpenConversation::messageKey(id, target, sms)))
            sent.append(id);
    }
    if (sent.isEmpty())
        return;

    // Calls made before the reply return at once and are not queued, so their ids have to be
    // passed again later.
    m_open.readMarkInFlight = true;
    // Unread counts of rooms and SMS parties already on their way would be stale.
    m_directory.dropReplies();
    m_access.rpc(
        markMethod(sms), QJsonArray{OpenConversation::rpcTarget(target, sms), sent},
        [this, requestGeneration, loadGeneration, target, sms, sent](bool ok, const QJsonValue &result) {
            // Returns without clearing the flag, which by now may belong to a later request.
            if (requestGeneration != m_access.requestGeneration())
                return;
            m_open.readMarkInFlight = false;
            if (ok)
                applyReadMarks(loadGeneration, target, sms, sent, result);
        },
        false);
}

void TeamHistory::applyReadMarks(quint32 loadGeneration, const QString &target, bool sms, const QJsonArray &sent,
                                 const QJsonValue &result) {
    const QJsonArray confirmed = confirmedReadIds(result.toObject(), OpenConversation::channel(sms), target, sent);
    if (confirmed.isEmpty())
        return;
    // After a reload the ids are still remembered, but the rows, which come from another load, are
    // left alone.
    applyConfirmedReads(target, sms, confirmed, loadGeneration == m_open.loadGeneration);
    m_access.reloadDirectory(true);
    emit rowsChanged();
}

void TeamHistory::applyConfirmedReads(const QString &target, bool sms, const QJsonArray &confirmed, bool rows) {
    QSet<QString> ids;
    for (const QJsonValue &id : confirmed) {
        ids.insert(id.toString());
        // Remembered for any conversation, before the check for the open one, so that
        // markDisplayed() does not send these ids again.
        m_open.confirmedReadMarks.insert(OpenConversation::messageKey(id.toString(), target, sms));
    }
    if (!rows || !m_open.is(target, sms))
        return;
    // toMap() yields a copy, so the changed row has to be written back to the entry.
    for (QVariant &entry : m_open.rows) {
        QVariantMap row = entry.toMap();
        if (!ids.contains(row.value(kRowId).toString()))
            continue;
        row.insert(kRowUnread, false);
        if (!sms)
            row.insert(kRowStatus, kMarkedReadStatus);
        entry = row;
    }
}

// Calls itself from each reply and carries the collected ids along. The set absorbs a message that
// turns up in two pages because the history shifted between requests. Once the batch has ended,
// `done` is not called.
void TeamHistory::readPage(const QString &conversationId, bool sms, int offset, QSet<QString> unreadIds,
                           quint64 generation, const ActionCompletion &done) {
    if (!m_access.batchRunning(generation))
        return;
    // Nothing has been marked at this point, since marking starts only after the last page has
    // been read.
    if (offset >= kReadOffsetLimit) {
        done(false, QStringLiteral("This conversation has more history than could be checked at once. Open it to "
                                   "review older unread messages."));
        return;
    }
    m_access.rpc(
        historyMethod(sms), QJsonArray{OpenConversation::rpcTarget(conversationId, sms), offset},
        [this, conversationId, sms, offset, unreadIds, generation, done](bool ok, const QJsonValue &result) mutable {
            if (!m_access.batchRunning(generation))
                return;
            const QJsonValue list = result.toObject().value(QLatin1String("list"));
            // Unlike in load(), a missing list is a failure here: taken as empty it would look
            // like the last page, and the conversation would be reported as read.
            if (!ok || !list.isArray()) {
                done(false, QStringLiteral("Could not load the conversation’s unread messages."));
                return;
            }
            const QString self = m_access.userId();
            const QJsonArray rows = list.toArray();
            for (const QJsonValue &element : rows) {
                const QJsonObject row = element.toObject();
                if (row.value(QStringLiteral("unread")) != QJsonValue(true))
                    continue;
                const bool incoming = sms ? row.value(QLatin1String("dir")) == QJsonValue(QStringLiteral("i"))
                                          : jsonIdText(row.value(QLatin1String("from"))) != self;
                if (!incoming)
                    continue;
                const QString id = jsonIdText(row.value(kRowId));
                // Such a message could not be named in a mark request, so the whole run fails
                // rather than leave it out unnoticed.
                if (id.isEmpty()) {
                    done(false, QStringLiteral("Invalid unread message receipt."));
                    return;
                }
                unreadIds.insert(id);
            }
            // Pages of 100, 100 and 40 rows are read at offsets 0, 100 and 200 and then committed.
            // A history of exactly 200 rows needs a third, empty page to show its end.
            if (rows.size() < kReadPageSize) {
                // A QSet has no defined order; sorting makes the chunks the same for the same ids.
                QStringList ids(unreadIds.begin(), unreadIds.end());
                ids.sort();
                readCommit(conversationId, sms, ids, generation, done);
            } else {
                // The offset moves on by all rows received, not just the unread ones.
                readPage(conversationId, sms, offset + int(rows.size()), std::move(unreadIds), generation, done);
            }
        },
        false);
}

void TeamHistory::readCommit(const QString &conversationId, bool sms, QStringList unreadIds, quint64 generation,
                             const ActionCompletion &done) {
    if (!m_access.batchRunning(generation))
        return;
    // Ends the chain of chunks, and also covers a conversation with nothing unread. The directory
    // is reloaded once here, not after every chunk.
    if (unreadIds.isEmpty()) {
        m_access.reloadDirectory(true);
        done(true, QString());
        return;
    }
    QJsonArray chunk;
    for (const QString &id : unreadIds.mid(0, kReadMarkChunk))
        chunk.append(id);
    m_access.rpc(
        markMethod(sms), QJsonArray{OpenConversation::rpcTarget(conversationId, sms), chunk},
        [this, conversationId, sms, unreadIds, generation, chunk, done](bool ok, const QJsonValue &result) {
            if (!m_access.batchRunning(generation))
                return;
            const QJsonArray confirmed =
                confirmedReadIds(result.toObject(), OpenConversation::channel(sms), conversationId, chunk);
            // The chunk's ids are unique and so are the confirmed ones, so equal sizes mean that
            // every id was confirmed. Chunks confirmed earlier stay applied when this one fails,
            // and the reload fetches the directory's state after them.
            if (!ok || confirmed.size() != chunk.size()) {
                m_access.reloadDirectory(true);
                done(false, QStringLiteral("Mark as read was not fully confirmed. Retry the remaining conversation."));
                return;
            }
            // The rows may be touched whatever load they come from; applyConfirmedReads() still
            // checks that this conversation is the open one.
            applyConfirmedReads(conversationId, sms, confirmed, true);
            emit rowsChanged();
            readCommit(conversationId, sms, unreadIds.mid(kReadMarkChunk), generation, done);
        },
        false);
}

void TeamHistory::reset() {
    // Counted up rather than set to zero, so that a load still under way cannot match the new
    // value.
    ++m_open.loadGeneration;
    m_open.readMarkInFlight = false;
    m_open.confirmedReadMarks.clear();
    m_smsCache.clear();
    m_marks.clear();
}
