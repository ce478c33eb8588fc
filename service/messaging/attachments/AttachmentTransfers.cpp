/*
 * Holds the downloads and the uploads together and forwards a save to the downloads.
 */
#include "service/messaging/attachments/AttachmentTransfers.hpp"

AttachmentTransfers::AttachmentTransfers(AttachmentDownloads::Access downloads, AttachmentUploads::Access uploads,
                                         QObject *parent)
    : QObject(parent)
    , m_downloads(std::move(downloads))
    , m_uploads(std::move(uploads)) {}

void AttachmentTransfers::save(const QUrl &file, const QUrl &destination) {
    // An empty destination must stop here, because download would take it as a request to open the
    // file.
    if (destination.isLocalFile() && !destination.toLocalFile().isEmpty())
        m_downloads.download(file, destination);
}
