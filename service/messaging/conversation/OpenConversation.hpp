#pragma once

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "service/messaging/socket/ChatRpc.hpp"

// The conversation open on the messaging page and the state of its history: what `activeTarget`, `activeTitle`,
// `activeSms`, `messages`, `historyReady` and `messageActionBusy` publish, whether its pane is on screen, and the
// generation and read marks its replies are checked against. It opens rooms, teammates and SMS numbers, and names
// rooms and teammates from the directory.
class OpenConversation {
public:
    // What opening reads and asks of the messaging service: the directory's teammates and rooms, this user's chat id,
    // whether the account is signed in, JSON-RPC calls, the directory's reload, and the steps around an opening: the
    // owner's own resets of the conversation just opened (`opened`), then the announcement (`changed`) and the load of
    // its history (`load`).
    struct Access {
        std::function<QVariantList()> users;
        std::function<QVariantList()> rooms;
        std::function<QString()> userId;
        std::function<bool()> signedIn;
        std::function<void(const QString &method, const QJsonArray &params, ChatRpc::Completion done)> rpc;
        std::function<void()> reloadDirectory;
        std::function<void(bool sms)> opened;
        std::function<void()> changed;
        std::function<void()> load;
        std::function<void(const QString &text)> fail;
    };

    OpenConversation() = default;
    explicit OpenConversation(Access access)
        : m_access(std::move(access)) {}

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
    // The target of a history or mark call: the phone key as text, the room id as a number (0 when it is none).
    [[nodiscard]] static QJsonValue rpcTarget(const QString &conversationId, bool sms);
    // The number for text messages of a call's address (a SIP or tel URI, optionally in angle brackets, or a dialled
    // text) as digits with a leading 1 for ten of them; empty when it has none of 7 to 15 digits.
    [[nodiscard]] static QString smsNumberForAddress(const QString &address);

    // Opens a team room under a title, forgetting the rows of the one open before.
    void openRoom(const QString &id, const QString &title);
    // Opens the conversation of a valid phone number (normalised); fails otherwise.
    void openSms(const QString &phone);
    // Opens the direct room with an eligible teammate: the stored one, hidden ones included, else one made for them.
    void openPerson(const QString &id, const QString &name);
    // Opens the SMS conversation of a call's number when signed in; false when nothing opened.
    bool openSmsFromCall(const QString &address);
    // Shows or hides the conversation pane; the history loads when it comes on screen.
    void setVisible(bool shown);

    // A room's name, its group name, else its other members' names; "Team conversation" without any.
    [[nodiscard]] QString roomTitle(const QVariantMap &room) const;
    // A teammate's name from the directory, else "Team member " and the id.
    [[nodiscard]] QString personName(const QVariant &id) const;

private:
    void opening(const QString &key, const QString &shownTitle, bool smsConversation);

    Access m_access;
};
