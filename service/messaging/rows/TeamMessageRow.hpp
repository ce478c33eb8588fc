#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One team chat or SMS message as the views read it: every field of a `TeamMessage` map, each typed, a missing one
// with its default (the empty text, 0, false; `files` the empty text).
class TeamMessageRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER m_id)
    Q_PROPERTY(QString msg MEMBER m_msg)
    // Attachment links: a list or one comma-separated text, as the message gives them.
    Q_PROPERTY(QVariant files MEMBER m_files)
    Q_PROPERTY(QString from MEMBER m_from)
    Q_PROPERTY(QString room MEMBER m_room)
    Q_PROPERTY(QString phone MEMBER m_phone)
    Q_PROPERTY(QString did MEMBER m_did)
    Q_PROPERTY(QString dir MEMBER m_dir)
    Q_PROPERTY(QString time MEMBER m_time)
    // The status as a number: a text reads as its number, anything else as 0.
    Q_PROPERTY(int status MEMBER m_status)
    // The status is the number 99; a text "99" is no failure.
    Q_PROPERTY(bool failed MEMBER m_failed)
    Q_PROPERTY(bool unread MEMBER m_unread)
    Q_PROPERTY(bool pending MEMBER m_pending)
    Q_PROPERTY(bool unconfirmed MEMBER m_unconfirmed)
public:
    [[nodiscard]] static TeamMessageRow of(const QVariantMap &message);

    bool operator==(const TeamMessageRow &other) const = default;

    QString m_id;
    QString m_msg;
    QVariant m_files = QString();
    QString m_from;
    QString m_room;
    QString m_phone;
    QString m_did;
    QString m_dir;
    QString m_time;
    int m_status = 0;
    bool m_failed = false;
    bool m_unread = false;
    bool m_pending = false;
    bool m_unconfirmed = false;
};
Q_DECLARE_METATYPE(TeamMessageRow)
