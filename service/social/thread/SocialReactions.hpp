#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariantMap>

class SocialChannel;
class SocialPageState;
class SocialThread;

// The operator's own emoji reaction on a message of an open Facebook or Instagram thread: added, changed or
// taken off with "inbox-moderate". Every reaction is saved as a command before it leaves and stays pending
// until the server confirms or refuses it; a pending one is only ever sent again unchanged, by retry().
class SocialReactions : public QObject {
    Q_OBJECT
public:
    SocialReactions(SocialChannel &channel, SocialPageState &page, SocialThread &thread, QObject *parent = nullptr);

    [[nodiscard]] bool canReact(const QVariantMap &message) const;
    [[nodiscard]] bool reactionPending(const QString &messageId) const;
    void react(const QString &messageId, const QString &emoji);
    void retryReaction(const QString &messageId);

signals:
    void reactionChanged();

private:
    // Posts a saved command; its answer removes the command saved under `item` or leaves it pending.
    void submitReaction(const QJsonObject &command, const QString &item);
    void applyReactionReply(int status, const QJsonObject &reply, const QJsonObject &command, const QString &item);

    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialThread &m_thread;
};
