/*
 * Carries a reaction toggle from the user's choice to a settled answer. set() builds a request
 * with a fresh id, writes it to QSettings and passes it to submit(); retry() reads the saved text
 * back and submits it with the same id. submit() keeps m_open.actionBusy set until the reply,
 * merges a confirmed reply through apply() and removes the saved request once it is settled. While
 * that entry exists, isPending() keeps set() from starting another reaction on the message.
 * refresh() feeds the server's current state through apply() as well.
 */
#include "service/messaging/conversation/ReactionRequests.hpp"

#include <QJsonDocument>
#include <QSettings>
#include <QUrl>
#include <QUuid>

#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/MessageReactions.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"

namespace {
const QString kReactionRowId = QStringLiteral("id");
const QString kReactionMessageId = QStringLiteral("messageId");
const QString kReactionChannel = QStringLiteral("channel");
const QString kReactionRequestId = QStringLiteral("requestId");
const QString kReactionNotConfirmed =
    QStringLiteral("Reaction not confirmed. Use Check saved reaction to check the same request.");
const QString kReactionNotSaved = QStringLiteral("The reaction was not saved.");
const QString kReactionChangedElsewhere =
    QStringLiteral("This message changed on another device. Review its reactions and try again.");
const QString kReactionNotStored =
    QStringLiteral("The reaction could not be saved on this computer. Please try again.");

// The id is percent-encoded so that it stays one path segment: a team message "a/b" gives
// "reactions/team/a%2Fb".
QString reactionRequestPath(const QString &id, bool sms) {
    return QStringLiteral("reactions/") + (sms ? QStringLiteral("sms/") : QStringLiteral("team/")) +
           QString::fromLatin1(QUrl::toPercentEncoding(id));
}
} // namespace

