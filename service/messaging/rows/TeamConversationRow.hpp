#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One team room or SMS party as the views read it: every field of a `TeamRoom` or `SmsParty` map, each typed, a
// missing one with its default (the empty text, an empty list, 0).
class TeamConversationRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER m_id)
    Q_PROPERTY(QString phone MEMBER m_phone)
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(QString groupName MEMBER m_groupName)
    // The members' ids as texts.
    Q_PROPERTY(QStringList users MEMBER m_users)
    Q_PROPERTY(int roomType MEMBER m_roomType)
    Q_PROPERTY(QString latest MEMBER m_latest)
    Q_PROPERTY(QString lastMsg MEMBER m_lastMsg)
    // "unreadCount" when present, else "unread" (true counts 1); 0 for anything but a whole number from 0 up.
    Q_PROPERTY(int unread MEMBER m_unread)
public:
    [[nodiscard]] static TeamConversationRow of(const QVariantMap &conversation);

    bool operator==(const TeamConversationRow &other) const = default;

    QString m_id;
    QString m_phone;
    QString m_name;
    QString m_groupName;
    QStringList m_users;
    int m_roomType = 0;
    QString m_latest;
    QString m_lastMsg;
    int m_unread = 0;
};
Q_DECLARE_METATYPE(TeamConversationRow)
