#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "support/business/HeldAnswers.hpp"

class BusinessFakeServer;

// The chat API's "conversation-visibility/team" and ".../sms" on the messaging host: the conversations the
// demo user has hidden, per channel. {"hide": true} with a "requestId" hides and clears the listed ones (a
// repeated request id gets the first answer again and changes nothing); {"hide": false} tells which of
// them are hidden. With `Subject::Messages` the same for messages on "visibility/team" and ".../sms":
// "messageIds" asked, "hiddenIds" answered, no request id. Tokens other than the demo user's are refused.
// Tests script changed, lost or held answers and read back what was asked.
class BusinessFakeConversationVisibility {
public:
    static constexpr auto kPath = "/api/conversation-visibility/";
    static constexpr auto kMessagePath = "/api/visibility/";
    enum class Subject { Conversations, Messages };
    // Changes one answer's object before it is sent.
    using Alteration = std::function<void(QJsonObject &answer)>;

    struct Received {
        QString channel;
        QJsonObject body;
        [[nodiscard]] QJsonArray ids() const {
            const QJsonValue conversations = body.value(QLatin1String("conversationIds"));
            return (conversations.isUndefined() ? body.value(QLatin1String("messageIds")) : conversations).toArray();
        }
        [[nodiscard]] bool hide() const { return body.value(QLatin1String("hide")).toBool(); }
        [[nodiscard]] QString requestId() const { return body.value(QLatin1String("requestId")).toString(); }
    };

    explicit BusinessFakeConversationVisibility(const QString &host, Subject subject = Subject::Conversations);

    void install(BusinessFakeServer &server);
    void reset();

    void setHidden(const QString &channel, const QStringList &ids);
    [[nodiscard]] QSet<QString> hidden(const QString &channel) const { return m_hidden.value(channel); }
    // The next answers (of either channel, in turn) are changed by these.
    void alterNext(Alteration alteration) { m_scripts.append({std::move(alteration), false, false}); }
    // The next request takes effect but its answer is lost on the way: the client gets a 502 without body.
    // With `hidingOnly`, the next request that hides: the queries of the client's own walks pass untouched.
    void loseNext(bool hidingOnly = false) { m_scripts.append({{}, true, false, hidingOnly}); }
    // The next answer (with `hidingOnly`, to a request that hides) waits until releaseHeld().
    void holdNext(bool hidingOnly = false) { m_scripts.append({{}, false, true, hidingOnly}); }
    // Sends the held answers, oldest first; the number sent.
    int releaseHeld() { return m_held.release(); }
    [[nodiscard]] int heldCount() const { return m_held.count(); }
    // Requests of one channel ("team", "sms"), or of both.
    [[nodiscard]] QList<Received> received(const QString &channel = QString()) const;
    // Deletions answered from an earlier request with the same request id.
    [[nodiscard]] int repeats() const { return m_repeats; }

private:
    struct Script {
        Alteration alteration;
        bool lose = false;
        bool hold = false;
        bool hidingOnly = false;
    };
    [[nodiscard]] QJsonObject answer(const Received &request, int &status);

    QString m_host;
    Subject m_subject;
    QHash<QString, QSet<QString>> m_hidden;
    QHash<QString, QJsonObject> m_answers;
    QList<Script> m_scripts;
    HeldAnswers m_held;
    QList<Received> m_received;
    int m_repeats = 0;
};
