#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One attachment as the views read it: the fields of an `AttachmentLink` map, each typed, a missing one with its
// default (the empty text, false).
class AttachmentLinkRow {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER m_kind)
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(QString url MEMBER m_url)
    Q_PROPERTY(QString originalUrl MEMBER m_originalUrl)
    Q_PROPERTY(QString mimeType MEMBER m_mimeType)
    Q_PROPERTY(QString sizeText MEMBER m_sizeText)
    Q_PROPERTY(bool local MEMBER m_local)
public:
    [[nodiscard]] static AttachmentLinkRow of(const QVariantMap &link);

    bool operator==(const AttachmentLinkRow &other) const = default;

    QString m_kind;
    QString m_name;
    QString m_url;
    QString m_originalUrl;
    QString m_mimeType;
    QString m_sizeText;
    bool m_local = false;
};
Q_DECLARE_METATYPE(AttachmentLinkRow)
