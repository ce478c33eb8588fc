#include "service/social/list/SocialUnread.hpp"

#include <QGuiApplication>
#include <QUrlQuery>
#include <cmath>
#include <limits>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialReplies.hpp"

using namespace SocialReplies;

namespace {
const int kSnapshotPageSize = 100;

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

SocialUnread::SocialUnread(SocialChannel &channel, QObject *parent)
    : QObject(parent)
    , m_channel(channel) {
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { snapshot(QString()); });
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                snapshot(QString());
        });
}

int SocialUnread::total() const {
    qint64 unread = 0;
    for (const int count : std::as_const(m_counts))
        unread += count;
    return int(std::min<qint64>(unread, std::numeric_limits<int>::max()));
}

void SocialUnread::start() {
    m_timer.start();
    QTimer::singleShot(0, this, [this] { snapshot(QString()); });
}

void SocialUnread::reset() {
    ++m_generation;
    m_counts.clear();
    m_snapshotCounts.clear();
    m_snapshotCursors.clear();
    m_running = false;
    m_timer.stop();
}

void SocialUnread::snapshot(const QString &before) {
    if (!m_channel.isSignedIn() || (before.isEmpty() && m_running))
        return;
    if (before.isEmpty()) {
        m_running = true;
        m_snapshotCounts.clear();
        m_snapshotCursors.clear();
        m_snapshotGeneration = m_generation;
    }
    if (m_snapshotCursors.contains(before) || m_snapshotCursors.size() >= kSnapshotPages) {
        m_running = false;
        return;
    }
    m_snapshotCursors.insert(before);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kSnapshotPageSize));
    if (!before.isEmpty())
        query.addQueryItem(QStringLiteral("before"), before);
    m_channel.request(
        QStringLiteral("inbox"), query, QJsonObject(), false, [this](int status, const QJsonObject &reply) {
            const QJsonValue items = dataOf(reply).value(QLatin1String("items"));
            if (!succeeded(status, reply) || !items.isArray()) {
                m_running = false;
                return;
            }
            QJsonArray ids;
            for (const QJsonValue &item : items.toArray()) {
                const QJsonValue id = item.toObject().value(QLatin1String("id"));
                if (!idText(id).isEmpty())
                    ids.append(id);
            }
            const QJsonObject page = dataOf(reply);
            if (ids.isEmpty()) {
                countPage(page, QSet<QString>());
                return;
            }
            m_channel.request(QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), conversationCheck(ids),
                              true, [this, page, ids](int checkStatus, const QJsonObject &check) {
                                  if (!confirmsConversationCheck(checkStatus, check, idSet(ids))) {
                                      m_running = false;
                                      return;
                                  }
                                  countPage(page, hiddenConversations(check));
                              });
        });
}

void SocialUnread::countPage(const QJsonObject &page, const QSet<QString> &hidden) {
    for (const QJsonValue &item : page.value(QLatin1String("items")).toArray()) {
        const QJsonObject row = item.toObject();
        const QString id = idText(row.value(QLatin1String("id")));
        if (id.isEmpty() || hidden.contains(id) || row.value(QLatin1String("deleted")) == QJsonValue(true))
            continue;
        m_snapshotCounts.insert(id, unreadValue(row));
    }
    const QString next = cursorText(page.value(QLatin1String("next")));
    if (!next.isEmpty()) {
        snapshot(next);
        return;
    }
    m_running = false;
    if (m_generation != m_snapshotGeneration)
        return;
    m_counts = m_snapshotCounts;
    emit countsChanged();
}
