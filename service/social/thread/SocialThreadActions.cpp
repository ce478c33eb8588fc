// What changes how the open thread stands for this user: read marks, hidden messages ("Delete for me"),
// hiding the whole conversation, muting and a fetch from the social network. Each follows the server
// only once its answer confirms the request in every point.
#include "service/social/thread/SocialThreadActions.hpp"

#include <QGuiApplication>
#include <QUrlQuery>
#include <cmath>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "service/social/thread/SocialThread.hpp"

using namespace SocialReplies;

namespace {
// Saving, reading and removing must use the same kind and item, or the saved deletion is not found
// again.
const QString kDeleteKind = QStringLiteral("delete");

// A JSON number without a fraction.
bool isWholeNumber(const QJsonValue &value) {
    // 42 and 42.0 pass, 42.5 and the text "42" do not. The finite test is needed because infinity
    // equals its own floor.
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble());
}

// The mute answer of the thread: its id echoed and a boolean "muted".
bool confirmsMute(int status, const QJsonObject &reply, const QString &id) {
    // Callers read "muted" with toBool(), which would turn a missing value into false if this
    // check did not refuse it first.
    const QJsonObject body = dataOf(reply);
    return succeeded(status, reply) && body.value(QLatin1String("id")) == QJsonValue(id) &&
           body.value(QLatin1String("muted")).isBool();
}
} // namespace

