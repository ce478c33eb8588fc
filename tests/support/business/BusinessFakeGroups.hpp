#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class BusinessFakeChatHistory;

// The group rooms of the fake messaging host, kept in memory: created from a selection of teammates,
// described, renamed and given or rid of members one call at a time. Groups are listed by "getAllRooms"
// after the fixture's rooms (a group with the id of a fixture room takes its place). Any one call can be
// made to fail.
class BusinessFakeGroups {
public:
    // The id of the first group created.
    static constexpr qint64 kFirstGroup = 950;

    BusinessFakeGroups(const QString &host, BusinessFakeChatHistory &history);

    // The reply members of a call this class answers; none for other methods and for "createChatGroup"
    // with a single teammate (a direct room).
    [[nodiscard]] std::optional<QJsonObject> answer(const QString &method, const QJsonArray &params);
    // Stores a group as the server knows it (an object with "id", "name", "roomType" 1 and "users").
    void addGroup(const QJsonObject &room);
    [[nodiscard]] std::optional<QJsonObject> group(const QString &id) const;
    // The given call of the method (1 for the next one, 2 for the one after) fails; 0 fails them all.
    void failCall(const QString &method, int call = 0);
    // Whether "getChatGroupDetails" allows renaming.
    void setCanRename(bool canRename) { m_canRename = canRename; }
    // "renameChatGroup" confirms this name instead of the one asked for.
    void setRenameAnswer(const QString &name) { m_renameAnswer = name; }
    void reset();

private:
    [[nodiscard]] QJsonObject create(const QJsonArray &params);
    [[nodiscard]] QJsonObject details(const QJsonArray &params) const;
    [[nodiscard]] QJsonObject rename(const QJsonArray &params);
    [[nodiscard]] QJsonObject changeMember(const QJsonArray &params, bool add);
    [[nodiscard]] QJsonArray rooms() const;
    [[nodiscard]] bool failing(const QString &method);

    QString m_host;
    BusinessFakeChatHistory &m_history;
    // Groups in creation order.
    QList<QJsonObject> m_groups;
    qint64 m_created = 0;
    // Calls of each method so far, and the call that fails (0: every one).
    QHash<QString, int> m_calls;
    QHash<QString, int> m_failures;
    bool m_canRename = true;
    std::optional<QString> m_renameAnswer;
};
