#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

class HiddenConversations;
class OpenConversation;
class TeamHistory;
class ZarnithConversationBatch;

// The selection bar's actions on team rooms and SMS conversations, and the deletion of the open one: a deletion is
// sent under a request id saved first, so that a retry, also after a restart, repeats it; a read marks every unread
// incoming message through the history.
class ConversationActions : public QObject {
    Q_OBJECT
public:
    using ActionCompletion = std::function<void(bool ok, const QString &error)>;
    // What the actions read and ask of the messaging service: chat-API calls, the scope of saved commands (the CRM's
    // API base, the chat user and the line, one a line), the prefix of the account's chat settings, whether the socket
    // is connected and a send is under way, the directory's reload, and the failure texts (`fail` also ends `busy`).
    struct Access {
        std::function<void(const QString &path, const QJsonObject &body, const QByteArray &method,
                           std::function<void(int status, const QByteArray &body)> done)>
            chatHttp;
        std::function<QString()> commandScope;
        std::function<QString()> settingsPrefix;
        std::function<bool()> connected;
        std::function<bool()> sending;
        std::function<void(bool listsOnly)> reloadDirectory;
        std::function<void(const QString &text)> fail;
        std::function<void(const QString &text)> setError;
    };

    ConversationActions(OpenConversation &open, HiddenConversations &hidden, ZarnithConversationBatch &batch,
                        TeamHistory &history, Access access, QObject *parent = nullptr);

    // Runs "read" or "delete" over the selected conversations, one at a time, unless another action is under way.
    void start(const QVariantList &ids, const QString &action, bool sms);
    // Deletes the open conversation under its saved request.
    void deleteOpen();
    // Whether the open conversation's deletion is saved and not yet confirmed.
    [[nodiscard]] bool isDeletePending() const;
    // The saved-command key of a team or SMS conversation's deletion; an entry under the key used before is copied
    // to it once.
    [[nodiscard]] QString deleteKey(const QString &conversationId, bool sms) const;

signals:
    // `messageActionBusy`, the open conversation or the hidden set changed.
    void stateChanged();
    // A deletion was confirmed and its conversation forgotten.
    void deleted();

private:
    void run(const QString &conversationId, const QString &action, bool sms, const ActionCompletion &done);
    // Sends the hiding of one conversation under its saved request id; `done` gets the status and the reply object
    // once `messageActionBusy` is cleared again.
    void send(const QString &conversationId, bool sms, const QString &requestId,
              std::function<void(int status, const QJsonObject &reply)> done);
    // What a confirmed deletion changes: the saved command removed, the conversation hidden when the server lists it
    // so, the open conversation closed when it is this one, the directory reloaded.
    void forget(const QString &conversationId, bool sms, const QString &key, const QJsonObject &reply);
    [[nodiscard]] QString olderDeleteKey(const QString &conversationId, bool sms) const;

    OpenConversation &m_open;
    HiddenConversations &m_hidden;
    ZarnithConversationBatch &m_batch;
    TeamHistory &m_history;
    Access m_access;
};
