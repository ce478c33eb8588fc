#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

#include "service/TolvarServiceConfig.hpp"
#include "support/HttpResponder.hpp"
#include "support/business/HeldAnswers.hpp"

class BusinessFakeServer;

// The live-chat portal's "capabilities", "sites", "list", "messages", "read", "typing", "send",
// "presence", "availability", "assign", "status", "preferences" and "conversation-visibility" on every portal
// host, and its attachment files. It starts from the development fixtures (tests/data/business/<first portal
// host>/app/api/ v2/mobile/livechat/): two sites and sixty conversations, which "list" filters ("siteId", "search",
// "status", "assignedToMe", "unread") and pages newest last message first ("limit", "before" = last
// message id, "beforeId" = conversation id). "messages" answers the newest page of a conversation's
// messages between "after" and "before" (both exclusive) in ascending order, with "hasMore" when older
// ones remain in that range and "nextBefore" = the page's lowest id; "send" keeps replies by request id
// and answers a repeat with the first message; "assign", "status" and "preferences" change the data;
// "presence" and "typing" are only recorded. Tests replace the data, script failures or whole answers, hold an
// answer back and read back what was asked.
class BusinessFakeLiveChat {
public:
    // The demo user: "assignedToMe" keeps the conversations assigned to it.
    static constexpr int kDemoUserId = 4711;

    struct Call {
        QString operation;
        QByteArray method;
        QList<QPair<QString, QString>> query;
        QJsonObject body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // For "file": the file's name below the file path.
        QString file;
        [[nodiscard]] QString item(const QString &key) const;
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
    };

    explicit BusinessFakeLiveChat(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server);
    // Back to the fixtures, without scripts or recorded calls.
    void reset();
    // What the operator did (conversations and their messages, replies, hidden items, files, preferences and
    // availability) as JSON, and read back from it (false, and nothing changed, when it is not one).
    [[nodiscard]] QJsonObject saved() const;
    bool restore(const QJsonObject &state);

    // The "data" of the capabilities answer.
    void setCapabilities(const QJsonObject &data) { m_capabilities = data; }
    void setSites(const QJsonArray &sites, const QJsonArray &preferences);
    [[nodiscard]] QJsonArray sites() const { return m_sites; }
    void setConversations(const QJsonArray &conversations) { m_conversations = conversations; }
    [[nodiscard]] QJsonArray conversations() const { return m_conversations; }
    // Merges the members into the conversation with that id.
    void updateConversation(const QString &id, const QJsonObject &members);
    // The next `times` requests of the operation fail with the status and {"success": false, "error": {"code"}}.
    void failNext(const QString &operation, int status, int times = 1, const QString &code = QString());
    // The next request of the operation gets this answer (a silent one included) instead; with `handled`
    // the request still takes effect (a stored reply whose answer is lost).
    void answerNext(const QString &operation, const HttpResponse &response, bool handled = false);
    // The next request of the operation is answered as usual, with the data of its arrival, but that answer waits
    // for releaseHeld(), so that a later request of the same operation can be answered first.
    void holdNext(const QString &operation) { m_holdNext.insert(operation); }
    // Sends the held answers, oldest first; the number sent.
    int releaseHeld() { return m_held.release(); }
    [[nodiscard]] int heldCount() const { return m_held.count(); }
    // Runs for every request of the operation as it arrives, before it is answered.
    void observe(const QString &operation, std::function<void(const Call &)> observer);

    // A conversation's stored messages, as "messages" serves them (whatever their "conversation_id").
    void setMessages(const QString &conversationId, const QJsonArray &messages);
    // What a developer's fake shows in the first conversation of the fixtures: a visitor's messages with their
    // context, a private note, the operator's reply, and a picture and a PDF the portal serves; the conversation's id.
    QString seedForDevelopment();
    [[nodiscard]] QJsonArray messages(const QString &conversationId) const { return m_messages.value(conversationId); }
    void setHiddenMessageIds(const QString &conversationId, const QJsonArray &ids);
    // Messages per "messages" answer; 30 unless set.
    void setMessagePage(int size) { m_messagePage = size; }
    // Files served without authentication below "/sms_chat_api/livechat/file/" of every portal host, recorded
    // as the operation "file" (scripted answers apply too).
    void setFile(const QString &name, const QByteArray &content) { m_files.insert(name, content); }
    // The "data" of "availability" answers.
    void setAvailability(const QJsonObject &data) { m_availability = data; }
    [[nodiscard]] QJsonArray preferences() const { return m_preferences; }

    [[nodiscard]] QList<Call> calls(const QString &operation = QString()) const;
    void clearCalls() { m_calls.clear(); }

private:
    [[nodiscard]] QJsonObject listPage(const Call &call) const;
    [[nodiscard]] QJsonObject conversation(const QString &id) const;
    [[nodiscard]] HttpResponse answer(const Call &call);
    [[nodiscard]] HttpResponse handle(const Call &call);
    [[nodiscard]] HttpResponse messagesPage(const Call &call) const;
    [[nodiscard]] HttpResponse markRead(const Call &call);
    [[nodiscard]] HttpResponse storeReply(const Call &call);
    [[nodiscard]] HttpResponse applyAction(const Call &call);
    [[nodiscard]] HttpResponse storePreferences(const Call &call);
    // Hides conversations for the operator; a repeated request id gets the first answer again.
    [[nodiscard]] HttpResponse hideConversations(const Call &call);

    QString m_fixtureHost;
    QStringList m_hosts;
    QJsonObject m_capabilities;
    QJsonArray m_sites;
    QJsonArray m_preferences;
    QJsonArray m_conversations;
    QHash<QString, QList<QPair<int, QString>>> m_failures;
    QHash<QString, QList<QPair<HttpResponse, bool>>> m_answers;
    QHash<QString, std::function<void(const Call &)>> m_observers;
    QSet<QString> m_holdNext;
    HeldAnswers m_held;
    QHash<QString, QJsonArray> m_messages;
    QHash<QString, QJsonArray> m_hiddenMessageIds;
    // The message each request id of "send" made.
    QHash<QString, QJsonObject> m_replies;
    int m_messagePage = 30;
    QHash<QString, QByteArray> m_files;
    QJsonObject m_availability;
    QList<Call> m_calls;
    // Conversations the operator hid, left out of "list", and the answer of each hiding request id.
    QSet<QString> m_hiddenConversations;
    QHash<QString, QJsonObject> m_hidingAnswers;
};
