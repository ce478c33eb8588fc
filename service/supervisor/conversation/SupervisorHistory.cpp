/*
 * Reads the conversation list page by page and keeps the acceptable rows. A load starts over under
 * a new search, while more asks for the page behind the current cursor; both go through page, and
 * the reply ends in answered. Each page raises the epoch, so only the reply to the newest request
 * is used. After a load the old rows stay until a usable reply replaces them.
 */
#include "service/supervisor/conversation/SupervisorHistory.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include "framework/list/FollowedRows.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
constexpr int kMaxTitle = 500;
}

SupervisorHistory::SupervisorHistory(Send send, const SupervisorDeletedConversations &deleted, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_deleted(deleted) {}

KeyedRowModel *SupervisorHistory::model() {
    return followedRows(m_model, this, &SupervisorHistory::changed, [this] { return m_rows; });
}

void SupervisorHistory::load(const QString &query, const QString &channel) {
    if (channel != QLatin1String("all") && channel != QLatin1String("text") && channel != QLatin1String("voice"))
        return;
    m_query = query.left(kMaxQuery);
    m_channel = channel;
    m_cursor.clear();
    m_cursorsSeen.clear();
    page(false);
}

void SupervisorHistory::more() {
    if (!m_busy && !m_cursor.isEmpty())
        page(true);
}

void SupervisorHistory::page(bool older) {
    const quint64 epoch = ++m_epoch;
    const QString cursor = older ? m_cursor : QString();
    m_busy = true;
    emit changed();
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("list")},
                     {QStringLiteral("query"), m_query},
                     {QStringLiteral("channel"), m_channel}};
    if (older)
        body.insert(QStringLiteral("before"), cursor);
    const QPointer<SupervisorHistory> self(this);
    m_send(body, [self, epoch, older, cursor](int status, const QJsonObject &reply) {
        if (self && self->m_epoch == epoch)
            self->answered(older, cursor, status, reply);
    });
}

void SupervisorHistory::answered(bool older, const QString &cursor, int status, const QJsonObject &reply) {
    m_busy = false;
    const QJsonValue items = reply.value(QLatin1String("items"));
    // A failure leaves rows and cursor alone, so more can ask for the same older page again. After
    // a failed first page the cursor is empty, and only a new load helps.
    if (!isSupervisorSuccess(status) || !items.isArray()) {
        emit changed();
        emit failed();
        return;
    }
    QVariantList list = older ? m_rows : QVariantList();
    QSet<QString> seen;
    for (const QVariant &row : std::as_const(list))
        seen.insert(row.toMap().value(QStringLiteral("id")).toString());
    for (const QJsonValue &value : items.toArray()) {
        const QJsonObject item = value.toObject();
        const QString id = item.value(QLatin1String("id")).toString();
        const QJsonValue title = item.value(QLatin1String("title"));
        // An unusable or deleted entry is skipped without failing the page. The set starts with
        // the rows already held, so an id repeated across pages is skipped too.
        if (!validUuid(id) || m_deleted.contains(id) || !title.isString() || title.toString().size() > kMaxTitle ||
            seen.contains(id))
            continue;
        seen.insert(id);
        list.append(item.toVariantMap());
    }
    QString next = reply.value(QLatin1String("nextCursor")).toString();
    // Stops a list that runs in a circle. If the first page gives cursor a, page a gives b and
    // page b gives a again, then a has been seen, the cursor is cleared and hasMore turns false.
    if (next.size() > kMaxListCursor || next == cursor || m_cursorsSeen.contains(next))
        next.clear();
    if (!cursor.isEmpty())
        m_cursorsSeen.insert(cursor);
    m_cursor = next;
    m_rows = list;
    emit loaded();
    emit changed();
}

void SupervisorHistory::forget(const QString &id) {
    // Backwards, because removeAt shifts the later rows down.
    for (qsizetype index = m_rows.size() - 1; index >= 0; --index)
        if (m_rows.at(index).toMap().value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
            m_rows.removeAt(index);
    emit changed();
}

void SupervisorHistory::reset() {
    // Makes a page in flight stale. Its reply will no longer clear the busy flag, so that is done
    // below.
    ++m_epoch;
    m_cursor.clear();
    m_cursorsSeen.clear();
    m_busy = false;
    m_rows.clear();
    emit changed();
}
