#pragma once

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The conversation open on the messaging page and the state of its history: what `activeTarget`, `activeTitle`,
// `activeSms`, `messages`, `historyReady` and `messageActionBusy` publish, whether its pane is on screen, and the
// generation and read marks its replies are checked against.
class OpenConversation {
public:
    // The room id or the normalised phone; the title; whether it is an SMS conversation.
    QString target;
    QString title;
    bool sms = false;
    // The loaded rows, oldest first.
    QVariantList rows;
    // Advanced by every opening and every load; a history reply is applied only while it is unchanged.
    quint32 loadGeneration = 0;
    bool historyReady = true;
    bool visible = false;
    // An action on the conversation or a message is under way.
    bool actionBusy = false;
    bool readMarkInFlight = false;
    // Message keys of the read marks the server confirmed while signed in.
    QSet<QString> confirmedReadMarks;

    // Whether the open conversation is this one: a team room (`sms` false) or an SMS number.
    [[nodiscard]] bool is(const QString &key, bool smsConversation) const {
        return sms == smsConversation && target == key;
    }
    [[nodiscard]] bool isTeamRoom(const QString &room) const { return is(room, false); }
    // The first loaded row with this id; empty when none is.
    [[nodiscard]] QVariantMap row(const QString &id) const;

    // The key of one message of one conversation: channel, target length, target and id.
    [[nodiscard]] static QString messageKey(const QString &messageId, const QString &target, bool sms);
    // A room id as JSON: the integer for a canonical decimal text from 1 to 2^53 - 1, else null.
    [[nodiscard]] static QJsonValue roomId(const QString &text);
    // "sms" or "team".
    [[nodiscard]] static QString channel(bool sms) { return sms ? QStringLiteral("sms") : QStringLiteral("team"); }
};
