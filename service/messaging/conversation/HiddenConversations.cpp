/*
 * Keeps the set of conversations hidden for the user, as "channel:id" keys in memory and in the
 * account's settings, and brings it in line with the server. refresh() walks the listed rows block
 * by block, each valid reply updating the set and asking for the next block. A generation number
 * ties the replies to the walk that asked: reloading or clearing the set moves it on, and replies
 * to an earlier walk are then dropped.
 */
#include "service/messaging/conversation/HiddenConversations.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSettings>

#include "service/JsonIdText.hpp"
#include "service/messaging/team/TeamDirectory.hpp"

namespace {
// Conversations asked about per visibility request.
constexpr int kVisibilityBlock = 200;
const QString kSettingsKey = QStringLiteral("hiddenConversations");

// Sets make the comparisons in refresh() independent of order and duplicates; a value that is not
// an array gives an empty set.
QSet<QString> idTexts(const QJsonValue &value) {
    QSet<QString> ids;
    for (const QJsonValue &id : value.toArray())
        ids.insert(jsonIdText(id));
    return ids;
}
} // namespace

HiddenConversations::HiddenConversations(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

void HiddenConversations::hide(const QString &key) {
    m_keys.insert(key);
    store();
}

void HiddenConversations::store() const {
    QSettings settings;
    settings.setValue(m_access.settingsPrefix() + kSettingsKey, QStringList(m_keys.begin(), m_keys.end()));
    settings.sync();
}

void HiddenConversations::reload() {
    const QStringList hidden = QSettings().value(m_access.settingsPrefix() + kSettingsKey).toStringList();
    m_keys = QSet<QString>(hidden.begin(), hidden.end());
    // A reply still on its way was asked for under the previous set and must not alter the one
    // just read.
    ++m_generation;
}

void HiddenConversations::clear() {
    m_keys.clear();
    ++m_generation;
}

void HiddenConversations::refresh(bool sms, const QVariantList &rows, int offset, int generation) {
    // A negative generation starts a new walk; any other value continues one and must still be
    // current.
    if (generation >= 0 && generation != m_generation)
        return;
    const int walk = m_generation;
    QJsonArray ids;
    // With 450 rows the blocks start at 0, 200 and 400, the last holding 50 ids; the call at 600
    // collects none and ends the walk.
    for (qsizetype i = offset; i < rows.size() && i < qsizetype(offset) + kVisibilityBlock; ++i) {
        const QVariantMap row = rows.at(i).toMap();
        ids.append(sms ? TeamDirectory::normalizePhone(row.value(QStringLiteral("phone")).toString())
                       : row.value(QStringLiteral("id")).toString());
    }
    if (ids.isEmpty())
        return;
    const QString channel = sms ? QStringLiteral("sms") : QStringLiteral("team");
    m_access.chatHttp(QStringLiteral("conversation-visibility/") + channel,
                      {{QStringLiteral("conversationIds"), ids}, {QStringLiteral("hide"), false}}, "POST",
                      [this, sms, rows, offset, walk, ids, channel](int status, const QByteArray &answer) {
                          if (walk != m_generation)
                              return;
                          const QJsonObject reply = QJsonDocument::fromJson(answer).object();
                          const QJsonObject data = reply.value(QLatin1String("data")).toObject();
                          const QSet<QString> sent = idTexts(ids);
                          const QSet<QString> hidden = idTexts(data.value(QLatin1String("hiddenConversationIds")));
                          const QSet<QString> cleared = idTexts(data.value(QLatin1String("clearedConversationIds")));
                          // The reply must echo exactly the ids asked about, and hidden ids must
                          // lie within the cleared ones, those within the sent. For a, b and c
                          // sent with a and b cleared, hiding a passes but hiding c fails. A
                          // failed check ends the whole walk, leaving the set as it was.
                          const bool valid =
                              status >= 200 && status <= 299 &&
                              reply.value(QLatin1String("success")) == QJsonValue(true) &&
                              data.value(QLatin1String("state")) == QJsonValue(QStringLiteral("succeeded")) &&
                              data.value(QLatin1String("scope")) == QJsonValue(QStringLiteral("user")) &&
                              jsonIdText(data.value(QLatin1String("channel"))) == channel &&
                              idTexts(data.value(QLatin1String("conversationIds"))) == sent &&
                              cleared.contains(hidden) && sent.contains(cleared);
                          if (!valid)
                              return;
                          const QSet<QString> before = m_keys;
                          // Only ids of this block are touched, so keys of other rows and of the
                          // other channel survive.
                          for (const QString &id : sent) {
                              const QString key = channel + QLatin1Char(':') + id;
                              if (hidden.contains(id))
                                  m_keys.insert(key);
                              else
                                  m_keys.remove(key);
                          }
                          // An answer that confirms the set as it stands changes nothing the views show.
                          if (m_keys != before) {
                              store();
                              emit changed();
                          }
                          // Passes the walk's own number, not the current one, so the walk stops
                          // here if a listener of `changed` has just reloaded the set.
                          refresh(sms, rows, offset + kVisibilityBlock, walk);
                      });
}
