/*
 * Merges one pushed team message into the state already loaded. The payload, the room and the open
 * history are checked first, and each refusal comes before the first write, so a false result
 * leaves everything as it was. An accepted message then goes into the open conversation's rows if
 * its room is open, and after that into the room's row in the directory, with one changed signal
 * at the end.
 */
#include "service/messaging/team/PushedTeamMessages.hpp"

#include <QVariantMap>
#include <algorithm>

#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/TeamDirectory.hpp"

namespace {
const QString kPushedId = QStringLiteral("id");
const QString kPushedRoom = QStringLiteral("room");
const QString kPushedFrom = QStringLiteral("from");
const QString kPushedTime = QStringLiteral("time");
const QString kPushedMsg = QStringLiteral("msg");
const QString kPushedUnread = QStringLiteral("unread");
const QString kPushedUnreadCount = QStringLiteral("unreadCount");
const QString kPushedLatest = QStringLiteral("latest");
const QString kPushedLastMsg = QStringLiteral("lastMsg");

// One more unread message on a room row, in the member the row counts with ("unreadCount" wins).
void countPushedUnread(QVariantMap &room) {
    const QString &key = room.contains(kPushedUnreadCount) ? kPushedUnreadCount : kPushedUnread;
    const QVariant value = room.value(key);
    bool ok = false;
    const qint64 count = value.typeId() == QMetaType::Bool ? qint64(value.toBool()) : value.toLongLong(&ok);
    // A flag cannot tell how many messages are unread, so it becomes 1, as does a missing or
    // unreadable value. A negative count is raised to 0 first: -3 gives 1, and 4 gives 5.
    room.insert(key, value.typeId() == QMetaType::Bool || !ok ? 1 : std::max<qint64>(count, 0) + 1);
}
} // namespace

PushedTeamMessages::PushedTeamMessages(OpenConversation &open, TeamDirectory &directory, MessageMarks &marks,
                                       Access access, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_directory(directory)
    , m_marks(marks)
    , m_access(std::move(access)) {}

bool PushedTeamMessages::apply(const QJsonObject &payload) {
    const QString id = ::jsonIdText(payload.value(kPushedId));
    const QString room = ::jsonIdText(payload.value(kPushedRoom));
    const QString from = ::jsonIdText(payload.value(kPushedFrom));
    const QString time = payload.value(kPushedTime).toString();
    if (id.isEmpty() || room.isEmpty() || from.isEmpty() || time.isEmpty())
        return false;
    const QString roomKey = QStringLiteral("team:") + room;
    const qsizetype at = m_directory.roomIndex(roomKey);
    if (at < 0 || m_access.hidden(roomKey))
        return false;
    const bool open = !m_open.sms && m_open.target == room;
    // A history still loading may or may not hold the message: the reload decides.
    if (open && !m_open.historyReady)
        return false;

    const bool incoming = from != m_access.userId();
    // An open room alone does not make the message read: with its view not visible or the
    // application inactive, the message still counts as unread below.
    const bool read = open && m_open.visible && m_access.applicationActive();
    QVariantMap message = payload.toVariantMap();
    // Only fills a gap; an unread value sent by the server is kept, even when it is false.
    if (incoming && !message.contains(kPushedUnread))
        message.insert(kPushedUnread, true);
    if (open) {
        const QString key = OpenConversation::messageKey(id, room, false);
        message = m_marks.mergeReactions(key, message);
        // A message may be pushed that the loaded history already holds; its row is then replaced
        // in place instead of appearing twice.
        const auto same = std::find_if(m_open.rows.begin(), m_open.rows.end(), [&id](const QVariant &row) {
            return row.toMap().value(kPushedId).toString() == id;
        });
        if (same != m_open.rows.end()) {
            *same = message;
        } else {
            // Oldest first, by the time's text as the loaded page is ordered.
            const QString order = time.toLower();
            // The upper bound puts the message after rows with an equal time: with rows at 10:00,
            // 10:05 and 10:07, one pushed for 10:05 lands third. Both sides are lowercased because
            // the search works only if the rows are sorted by the very key it compares.
            const auto after = std::upper_bound(m_open.rows.begin(), m_open.rows.end(), order,
                                                [](const QString &key, const QVariant &row) {
                                                    return key < row.toMap().value(kPushedTime).toString().toLower();
                                                });
            m_open.rows.insert(after, message);
        }
    }

    // The room shows the message as its newest and moves up to its place, newest first.
    QVariantMap row = m_directory.rooms().at(at).toMap();
    // Compared as text, so the order is right only for times written in one format. A room without
    // a latest time takes any message as its newest, and an equal time counts as newest too. An
    // older message leaves the time and the last text alone.
    const bool newest = row.value(kPushedLatest).toString() <= time;
    if (newest) {
        row.insert(kPushedLatest, time);
        row.insert(kPushedLastMsg, payload.value(kPushedMsg).toString());
    }
    // Independent of `newest`: a message that arrives late still raises the count, though the
    // room's last text stays.
    if (incoming && !read)
        countPushedUnread(row);
    m_directory.moveRoom(at, row, newest, time);
    emit changed();
    return true;
}
