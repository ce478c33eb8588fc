#pragma once

#include <QObject>
#include <QUrl>

#include "service/messaging/attachments/AttachmentDownloads.hpp"
#include "service/messaging/attachments/AttachmentUploads.hpp"

// The attachment transfers of the messaging service: the downloads that open and save the files of messages and the
// uploads of an outgoing message's files.
class AttachmentTransfers : public QObject {
    Q_OBJECT
public:
    AttachmentTransfers(AttachmentDownloads::Access downloads, AttachmentUploads::Access uploads,
                        QObject *parent = nullptr);

    [[nodiscard]] AttachmentDownloads &downloads() { return m_downloads; }
    [[nodiscard]] const AttachmentDownloads &downloads() const { return m_downloads; }
    [[nodiscard]] AttachmentUploads &uploads() { return m_uploads; }

    // Opens a described attachment.
    void open(const QUrl &file) { m_downloads.download(file, QUrl()); }
    // Saves a described attachment to a chosen local file; any other destination is ignored.
    void save(const QUrl &file, const QUrl &destination);

private:
    AttachmentDownloads m_downloads;
    AttachmentUploads m_uploads;
};
