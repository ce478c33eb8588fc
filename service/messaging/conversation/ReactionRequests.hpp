#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"

class MessageMarks;
class OpenConversation;

// The user's own reactions to messages of the open conversation: each sent as a request saved in the settings first
// and re-sent unchanged until the server settles it, and the server's reaction updates merged into the marks and the
// loaded rows.
class ReactionRequests : public QObject {
    Q_OBJECT
public:
    // What reactions use of the messaging service: the chat API (a 401 renews the token once), the prefix of the
    // account's chat settings, this user's chat id, whether the socket is connected, whether an emoji is one of the
    // catalogue's, and the failure shown: written without announcing it, or failed at once.
    struct Access {
        ChatHttpCall chatHttp;
        std::function<QString()> settingsPrefix;
        std::function<QString()> userId;
        std::function<bool()> connected;
        std::function<bool(const QString &emoji)> knownEmoji;
        std::function<void(const QString &text)> setError;
        std::function<void(const QString &text)> fail;
    };

    ReactionRequests(OpenConversation &open, MessageMarks &marks, Access access, QObject *parent = nullptr);

    // The settings key of the pending reaction on one message.
    [[nodiscard]] QString pendingKey(const QString &id, const QString &target, bool sms) const;
    // Whether a reaction on the open conversation's message waits for the server.
    [[nodiscard]] bool isPending(const QString &id) const;
    // Merges a reaction update of the conversation (target, sms) into the marks and, when it is open, its rows.
    void apply(const QJsonObject &update, const QString &target, bool sms);
    // Reads the message's reactions from the server.
    void refresh(const QString &id);
    // Toggles the user's reaction with `emoji` on a message of the open conversation.
    void set(const QString &id, const QString &emoji);
    // Sends the saved request of a message again.
    void retry(const QString &id);
    // Sends a saved request; `recheck` when it is a re-send.
    void submit(const QString &id, const QJsonObject &request, bool recheck);

signals:
    // The rows, the marks, the failure shown or the action under way changed.
    void changed();

private:
    OpenConversation &m_open;
    MessageMarks &m_marks;
    Access m_access;
};