ReactionRequests::ReactionRequests(OpenConversation &open, MessageMarks &marks, Access access, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_marks(marks)
    , m_access(std::move(access)) {}

QString ReactionRequests::pendingKey(const QString &id, const QString &target, bool sms) const {
    return m_access.settingsPrefix() + QStringLiteral("reactions/") + OpenConversation::messageKey(id, target, sms);
}

// Looks under the open conversation's target and channel, so the id must be that of a message
// there.
bool ReactionRequests::isPending(const QString &id) const {
    return QSettings().contains(pendingKey(id, m_open.target, m_open.sms));
}

void ReactionRequests::apply(const QJsonObject &update, const QString &target, bool sms) {
    const QVariantMap map = update.toVariantMap();
    const QString messageId = map.value(kReactionMessageId).toString();
    if (messageId.isEmpty() || map.value(kReactionChannel).toString() != OpenConversation::channel(sms))
        return;
    const QString key = OpenConversation::messageKey(messageId, target, sms);
    // The rows below take the merged state the marks return, not the raw update, so that both show
    // the same reactions.
    const QVariantMap &cached = m_marks.updateReactions(key, map);
    // The marks are updated for any conversation, but the loaded rows belong to the open one, so
    // target and channel must both match before they are touched.
    if (target == m_open.target && sms == m_open.sms)
        for (QVariant &entry : m_open.rows)
            if (const QVariantMap row = entry.toMap(); row.value(kReactionRowId).toString() == messageId)
                entry = MessageReactions::applyState(row, cached);
    emit changed();
}

void ReactionRequests::refresh(const QString &id) {
    // An action under way blocks the read, which is why submit() clears actionBusy before it calls
    // this.
    if (m_open.actionBusy || m_open.row(id).isEmpty())
        return;
    // Copied now because another conversation may be open when the reply arrives; apply() must get
    // the one that was asked about.
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    m_access.chatHttp(
        reactionRequestPath(id, sms), {}, "GET", [this, id, target, sms](int status, const QByteArray &body) {
            // A body that is not a JSON object parses to an empty one and fails the checks below,
            // so a bad reply changes nothing and shows no error.
            const QJsonObject reply = QJsonDocument::fromJson(body).object();
            const QJsonObject data = reply.value(QLatin1String("data")).toObject();
            if (status >= 200 && status <= 299 && reply.value(QLatin1String("success")) == QJsonValue(true) &&
                jsonIdText(data.value(kReactionMessageId)) == id)
                apply(data, target, sms);
        });
}

void ReactionRequests::set(const QString &id, const QString &emoji) {
    const QVariantMap message = m_open.row(id);
    if (m_open.actionBusy || !m_access.connected() || !MessageReactions::canReact(message, m_open.sms) ||
        isPending(id) || !m_access.knownEmoji(emoji))
        return;
    // Stays false unless the user's own reaction is among the badges: an emoji only others have
    // used is added, one marked "mine" is removed.
    bool remove = false;
    for (const QVariant &badge : MessageReactions::badges(message, m_access.userId()))
        if (const QVariantMap row = badge.toMap(); row.value(QStringLiteral("emoji")).toString() == emoji)
            remove = row.value(QStringLiteral("mine")).toBool();
    // The request id and the message version are fixed here and saved with the rest, so a later
    // retry repeats this very request instead of toggling again.
    const QJsonObject request{
        {QStringLiteral("emoji"), emoji},
        {QStringLiteral("remove"), remove},
        {kReactionRequestId, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
        {QStringLiteral("version"), MessageReactions::versionOf(message)},
        {QStringLiteral("scope"), m_open.sms ? QStringLiteral("workspace") : QStringLiteral("conversation")}};
    // Saved before sending, so that a lost reply or a closed application still leaves something
    // for retry() to send.
    QSettings settings;
    settings.setValue(pendingKey(id, m_open.target, m_open.sms),
                      QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    // setValue() alone may stay in memory; sync() writes it out and lets status() report a
    // failure, in which case nothing is sent.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        m_access.fail(kReactionNotStored);
        return;
    }
    submit(id, request, false);
}

void ReactionRequests::retry(const QString &id) {
    if (m_open.actionBusy || m_open.row(id).isEmpty() || !m_access.connected())
        return;
    // With no saved entry this ends as an empty object without a request id, and nothing is sent.
    const QJsonObject request =
        QJsonDocument::fromJson(QSettings().value(pendingKey(id, m_open.target, m_open.sms)).toString().toUtf8())
            .object();
    if (!jsonIdText(request.value(kReactionRequestId)).isEmpty())
        submit(id, request, true);
}

void ReactionRequests::submit(const QString &id, const QJsonObject &request, bool recheck) {
    // Set before changed() is emitted, so that listeners already see the action as busy.
    m_open.actionBusy = true;
    m_access.setError(QString());
    emit changed();
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    // Worked out before sending, since the reply must remove this entry even if another
    // conversation is open by then.
    const QString savedKey = pendingKey(id, target, sms);
    m_access.chatHttp(reactionRequestPath(id, sms), request, "POST",
                      [this, id, target, sms, savedKey, recheck](int status, const QByteArray &body) {
                          m_open.actionBusy = false;
                          const QJsonObject reply = QJsonDocument::fromJson(body).object();
                          const QJsonObject data = reply.value(QLatin1String("data")).toObject();
                          // A success status is not enough: the body must also report success and
                          // name this message and channel.
                          const bool confirmed =
                              status >= 200 && status <= 299 &&
                              reply.value(QLatin1String("success")) == QJsonValue(true) &&
                              jsonIdText(data.value(kReactionMessageId)) == id &&
                              jsonIdText(data.value(kReactionChannel)) == OpenConversation::channel(sms);
                          const QString state = jsonIdText(data.value(QLatin1String("state")));
                          bool settled = false;
                          if (confirmed) {
                              apply(data, target, sms);
                              // A confirmed reply in some other state is merged but not settled;
                              // with status 200 it goes on to the "not confirmed" message and the
                              // request stays saved.
                              settled = state == QLatin1String("succeeded") || state == QLatin1String("failed");
                              if (state == QLatin1String("failed"))
                                  m_access.setError(kReactionNotSaved);
                          }
                          if (!settled) {
                              // On a first send, a 400 settles the request as not saved and a 409
                              // as changed elsewhere, while 408, 429, 500 or no HTTP status leave
                              // it pending. On a recheck even a 4xx leaves it pending, because
                              // refusing the repeat does not tell what became of the first send.
                              if (recheck || status < 400 || status > 499 || status == 408 || status == 429) {
                                  m_access.setError(kReactionNotConfirmed);
                              } else {
                                  settled = true;
                                  m_access.setError(status == 409 ? kReactionChangedElsewhere : kReactionNotSaved);
                              }
                          }
                          // Removing the entry ends isPending(), so set() accepts this message
                          // again.
                          if (settled) {
                              QSettings settings;
                              settings.remove(savedKey);
                              settings.sync();
                          }
                          if (target == m_open.target && sms == m_open.sms)
                              refresh(id);
                          emit changed();
                      });
}
