#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The open conversation's messages as the page shows them, each with what its visitor context tells: the
// summary line, the place, the flag; and the rows of the visitor details dialog.
class LiveChatMessageRows {
public:
    // The rows of these messages of the visitor `name` and `email`. Rows are converted again only for
    // messages that changed, or all of them when the visitor's name or e-mail changed; an unchanged list is
    // not looked at.
    [[nodiscard]] QVariantList rows(const QJsonArray &messages, const QString &name, const QString &email);

    [[nodiscard]] static QVariantMap row(const QJsonObject &message, const QString &name, const QString &email);
    // The one-line summary of a visitor shown on incoming messages.
    [[nodiscard]] static QString contextLine(const QJsonObject &context, const QString &name, const QString &email);
    // The rows {"label", "value"} of the visitor details dialog of the conversation.
    [[nodiscard]] static QVariantList details(const QJsonObject &conversation, const QVariantMap &context,
                                              const QString &timestamp);

private:
    QJsonArray m_messages;
    QString m_name;
    QString m_email;
    QVariantList m_rows;
    QHash<qint64, std::pair<QJsonObject, QVariant>> m_byId;
};
