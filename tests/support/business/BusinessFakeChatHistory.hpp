#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// The conversations of the fake messaging host: team-room and SMS histories read from the fixtures
// tests/data/business/<host>/rpc/getChatMessagesV2/<room>.json and .../getSmsMessagesV2/<phone>.json
// (an array of rows, newest first as the server sends them), read marks confirmed from the request,
// direct rooms created on request and listed with the fixture's rooms, and sent team and SMS messages
// stored at the top of their history. The room and SMS party lists follow them: a read mark sets the
// conversation's unread count to its incoming messages still unread, a sent message its latest time and text.
class BusinessFakeChatHistory {
public:
    // How a read mark is answered: confirmed as asked, or wrongly.
    enum class ReadMarkAnswer { Confirm, ExtraId, OtherTarget, OtherChannel };
    // How "sendChatMessageVerified" is answered: with the stored message, or with one whose text differs.
    enum class SendReply { Echo, Altered };
    // The messaging id of the demo account, a member of every room it creates.
    static constexpr int kCurrentUser = 17;
    // The id of the first room created.
    static constexpr int kFirstCreatedRoom = 900;

    explicit BusinessFakeChatHistory(const QString &host);

    // The reply members of a call this class answers; none for other methods.
    [[nodiscard]] std::optional<QJsonObject> answer(const QString &method, const QJsonArray &params);
    void setReadMarkAnswer(ReadMarkAnswer answer) { m_readMarkAnswer = answer; }
    void setSendReply(SendReply reply) { m_sendReply = reply; }
    // What the server adds to each row it sends from its other records (a message's reactions), by channel.
    using RowView = std::function<QJsonObject(const QString &channel, const QJsonObject &row)>;
    void setRowView(RowView view) { m_rowView = std::move(view); }
    // The whole state as JSON, and the state read back from it (false, and nothing changed, when it is not one).
    [[nodiscard]] QJsonObject saved() const;
    bool restore(const QJsonObject &state);
    // Rows per history page; 0 (the default) sends every row from the offset on.
    void setPageSize(int rows) { m_pageSize = rows; }
    // Raises the status of a stored SMS and returns its row; an empty object when there is none.
    QJsonObject setSmsStatus(const QString &phone, const QString &id, int status);
    // Raises the status of a stored team message and returns its row; an empty object when there is none.
    QJsonObject setTeamStatus(const QString &room, const QString &id, int status);
    // Replaces the history of a room ("team") or a phone ("sms").
    void setHistory(const QString &channel, const QString &target, const QJsonArray &rows);
    [[nodiscard]] QJsonArray history(const QString &channel, const QString &target);
    [[nodiscard]] QJsonArray createdRooms() const { return m_createdRooms; }
    void reset();

private:
    [[nodiscard]] QJsonArray &rows(const QString &channel, const QString &target);
    [[nodiscard]] QJsonObject page(const QString &channel, const QJsonArray &params);
    [[nodiscard]] QJsonObject markRead(const QString &channel, const QJsonArray &params);
    [[nodiscard]] QJsonObject createRoom(const QJsonArray &params);
    [[nodiscard]] QJsonObject storeTeamMessage(const QJsonArray &params);
    [[nodiscard]] QJsonObject storeSmsMessage(const QJsonArray &params);
    [[nodiscard]] QJsonValue fixture(const QString &path) const;
    [[nodiscard]] QJsonObject setStatus(const QString &channel, const QString &target, const QString &id, int status);
    // The list row of a conversation changed by what happened since: members replacing the fixture's.
    void changeListRow(const QString &channel, const QString &target, const QJsonObject &members);
    [[nodiscard]] QJsonArray changedList(const QString &channel, QJsonArray rows) const;

    QString m_host;
    // Histories by channel and target, loaded from the fixtures on first use.
    QHash<QString, QJsonArray> m_histories;
    QJsonArray m_createdRooms;
    // By channel and list key (a room's id, an SMS party's last ten digits).
    QHash<QString, QJsonObject> m_listChanges;
    ReadMarkAnswer m_readMarkAnswer = ReadMarkAnswer::Confirm;
    SendReply m_sendReply = SendReply::Echo;
    int m_pageSize = 0;
    RowView m_rowView;
};
