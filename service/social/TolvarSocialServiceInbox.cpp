// The left side of the social page: connected accounts, filters, the paged and visibility-checked
// conversation list, and the unread total of the Social tab.
#include "service/social/TolvarSocialService.hpp"

#include <QUrlQuery>
#include <cmath>
#include <limits>

namespace {
const QString kInboxOperation = QStringLiteral("inbox");
const QString kVisibilityOperation = QStringLiteral("inbox-conversation-visibility");
const int kInboxPageSize = 50;
const int kSnapshotPageSize = 100;

QString cursorText(const QJsonValue &value) {
    return value.isNull() || value.isUndefined() ? QString() : value.toVariant().toString();
}

QJsonObject visibilityBody(const QJsonArray &ids) {
    return {{QStringLiteral("conversationIds"), ids}, {QStringLiteral("hide"), false}};
}

// A visibility answer that confirms the check of exactly these ids, with the hidden ids among the
// cleared ones and the cleared ones among the ids asked.
bool confirmsVisibility(int status, const QJsonObject &reply, const QSet<QString> &sent) {
    return TolvarSocialService::confirmedForUser(status, reply) &&
           TolvarSocialService::idSet(
               TolvarSocialService::replyData(reply).value(QLatin1String("conversationIds")).toArray()) == sent;
}

bool consistentVisibility(const QJsonObject &reply, const QSet<QString> &sent) {
    const QJsonObject data = TolvarSocialService::replyData(reply);
    const QSet<QString> hidden =
        TolvarSocialService::idSet(data.value(QLatin1String("hiddenConversationIds")).toArray());
    const QSet<QString> cleared =
        TolvarSocialService::idSet(data.value(QLatin1String("clearedConversationIds")).toArray());
    return (hidden - cleared).isEmpty() && (cleared - sent).isEmpty();
}

// The unread value of a thread row: a boolean counts 1 or 0, a whole number (or numeric text) from 0 to
// 2^31 - 1 counts as it is, anything else 0.
int unreadValue(const QJsonObject &item) {
    const QJsonValue value = item.contains(QLatin1String("unreadCount")) ? item.value(QLatin1String("unreadCount"))
                                                                         : item.value(QLatin1String("unread"));
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const double number = value.toVariant().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::floor(number) || number < 0 ||
        number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

} // namespace

// --- Accounts and filters ---------------------------------------------------------------------------------

void TolvarSocialService::loadAccounts() {
    request(QStringLiteral("accounts"), QUrlQuery(), QJsonObject(), false,
            [this](int status, const QJsonObject &reply) {
                if (!replySucceeded(status, reply)) {
                    reportFailure(status);
                    return;
                }
                const QJsonArray items = replyData(reply).value(QLatin1String("items")).toArray();
                m_state.insert(QStringLiteral("accounts"), items.toVariantList());
                bool valid = m_accountFilter.isEmpty();
                for (qsizetype i = 0; !valid && i < items.size(); ++i) {
                    const QJsonObject account = items.at(i).toObject();
                    valid = account.value(QLatin1String("id")).toVariant().toString() == m_accountFilter &&
                            (m_platformFilter.isEmpty() ||
                             account.value(QLatin1String("platform")).toVariant().toString() == m_platformFilter);
                }
                if (!valid)
                    filters(m_searchFilter, m_platformFilter, QString());
                updateState();
            });
}

void TolvarSocialService::filters(const QString &search, const QString &platform, const QString &account) {
    const QString trimmed = search.trimmed().left(kSearchLength);
    if (trimmed == m_searchFilter && platform == m_platformFilter && account == m_accountFilter)
        return;
    ++m_threadGeneration;
    ++m_forwardGeneration;
    m_readMarkInFlight = false;
    m_openThread = {};
    m_messages = {};
    m_sends = {};
    m_historyCursor.clear();
    m_forwardTargets = {};
    m_forwardCursor.clear();
    m_historyBusy = m_historyReady = m_sending = m_actionBusy = false;
    for (const QString &key : {QStringLiteral("error"), QStringLiteral("providerWarning"), QStringLiteral("sendNotice"),
                               QStringLiteral("preview")})
        m_state.remove(key);
    for (const QString &key :
         {QStringLiteral("muted"), QStringLiteral("muteAvailable"), QStringLiteral("attachmentBusy"),
          QStringLiteral("forwardBusy"), QStringLiteral("forwardMore")})
        m_state.insert(key, false);
    m_state.insert(QStringLiteral("media"), QVariantMap());
    m_state.insert(QStringLiteral("forwardTargets"), QVariantList());
    m_state.insert(QStringLiteral("uploadProgress"), 0.0);
    m_thumbnailsRequested.clear();
    m_searchFilter = trimmed;
    m_platformFilter = platform;
    m_accountFilter = account;
    ++m_inboxGeneration;
    m_inboxBusy = false;
    m_threads = {};
    m_inboxCursor.clear();
    inbox(false);
    updateState();
}

// --- Conversation list ----------------------------------------------------------------------------------

void TolvarSocialService::moreThreads() {
    if (!m_inboxCursor.isEmpty())
        inbox(true);
}

void TolvarSocialService::inbox(bool more) {
    if (m_inboxBusy || m_scope.isEmpty())
        return;
    m_inboxBusy = true;
    updateState();
    const int generation = ++m_inboxGeneration;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kInboxPageSize));
    if (!m_searchFilter.isEmpty())
        query.addQueryItem(QStringLiteral("search"), m_searchFilter);
    if (!m_platformFilter.isEmpty())
        query.addQueryItem(QStringLiteral("platform"), m_platformFilter);
    if (!m_accountFilter.isEmpty())
        query.addQueryItem(QStringLiteral("accountId"), m_accountFilter);
    if (more)
        query.addQueryItem(QStringLiteral("before"), m_inboxCursor);
    request(
        kInboxOperation, query, QJsonObject(), false, [this, generation, more](int status, const QJsonObject &reply) {
            if (generation != m_inboxGeneration)
                return;
            if (!replySucceeded(status, reply)) {
                m_inboxBusy = false;
                reportFailure(status);
                return;
            }
            const QJsonObject data = replyData(reply);
            QJsonArray ids;
            for (const QJsonValue &item : data.value(QLatin1String("items")).toArray())
                ids.append(item.toObject().value(QLatin1String("id")));
            if (ids.isEmpty()) {
                m_inboxBusy = false;
                if (!more)
                    m_threads = {};
                m_inboxCursor.clear();
                updateState();
                return;
            }
            request(kVisibilityOperation, QUrlQuery(), visibilityBody(ids), true,
                    [this, generation, more, data, ids](int checkStatus, const QJsonObject &check) {
                        if (generation != m_inboxGeneration)
                            return;
                        m_inboxBusy = false;
                        const QSet<QString> sent = idSet(ids);
                        if (!confirmsVisibility(checkStatus, check, sent)) {
                            reportFailure(checkStatus);
                            return;
                        }
                        if (!consistentVisibility(check, sent)) {
                            reportFailure(0);
                            return;
                        }
                        applyInboxPage(more, data,
                                       idSet(replyData(check).value(QLatin1String("hiddenConversationIds")).toArray()));
                    });
        });
}