SocialThreadActions::SocialThreadActions(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_channel(parts.channel)
    , m_page(parts.page)
    , m_thread(parts.thread)
    , m_inbox(parts.inbox)
    , m_unread(parts.unread) {}

// --- Read mark -------------------------------------------------------------------------------------------

void SocialThreadActions::markVisibleRead(const QVariantList &visibleIds, bool pageShown) {
    // Tells the server how far the user has read, but only when the messages concerned are on
    // screen in the active application. It reports no failure: an answer that does not confirm is
    // ignored, and a later call can try again.
    const QJsonValue readThrough = m_thread.detail().value(QLatin1String("readThrough"));
    // Waits for a settled history, since the newest message is taken from the loaded list. A
    // "readThrough" that is missing, fractional or below 1 sends nothing.
    if (m_thread.isReadMarkInFlight() || !pageShown || !m_thread.isHistoryReady() || m_thread.isHistoryBusy() ||
        m_thread.detail().value(QLatin1String("unread")) != QJsonValue(true) || !isWholeNumber(readThrough) ||
        readThrough.toDouble() < 1 || QGuiApplication::applicationState() != Qt::ApplicationActive ||
        m_thread.messages().isEmpty())
        return;
    QSet<QString> visible;
    for (const QVariant &id : visibleIds)
        visible.insert(id.toString());
    // applyHistory() sorts oldest first, so the last entry is the newest message.
    const QString newest = m_thread.messages().last().toObject().value(QLatin1String("id")).toVariant().toString();
    // Both ends must be visible: with messages 7, 8 and 9 and a "readThrough" of 8, the mark is
    // sent only if 8 and 9 are on screen. The number is turned into text to compare with the ids.
    if (!visible.contains(newest) || !visible.contains(QString::number(readThrough.toInteger())))
        return;

    // Set before the request, so further calls return at the guard until the answer arrives.
    m_thread.setReadMarkInFlight(true);
    const int threadGeneration = m_thread.generation();
    const QString id = m_thread.id();
    // The request id is new each time and not saved, unlike that of a deletion: a lost read mark
    // is simply replaced by a later one.
    const QJsonObject body{{QStringLiteral("id"), m_thread.detail().value(QLatin1String("id"))},
                           {QStringLiteral("requestId"), newRequestId()},
                           {QStringLiteral("readThrough"), readThrough}};
    m_channel.request(QStringLiteral("inbox-read"), QUrlQuery(), body, true,
                      [this, threadGeneration, id, readThrough](int status, const QJsonObject &reply) {
                          // The flag needs no clearing here, as opening or closing a thread has
                          // already reset it.
                          if (threadGeneration != m_thread.generation())
                              return;
                          // Cleared before the answer is judged, so a refused mark does not block
                          // the next.
                          m_thread.setReadMarkInFlight(false);
                          const QJsonObject data = dataOf(reply);
                          const QJsonValue confirmed = data.value(QLatin1String("readThrough"));
                          // The server may confirm more than was asked, but not less: for 9, an
                          // answer of 9 or 12 is accepted and 8 is ignored.
                          if (!succeeded(status, reply) || data.value(QLatin1String("id")) != QJsonValue(id) ||
                              !data.value(QLatin1String("unread")).isBool() || !isWholeNumber(confirmed) ||
                              confirmed.toDouble() < readThrough.toDouble())
                              return;
                          m_unread.invalidate();
                          m_inbox.invalidate();
                          // Only a mark of exactly what is still the thread's read position clears the flags here.
                          if (data.value(QLatin1String("unread")) == QJsonValue(false) && confirmed == readThrough &&
                              m_thread.detail().value(QLatin1String("readThrough")) == readThrough) {
                              // If a refresh moved the thread's position from 9 to 11 while the
                              // mark for 9 was under way, this is skipped and the thread stays
                              // unread. Once "unread" is false, the guard at the top stops further
                              // marks.
                              m_thread.detail().insert(QStringLiteral("unread"), false);
                              m_thread.detail().insert(QStringLiteral("unreadCount"), 0);
                              m_unread.forget(id);
                              const QJsonValue activity = m_thread.detail().value(QLatin1String("activityAt"));
                              m_inbox.markRead(id, activity);
                              emit actionChanged();
                          }
                          // Also reached when the flags above were left alone, for example when
                          // the answer says the thread is still unread.
                          m_unread.snapshot(QString());
                          m_inbox.load(false);
                      });
}

// --- Hidden messages -------------------------------------------------------------------------------------

void SocialThreadActions::hideMessages(const QVariantList &ids) {
    // Hides the chosen messages for this user. Nothing is removed from the loaded list until the
    // answer names exactly these messages.
    if (m_thread.isActionBusy() || m_thread.id().isEmpty() || ids.isEmpty() || ids.size() > kHideLimit)
        return;
    QJsonArray sent;
    for (const QVariant &id : ids) {
        // One id that is not loaded cancels the whole request; this happens before any state has
        // changed.
        const QVariantMap message = m_thread.messageById(id.toString());
        if (message.isEmpty())
            return;
        // Takes the id from the loaded message and not from the caller, so it keeps the JSON type
        // the server gave it.
        sent.append(QJsonValue::fromVariant(message.value(QStringLiteral("id"))));
    }
    m_thread.setActionBusy(true);
    m_thread.hidden().overtake();
    emit actionChanged();
    const int threadGeneration = m_thread.generation();
    const QJsonObject body{{QStringLiteral("id"), m_thread.detail().value(QLatin1String("id"))},
                           {QStringLiteral("messageIds"), sent},
                           {QStringLiteral("hide"), true}};
    m_channel.request(QStringLiteral("inbox-message-visibility"), QUrlQuery(), body, true,
                      [this, threadGeneration, sent](int status, const QJsonObject &reply) {
                          if (threadGeneration != m_thread.generation())
                              return;
                          // Released for a refusal as well as a confirmation, or no further action
                          // could start on this thread.
                          m_thread.setActionBusy(false);
                          const QSet<QString> hidden = idSet(sent);
                          // Compared as sets, so order does not matter: for 4 and 5, an answer of
                          // 5 and 4 confirms, an answer of 4 alone does not.
                          if (confirmedForUser(status, reply) &&
                              idSet(dataOf(reply).value(QLatin1String("hiddenIds")).toArray()) == hidden) {
                              const QString id = m_thread.id();
                              m_thread.hidden().store(id, hidden);
                              // Removes them at once, so they are gone even if the reload below
                              // fails.
                              m_thread.setMessages(withoutIds(m_thread.messages(), hidden));
                              // The list's line may quote a message that was just hidden;
                              // applyHistory() announces a new one after the reload.
                              m_inbox.previews().remove(id);
                              m_thread.hidden().overtake();
                          } else {
                              m_page.set(
                                  QStringLiteral("error"),
                                  QStringLiteral("Could not confirm the deletion. Refresh before trying again."));
                          }
                          // Runs after both outcomes: when the answer was unclear, the reload's
                          // visibility check finds out what the server really hid.
                          m_thread.history(false);
                          emit actionChanged();
                      });
}

// --- Conversation deletion -------------------------------------------------------------------------------

void SocialThreadActions::deleteConversation() {
    // Hides the whole conversation for this user. The command is saved first and removed only
    // after full confirmation, so each retry until then carries the same request id.
    const QString id = m_thread.id();
    if (m_thread.isActionBusy() || id.isEmpty())
        return;
    // A saved command means an earlier attempt was never confirmed. It is sent again unchanged, so
    // the server can recognise the request by its id.
    QJsonObject body = m_thread.saved().value(kDeleteKind, QString());
    if (body.isEmpty()) {
        body = {{QStringLiteral("conversationIds"), QJsonArray{m_thread.detail().value(QLatin1String("id"))}},
                {QStringLiteral("hide"), true},
                {QStringLiteral("requestId"), newRequestId()}};
        // If saving fails, nothing is sent and no flag is set; saveCommand() has already put the
        // error on the page.
        if (!m_thread.saveCommand(kDeleteKind, body, QString()))
            return;
    }
    m_thread.setActionBusy(true);
    m_inbox.invalidate();
    emit actionChanged();
    const int threadGeneration = m_thread.generation();
    m_channel.request(QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), body, true,
                      [this, threadGeneration, body, id](int status, const QJsonObject &reply) {
                          // If the thread was left meanwhile, the saved command stays, and
                          // deleting the thread later repeats the same request.
                          if (threadGeneration != m_thread.generation())
                              return;
                          m_thread.setActionBusy(false);
                          const QJsonObject data = dataOf(reply);
                          // Read from the body that was sent, which may be a saved one, rather
                          // than from the thread.
                          const QSet<QString> asked = idSet(body.value(QLatin1String("conversationIds")).toArray());
                          // For conversation 7 the answer must repeat the request id and name
                          // exactly 7 as both asked and cleared. The hidden list may be empty or
                          // hold 7, but an 8 in it refuses the confirmation.
                          const bool confirmed =
                              confirmedForUser(status, reply) &&
                              data.value(QLatin1String("requestId")) == body.value(QLatin1String("requestId")) &&
                              idSet(data.value(QLatin1String("conversationIds")).toArray()) == asked &&
                              idSet(data.value(QLatin1String("clearedConversationIds")).toArray()) == asked &&
                              (idSet(data.value(QLatin1String("hiddenConversationIds")).toArray()) - asked).isEmpty();
                          // The saved command is kept on this path, which is what makes the retry
                          // named in the message possible.
                          if (!confirmed) {
                              m_page.set(
                                  QStringLiteral("error"),
                                  QStringLiteral("Deletion is unconfirmed. Check deletion to retry the same request."));
                              emit actionChanged();
                              return;
                          }
                          // Collected before close() empties the message list.
                          const QStringList messageIds = m_thread.messageIds();
                          m_thread.hidden().store(id, QSet<QString>(messageIds.begin(), messageIds.end()));
                          // Has to happen before close(): the settings key is that of the open
                          // thread, and close() clears the detail the id comes from.
                          m_thread.saved().remove(kDeleteKind, QString());
                          m_inbox.remove(id);
                          // Raises the generation, so other replies still under way for this
                          // thread are dropped. The draft is not kept.
                          m_thread.close();
                          m_inbox.load(false);
                          emit actionChanged();
                      });
}

