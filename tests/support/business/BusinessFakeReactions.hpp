#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

class BusinessFakeServer;

// The chat API's "reactions/team/<id>" and "reactions/sms/<id>" on the messaging host. GET answers the
// message's reactions, version and capabilities; POST {"emoji", "remove", "requestId", "version", "scope"}
// adds or removes the demo user's reaction when "version" is the current one (409 otherwise), raises the
// version and answers with "state" "succeeded"; a repeated request id gets its first answer again. Tests
// give any status on demand, have a request end as "failed", and watch each request as it arrives.
class BusinessFakeReactions {
public:
    static constexpr auto kPrefix = "/api/reactions/";

    struct Received {
        QString channel;
        QString messageId;
        QByteArray method;
        QJsonObject body;
    };
    using Observer = std::function<void(const Received &request)>;

    explicit BusinessFakeReactions(const QString &host);

    void install(BusinessFakeServer &server);
    void reset();

    // The reaction state of one message: emoji to user ids, version and capabilities.
    void setMessage(const QString &channel, const QString &id, const QJsonObject &reactions, int version,
                    const QJsonObject &capabilities = {});
    // Every message of the channel not given by setMessage takes reactions with these capabilities, from none.
    void setDefaultCapabilities(const QString &channel, const QJsonObject &capabilities);
    // A history row with the message's reactions, version and capabilities as they stand here; unchanged for a
    // message this class does not know.
    [[nodiscard]] QJsonObject withReactions(const QString &channel, const QJsonObject &row) const;
    // The reactions of every message as JSON, and read back from it (false, and nothing changed, when it is not one).
    [[nodiscard]] QJsonObject saved() const;
    bool restore(const QJsonObject &state);
    // The "data" of a reaction answer for the message as it stands: also the parameters of the socket's
    // "updateChatReaction" and "updateSmsReaction".
    [[nodiscard]] QJsonObject update(const QString &channel, const QString &id) const;
    // The next POST is answered with this status and a refusal, and changes nothing.
    void answerNext(int status) { m_statuses.append(status); }
    // The next POST is processed but ends in state "failed", changing nothing.
    void failNext() { m_failNext = true; }
    // Called with every request as it arrives, before it is answered.
    void observe(Observer observer) { m_observer = std::move(observer); }
    [[nodiscard]] QList<Received> received(const QByteArray &method = {}) const;

private:
    struct Message {
        QJsonObject reactions;
        int version = 0;
        QJsonObject capabilities;
    };
    [[nodiscard]] QJsonObject post(const Received &request, int &status);
    // The message's record, made from the channel's default capabilities when there is one; null otherwise.
    Message *find(const QString &channel, const QString &id);

    QString m_host;
    QHash<QString, Message> m_messages;
    QHash<QString, QJsonObject> m_defaultCapabilities;
    QHash<QString, QJsonObject> m_answers;
    QList<int> m_statuses;
    bool m_failNext = false;
    Observer m_observer;
    QList<Received> m_received;
};
