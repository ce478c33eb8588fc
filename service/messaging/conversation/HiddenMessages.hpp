#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"

class MessageMarks;
class OpenConversation;

// "Delete for me": messages hidden for this user on the server and kept out of the open conversation, and the walk
// that asks the server which messages of a freshly loaded history are hidden before it is shown.
class HiddenMessages : public QObject {
    Q_OBJECT
public:
    // What hiding uses of the messaging service: its chat API calls, whether the socket is connected, the failure
    // shown (written without announcing it) and the reload of the open history.
    struct Access {
        ChatHttpCall chatHttp;
        std::function<bool()> connected;
        std::function<void(const QString &text)> setError;
        std::function<void()> loadMessages;
    };

    HiddenMessages(OpenConversation &open, MessageMarks &marks, Access access, QObject *parent = nullptr);

    // Hides up to 200 loaded messages of the open conversation for this user; nothing while an action runs.
    void hide(const QVariantList &ids);
    // One step of the history walk: the rows of `messages` from `start` on, 200 per request; the rows not hidden
    // are added to `kept`, which becomes the open history once the walk is through.
    void refresh(quint32 loadGeneration, const QString &target, bool sms, const QVariantList &messages, int start,
                 QVariantList kept);

signals:
    // The open rows, the action flag, the history's readiness or the failure shown changed.
    void visibilityChanged();
    // The server confirmed a hiding and its rows left the open conversation.
    void messagesHidden();

private:
    OpenConversation &m_open;
    MessageMarks &m_marks;
    Access m_access;
};
