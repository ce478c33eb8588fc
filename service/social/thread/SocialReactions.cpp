// The operator's emoji reaction on a message of the open Facebook or Instagram thread: added, changed or
// taken off with "inbox-moderate". A reaction is a saved command until the server reports its outcome.
#include "service/social/thread/SocialReactions.hpp"

#include <QUrlQuery>

#include "service/display/EmojiCatalog.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/thread/SocialThread.hpp"

using namespace SocialReplies;

namespace {
const QString kReactionKind = QStringLiteral("reaction");
const QString kReact = QStringLiteral("react");
const QString kUnreact = QStringLiteral("unreact");
const QString kReactionNotSaved = QStringLiteral("The reaction was not saved. Refresh and try again.");
const QString kReactionUnconfirmed =
    QStringLiteral("Reaction is unconfirmed. Use Check saved reaction to check the same request.");

// A capability record that lets the operator's reaction be added (`key` "canAdd") or taken off ("canRemove")
// on the social network itself, visibly to the other side.
bool capabilityAllows(const QVariantMap &record, const QString &key) {
    return record.value(QStringLiteral("supported")).toBool() &&
           !record.value(QStringLiteral("textFallback")).toBool() &&
           record.value(QStringLiteral("scope")).toString() == QLatin1String("provider") &&
           record.value(QStringLiteral("recipientVisible")).toBool() && record.value(key).toBool();
}

bool isReactionFlag(const QVariant &value) {
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The thread and the message take reactions at all: a Facebook or Instagram thread whose account still works,
// neither of them deleted, the message available.
bool openToReactions(const QVariantMap &thread, const QVariantMap &message) {
    const QString platform = thread.value(QStringLiteral("platform")).toString();
    return (platform == QLatin1String("facebook") || platform == QLatin1String("instagram")) &&
           isReactionFlag(thread.value(QStringLiteral("connectionCurrent"))) &&
           !isReactionFlag(thread.value(QStringLiteral("deleted"))) &&
           !isReactionFlag(message.value(QStringLiteral("deleted"))) &&
           !isReactionFlag(message.value(QStringLiteral("unavailable")));
}

bool bothAllow(const QVariantMap &thread, const QVariantMap &message, const QString &key) {
    return capabilityAllows(thread.value(QStringLiteral("reactionCapabilities")).toMap(), key) &&
           capabilityAllows(message.value(QStringLiteral("reactionCapabilities")).toMap(), key);
}

// The message id as the whole number the server knows the message by.
bool wholeId(const QString &text, qint64 *id = nullptr) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (id)
        *id = value;
    return ok;
}
} // namespace

SocialReactions::SocialReactions(SocialChannel &channel, SocialPageState &page, SocialThread &thread, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_page(page)
    , m_thread(thread) {}

bool SocialReactions::canReact(const QVariantMap &message) const {
    const QVariantMap thread = m_thread.detail().toVariantMap();
    return openToReactions(thread, message) && wholeId(message.value(QStringLiteral("id")).toString()) &&
           bothAllow(thread, message, QStringLiteral("canAdd"));
}

bool SocialReactions::reactionPending(const QString &messageId) const {
    return !m_thread.id().isEmpty() && m_thread.saved().contains(kReactionKind, messageId);
}

void SocialReactions::react(const QString &messageId, const QString &emoji) {
    if (m_thread.isActionBusy() || reactionPending(messageId))
        return;
    const QVariantMap message = m_thread.messageById(messageId);
    qint64 number = 0;
    // An id that is no whole number would reach the server as message 0.
    if (message.isEmpty() || emoji.isEmpty() || !wholeId(messageId, &number) ||
        !EmojiCatalog::emojiLookup().contains(emoji))
        return;
    const QVariantMap own = message.value(QStringLiteral("reactions")).toMap().value(QStringLiteral("self")).toMap();
    const bool takeOff = own.value(QStringLiteral("action")).toString() == QLatin1String("added") &&
                         isReactionFlag(own.value(QStringLiteral("fromMe"))) &&
                         own.value(QStringLiteral("emoji")).toString() == emoji;
    const QVariantMap thread = m_thread.detail().toVariantMap();
    if (takeOff ? !openToReactions(thread, message) || !bothAllow(thread, message, QStringLiteral("canRemove"))
                : !canReact(message))
        return;
    QJsonObject command{{QStringLiteral("id"), m_thread.id()},
                        {QStringLiteral("messageId"), number},
                        {QStringLiteral("version"), m_thread.detail().value(QLatin1String("version"))},
                        {QStringLiteral("requestId"), newRequestId()},
                        {QStringLiteral("action"), takeOff ? kUnreact : kReact}};
    if (!takeOff)
        command.insert(QStringLiteral("emoji"), emoji);
    if (!m_thread.saveCommand(kReactionKind, command, messageId))
        return;
    submitReaction(command, messageId);
}

void SocialReactions::retryReaction(const QString &messageId) {
    if (m_thread.isActionBusy())
        return;
    const QJsonObject command = m_thread.saved().value(kReactionKind, messageId);
    if (!command.isEmpty() && !m_thread.id().isEmpty())
        submitReaction(command, messageId);
}

void SocialReactions::submitReaction(const QJsonObject &command, const QString &item) {
    m_thread.setActionBusy(true);
    emit reactionChanged();
    const int threadGeneration = m_thread.generation();
    m_channel.request(QStringLiteral("inbox-moderate"), QUrlQuery(), command, true,
                      [this, threadGeneration, command, item](int status, const QJsonObject &reply) {
                          // A reply for a thread left meanwhile waits, saved, for the operator's return.
                          if (threadGeneration != m_thread.generation())
                              return;
                          applyReactionReply(status, reply, command, item);
                      });
}

void SocialReactions::applyReactionReply(int status, const QJsonObject &reply, const QJsonObject &command,
                                         const QString &item) {
    m_thread.setActionBusy(false);
    const QJsonObject data = dataOf(reply);
    const QString state = data.value(QLatin1String("state")).toString();
    const bool matches = succeeded(status, reply) &&
                         data.value(QLatin1String("id")) == command.value(QLatin1String("id")) &&
                         data.value(QLatin1String("messageId")) == command.value(QLatin1String("messageId")) &&
                         data.value(QLatin1String("action")) == command.value(QLatin1String("action"));
    if (matches && state == QLatin1String("succeeded")) {
        m_thread.saved().remove(kReactionKind, item);
        m_page.setError(QString());
    } else if (matches && state == QLatin1String("failed")) {
        m_thread.saved().remove(kReactionKind, item);
        m_page.setError(kReactionNotSaved);
    } else if (status >= 400 && status <= 499 && status != 408 && status != 429) {
        // Refused outright, first attempt or retry alike: a repeat would only be refused again.
        m_thread.saved().remove(kReactionKind, item);
        m_page.setError(kReactionNotSaved);
    } else {
        m_page.setError(kReactionUnconfirmed);
    }
    m_thread.history(false);
    emit reactionChanged();
}
