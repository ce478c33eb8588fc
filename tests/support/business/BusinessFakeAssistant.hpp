#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

#include "support/HttpResponder.hpp"
#include "support/business/BusinessFakeAssistantUploads.hpp"

class BusinessFakeServer;

// The CRM's assistant as the supervisor meets it below "<api base>/assistant/": "identity", "supervisor",
// "history" (list, read, delete), "chat", "notifications" (status, settings, read, read_conversations),
// "reports", "actions/<id>" and "actions/<id>/decision", answered in the reply envelope
// from the JSON fixtures in tests/data/assistant and from the state the requests change. "chat" answers
// each message once with a reply of its own (a repeated request id gets the first reply again, nothing
// is added), and a read that names a request id it has answered confirms it. Any route, or one action
// of "history" (written "history:list"), can be held until released, delayed, dropped after it was
// handled, lost before it is received, or answered once with a scripted reply; every request received
// is logged with its JSON body.
class BusinessFakeAssistant : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPrefix = "/app/api/v2/assistant/";

    struct Call {
        QString route;
        QByteArray method;
        QJsonObject body;
    };

    explicit BusinessFakeAssistant(const QString &host, QObject *parent = nullptr);

    void install(BusinessFakeServer &server);
    // Back to the fixtures: conversations, identity, enablement, page sizes; no holds, scripts or log.
    void reset();

    // The "data" of the identity and supervisor answers.
    void setIdentity(const QJsonObject &identity) { m_identity = identity; }
    [[nodiscard]] QJsonObject identity() const { return m_identity; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Unread replies per conversation id, as the notification status reports them.
    void setUnread(const QJsonObject &conversations) { m_unread = conversations; }
    [[nodiscard]] QJsonObject unread() const { return m_unread; }
    // The notification setting and its revision; "settings" must name the current revision to change it,
    // and each change raises it by one.
    void setNotificationSetting(bool enabled, quint64 revision);
    [[nodiscard]] bool notificationsEnabled() const { return m_notificationsEnabled; }
    [[nodiscard]] quint64 notificationRevision() const { return m_notificationRevision; }
    // An action as "actions/<id>" answers it ({"id", "state", "approvalDigest", "summaryOnly", "recap"});
    // an approval naming its digest applies it, any other digest is refused with 409 "digest_mismatch".
    void setAction(const QJsonObject &action);
    [[nodiscard]] QJsonObject actionOf(const QString &id) const { return m_actions.value(id); }
    // The fixture action with that id, as tests/data/assistant/actions.json holds it.
    [[nodiscard]] static QJsonObject fixtureAction(const QString &id);
    // Requests of a path (the route without its action, e.g. "notifications") received and not yet
    // answered, and the most that were at one time.
    [[nodiscard]] int inFlight(const QString &path) const { return m_inFlight.value(path); }
    [[nodiscard]] int mostInFlight(const QString &path) const { return m_mostInFlight.value(path); }
    // Items of a list page and messages of a read page.
    void setListPageSize(int size) { m_listPageSize = size; }
    void setReadPageSize(int size) { m_readPageSize = size; }
    // Adds a conversation (a list item with at least "id" and "title") and its messages, oldest first;
    // it is listed first.
    void addConversation(const QJsonObject &item, const QJsonArray &messages = {});
    void setMessages(const QString &conversationId, const QJsonArray &messages);
    void appendMessage(const QString &conversationId, const QJsonObject &message);
    [[nodiscard]] QStringList conversationIds() const;
    [[nodiscard]] bool isDeleted(const QString &conversationId) const;
    // Deleted on the server behind the client's back: read answers "conversation_deleted".
    void markDeleted(const QString &conversationId);

    // The next request of the route is answered with this status and "data" (an error text for a status
    // outside 200 to 299), or with the raw response.
    void script(const QString &route, int status, const QJsonObject &data);
    void scriptRaw(const QString &route, const HttpResponse &response);
    // Requests of the route wait until `release` (all of them, or of that route); `heldCount` counts them.
    void hold(const QString &route);
    void release(const QString &route = QString());
    [[nodiscard]] int heldCount(const QString &route = QString()) const;
    // Requests of the route are answered after `ms`, or never: the connection is closed.
    void delay(const QString &route, int ms);
    void drop(const QString &route);
    // Requests of the route never reach the server: the connection closes, nothing is logged or handled.
    void lose(const QString &route);
    // Replies of "chat" name this conversation in their metadata instead of the one written to; empty
    // for the right one.
    void setReplyConversation(const QString &conversationId) { m_replyConversation = conversationId; }
    // "chat" requests handled for a request id, repeats included.
    [[nodiscard]] int chatCount(const QString &requestId) const;
    // The assistant's reply to a message sent with this text.
    [[nodiscard]] static QString replyText(const QString &text);
    // "transport": the "data" of the "capabilities" answer (the fixture's by default), the phase that
    // "replyStatus" reports, and the next `times` upload steps answered 409 "media_upload_busy". A deleted
    // conversation, or every conversation while `setTransportDeleted` is on, answers 404
    // "conversation_deleted" to every action but "capabilities".
    void setCapabilities(const QJsonObject &capabilities) { m_capabilities = capabilities; }
    void setReplyPhase(const QString &phase) { m_replyPhase = phase; }
    void setUploadBusy(int times) { m_uploadBusy = times; }
    void setTransportDeleted(bool deleted) { m_transportDeleted = deleted; }
    // The upload steps, "download" and the object storage and public media behind them.
    [[nodiscard]] BusinessFakeAssistantUploads &uploads() { return m_uploads; }
    // Answers and behaviours of a route return to normal.
    void clear(const QString &route);

    [[nodiscard]] QList<Call> calls() const { return m_calls; }
    [[nodiscard]] QList<Call> calls(const QString &route) const;
    void clearCalls() { m_calls.clear(); }
    // The reply envelope around "data", or the error envelope for a failure status.
    [[nodiscard]] static HttpResponse envelope(int status, const QJsonObject &data, const QString &error = {});

signals:
    void called(const QString &route);

private:
    struct Held {
        QString route;
        HttpResponse response;
        std::function<void(const HttpResponse &)> answer;
    };
    struct Conversation {
        QJsonObject item;
        QJsonArray messages;
        bool deleted = false;
    };

    HttpResponse answer(const QString &path, const QByteArray &method, const QByteArray &body);
    HttpResponse compute(const QString &route, const QJsonObject &body);
    HttpResponse list(const QJsonObject &body) const;
    HttpResponse read(const QJsonObject &body) const;
    HttpResponse remove(const QJsonObject &body);
    HttpResponse chat(const QJsonObject &body);
    HttpResponse transport(const QJsonObject &body);
    HttpResponse notifications(const QJsonObject &body);
    HttpResponse notificationState() const;
    HttpResponse reports(const QJsonObject &body);
    HttpResponse actions(const QString &path, const QByteArray &method, const QJsonObject &body);
    // Counts a request of the path as answered, now or after `delayMs`.
    void answered(const QString &path, int delayMs = 0);
    [[nodiscard]] int indexOf(const QString &conversationId) const;

    QString m_host;
    QJsonObject m_identity;
    bool m_enabled = true;
    QJsonObject m_unread;
    bool m_notificationsEnabled = true;
    quint64 m_notificationRevision = 1;
    QHash<QString, QJsonObject> m_actions;
    // Report ids already accepted, with the body each came with.
    QHash<QString, QJsonObject> m_reports;
    QHash<QString, int> m_inFlight;
    QHash<QString, int> m_mostInFlight;
    int m_listPageSize = 20;
    int m_readPageSize = 50;
    QList<Conversation> m_conversations;
    QHash<QString, QList<HttpResponse>> m_scripts;
    QStringList m_holding;
    QHash<QString, int> m_delays;
    QStringList m_dropping;
    QStringList m_losing;
    QString m_replyConversation;
    // Replies of "chat" by request id, and the conversation each request was written to.
    QHash<QString, QJsonObject> m_chatReplies;
    QHash<QString, QString> m_chatConversations;
    QList<Held> m_held;
    QJsonObject m_capabilities;
    QString m_replyPhase;
    int m_uploadBusy = 0;
    bool m_transportDeleted = false;
    BusinessFakeAssistantUploads m_uploads;
    QList<Call> m_calls;
};
