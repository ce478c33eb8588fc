#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>

class FieldRowModel;

// The team chat and SMS lists as row models for the views: the teammates, the rooms and the SMS parties of the
// directory and the messages of the open conversation, each a keyed model made on first use from its list and
// applied again, row by row, when the list is announced changed. Every model offers its rows whole and each field
// the views read as a typed role with its default.
class MessagingRows : public QObject {
    Q_OBJECT
public:
    // Reads one published list.
    using Read = std::function<QVariantList()>;
    struct Lists {
        Read users;
        Read rooms;
        Read smsParties;
        Read messages;
    };

    explicit MessagingRows(Lists lists, QObject *parent = nullptr);
    ~MessagingRows() override;

    // Keyed by "id", under the role "row".
    [[nodiscard]] FieldRowModel *users();
    // Keyed by "id", under the role "row".
    [[nodiscard]] FieldRowModel *rooms();
    // Keyed by "phone", under the role "row".
    [[nodiscard]] FieldRowModel *smsParties();
    // Keyed by "id", under the role "message", filtered by the text "msg"; every field at once as a
    // `TeamMessageRow` under "typed".
    [[nodiscard]] FieldRowModel *messages();

    // The messages whose ids are given, in the order of the list.
    [[nodiscard]] QVariantList messagesWithIds(const QStringList &ids) const;
    // The rows of `rows` whose "id", as text, is one of `ids`, in the order of `rows`.
    [[nodiscard]] static QVariantList withIds(const QVariantList &rows, const QStringList &ids);

    // A list was announced changed: its model, once made, takes it again.
    void usersChanged();
    void roomsChanged();
    void smsPartiesChanged();
    void messagesChanged();

    // A room's or party's unread count: its "unreadCount" when present (even 0), else its "unread" (true counts 1);
    // anything that is not a whole number from 0 up counts 0.
    [[nodiscard]] static int unreadOf(const QVariantMap &row);

private:
    Lists m_lists;
    FieldRowModel *m_users = nullptr;
    FieldRowModel *m_rooms = nullptr;
    FieldRowModel *m_smsParties = nullptr;
    FieldRowModel *m_messages = nullptr;
};