// --- Notifications, provider refresh and errors ------------------------------------------------------------

void SocialThreadActions::requestNotificationSetting() {
    // Asks for the mute state without taking the action flag, so it can run beside an action.
    const QString id = m_thread.id();
    const int threadGeneration = m_thread.generation();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    m_channel.request(QStringLiteral("inbox-notification-get"), query, QJsonObject(), false,
                      [this, threadGeneration, id](int status, const QJsonObject &reply) {
                          if (threadGeneration != m_thread.generation())
                              return;
                          const bool available = confirmsMute(status, reply, id);
                          // Without a valid answer muting becomes unavailable and setMuted()
                          // declines; the last "muted" value is left as it was.
                          m_page.set(QStringLiteral("muteAvailable"), available);
                          if (available)
                              m_page.set(QStringLiteral("muted"), dataOf(reply).value(QLatin1String("muted")).toBool());
                          emit actionChanged();
                      });
}

void SocialThreadActions::setMuted(bool muted) {
    // A closed thread keeps its last mute keys; there is nothing to mute then.
    const QString id = m_thread.id();
    if (!m_page.value(QStringLiteral("muteAvailable")).toBool() || m_thread.isActionBusy() || id.isEmpty())
        return;
    // "muted" on the page is not changed yet, so a failed request leaves nothing to undo.
    m_thread.setActionBusy(true);
    emit actionChanged();
    const int threadGeneration = m_thread.generation();
    m_channel.request(
        QStringLiteral("inbox-notification-set"), QUrlQuery(),
        {{QStringLiteral("id"), m_thread.detail().value(QLatin1String("id"))}, {QStringLiteral("muted"), muted}}, true,
        [this, threadGeneration, id](int status, const QJsonObject &reply) {
            if (threadGeneration != m_thread.generation())
                return;
            m_thread.setActionBusy(false);
            if (!confirmsMute(status, reply, id)) {
                emit failed(status);
                return;
            }
            // The page shows the state named in the answer, not the argument of the call.
            m_page.set(QStringLiteral("muted"), dataOf(reply).value(QLatin1String("muted")).toBool());
            emit actionChanged();
        });
}

// Asks the server to fetch the thread's messages from the social network, then reloads the
// history. It neither checks nor sets the action flag.
void SocialThreadActions::refreshProvider() {
    const QJsonValue source = m_thread.detail().value(QLatin1String("sourceId"));
    if (m_thread.id().isEmpty() || !source.isString() || source.toString().isEmpty())
        return;
    const int threadGeneration = m_thread.generation();
    // The "id" sent here is the thread's "sourceId", not the thread id the other requests use.
    m_channel.request(QStringLiteral("inbox-refresh-messages"), QUrlQuery(), {{QStringLiteral("id"), source}}, true,
                      [this, threadGeneration](int status, const QJsonObject &reply) {
                          if (threadGeneration != m_thread.generation())
                              return;
                          // A success also clears the warning left by an earlier failure.
                          m_page.set(
                              QStringLiteral("providerWarning"),
                              succeeded(status, reply)
                                  ? QString()
                                  : QStringLiteral("Could not refresh the connected account. Showing saved messages."));
                          // Reloads after a failure too, because the messages the server already
                          // has can still be shown. If a load is running, the call does nothing.
                          m_thread.history(false);
                          emit actionChanged();
                      });
}
