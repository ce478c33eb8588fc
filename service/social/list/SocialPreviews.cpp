#include "service/social/list/SocialPreviews.hpp"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include "framework/time/WallClock.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/thread/SocialHiddenMessages.hpp"

using namespace SocialReplies;

namespace {
const int kPreviewPageSize = 10;
const QString kVisibilityOperation = QStringLiteral("inbox-message-visibility");

// The newest of the items not hidden: by "createdAt", then by the id as a number.
QJsonObject latestShown(const QJsonArray &items, const QSet<QString> &hidden) {
    QJsonObject latest;
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        if (hidden.contains(idText(object.value(QLatin1String("id")))))
            continue;
        const QString created = object.value(QLatin1String("createdAt")).toString();
        const QString best = latest.value(QLatin1String("createdAt")).toString();
        if (latest.isEmpty() || created > best ||
            (created == best &&
             object.value(QLatin1String("id")).toInteger() > latest.value(QLatin1String("id")).toInteger()))
            latest = object;
    }
    return latest;
}
} // namespace

SocialPreviews::SocialPreviews(SocialChannel &channel, SocialHiddenMessages &hidden, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_hidden(hidden) {}

void SocialPreviews::reset() {
    m_lines.clear();
    m_attempts.clear();
    m_inFlight.clear();
}

bool SocialPreviews::overtaken(const QString &threadId, int generation) {
    if (generation == m_hidden.generation())
        return false;
    m_inFlight.remove(threadId);
    m_attempts.remove(threadId);
    return true;
}

void SocialPreviews::load(const QString &threadId, bool refused) {
    if (refused || m_inFlight.contains(threadId) || m_inFlight.size() >= kAtOnce)
        return;
    const qint64 now = WallClock::msecsSinceEpoch();
    const auto attempt = m_attempts.constFind(threadId);
    if (attempt != m_attempts.constEnd() && now - *attempt < kRetryMs)
        return;
    m_inFlight.insert(threadId);
    m_attempts.insert(threadId, now);
    const int generation = m_hidden.generation();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), threadId);
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPreviewPageSize));
    m_channel.request(QStringLiteral("inbox-messages"), query, QJsonObject(), false,
                      [this, threadId, generation](int status, const QJsonObject &reply) {
                          if (overtaken(threadId, generation))
                              return;
                          const QJsonArray items = dataOf(reply).value(QLatin1String("items")).toArray();
                          if (!succeeded(status, reply) || items.isEmpty()) {
                              m_inFlight.remove(threadId);
                              if (succeeded(status, reply))
                                  m_lines.insert(threadId, QStringLiteral("No saved messages"));
                              else
                                  m_lines.remove(threadId);
                              emit previewsChanged();
                              return;
                          }
                          check(threadId, items, generation);
                      });
}

void SocialPreviews::check(const QString &threadId, const QJsonArray &items, int generation) {
    QJsonArray ids;
    for (const QJsonValue &item : items)
        ids.append(item.toObject().value(QLatin1String("id")));
    const QJsonObject body{
        {QStringLiteral("id"), threadId}, {QStringLiteral("messageIds"), ids}, {QStringLiteral("hide"), false}};
    m_channel.request(kVisibilityOperation, QUrlQuery(), body, true,
                      [this, threadId, generation, items, ids](int status, const QJsonObject &reply) {
                          if (overtaken(threadId, generation))
                              return;
                          m_inFlight.remove(threadId);
                          m_lines.remove(threadId);
                          QSet<QString> hidden = idSet(dataOf(reply).value(QLatin1String("hiddenIds")).toArray());
                          if (confirmedForUser(status, reply) && (hidden - idSet(ids)).isEmpty()) {
                              for (const QJsonValue &item : items)
                                  if (item.toObject().value(QLatin1String("deleted")) == QJsonValue(true))
                                      hidden.insert(idText(item.toObject().value(QLatin1String("id"))));
                              m_hidden.store(threadId, hidden);
                              const QJsonObject latest = latestShown(items, m_hidden.of(threadId));
                              m_lines.insert(threadId, latest.isEmpty() ? QStringLiteral("No visible messages")
                                                                        : previewLine(latest).simplified());
                          }
                          emit previewsChanged();
                      });
}