void TolvarSocialService::applyInboxPage(bool more, const QJsonObject &data, const QSet<QString> &hidden) {
    QJsonArray kept;
    for (const QJsonValue &item : data.value(QLatin1String("items")).toArray()) {
        const QJsonObject row = item.toObject();
        if (!hidden.contains(row.value(QLatin1String("id")).toVariant().toString()) &&
            row.value(QLatin1String("deleted")) != QJsonValue(true))
            kept.append(item);
    }
    if (more)
        kept = mergeById(m_threads, kept);
    QJsonArray threads;
    for (const QJsonValue &row : std::as_const(kept))
        if (!hidden.contains(row.toObject().value(QLatin1String("id")).toVariant().toString()))
            threads.append(row);
    m_threads = threads;
    m_inboxCursor = cursorText(data.value(QLatin1String("next")));
    updateState();
}

// --- Unread snapshot -------------------------------------------------------------------------------------

void TolvarSocialService::unreadSnapshot(const QString &before) {
    if (m_scope.isEmpty() || (before.isEmpty() && m_snapshotRunning))
        return;
    if (before.isEmpty()) {
        m_snapshotRunning = true;
        m_snapshotCounts.clear();
        m_snapshotCursors.clear();
        m_snapshotGeneration = m_unreadGeneration;
    }
    if (m_snapshotCursors.contains(before) || m_snapshotCursors.size() >= kSnapshotPages) {
        m_snapshotRunning = false;
        return;
    }
    m_snapshotCursors.insert(before);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kSnapshotPageSize));
    if (!before.isEmpty())
        query.addQueryItem(QStringLiteral("before"), before);
    request(kInboxOperation, query, QJsonObject(), false, [this](int status, const QJsonObject &reply) {
        const QJsonValue items = replyData(reply).value(QLatin1String("items"));
        if (!replySucceeded(status, reply) || !items.isArray()) {
            m_snapshotRunning = false;
            return;
        }
        QJsonArray ids;
        for (const QJsonValue &item : items.toArray()) {
            const QJsonValue id = item.toObject().value(QLatin1String("id"));
            if (!id.toVariant().toString().isEmpty())
                ids.append(id);
        }
        const QJsonObject data = replyData(reply);
        if (ids.isEmpty()) {
            snapshotPage(data, QSet<QString>());
            return;
        }
        request(kVisibilityOperation, QUrlQuery(), visibilityBody(ids), true,
                [this, data, ids](int checkStatus, const QJsonObject &check) {
                    const QSet<QString> sent = idSet(ids);
                    if (!confirmsVisibility(checkStatus, check, sent) || !consistentVisibility(check, sent)) {
                        m_snapshotRunning = false;
                        return;
                    }
                    snapshotPage(data, idSet(replyData(check).value(QLatin1String("hiddenConversationIds")).toArray()));
                });
    });
}

void TolvarSocialService::snapshotPage(const QJsonObject &data, const QSet<QString> &hidden) {
    for (const QJsonValue &item : data.value(QLatin1String("items")).toArray()) {
        const QJsonObject row = item.toObject();
        const QString id = row.value(QLatin1String("id")).toVariant().toString();
        if (id.isEmpty() || hidden.contains(id) || row.value(QLatin1String("deleted")) == QJsonValue(true))
            continue;
        m_snapshotCounts.insert(id, unreadValue(row));
    }
    const QString next = cursorText(data.value(QLatin1String("next")));
    if (!next.isEmpty()) {
        unreadSnapshot(next);
        return;
    }
    m_snapshotRunning = false;
    if (m_unreadGeneration != m_snapshotGeneration)
        return;
    m_unreadCounts = m_snapshotCounts;
    updateState();
}
