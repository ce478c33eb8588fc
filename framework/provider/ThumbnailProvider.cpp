/*
 * Hands each thumbnail request the folders allowed at that moment. The download folder can change
 * while requests run, so its reads and writes share a mutex; the base list is settled in the
 * constructor.
 */
#include "framework/provider/ThumbnailProvider.hpp"

#include "framework/file/Paths.hpp"
#include "framework/provider/ThumbnailAsyncImageResponse.hpp"

ThumbnailProvider::ThumbnailProvider(const QStringList &allowedFolders)
    : m_allowedFolders(allowedFolders) {
    if (m_allowedFolders.isEmpty())
        m_allowedFolders = {Paths::getAppLocalDirPath(), Paths::getDownloadDirPath(), Paths::getCapturesDirPath()};
}

void ThumbnailProvider::setDownloadFolder(const QString &folder) {
    QMutexLocker locker(&m_mutex);
    m_downloadFolder = folder;
}

// Returned by value, so a response keeps its own list after the lock is released.
QStringList ThumbnailProvider::getAllowedFolders() const {
    QMutexLocker locker(&m_mutex);
    return m_downloadFolder.isEmpty() ? m_allowedFolders : m_allowedFolders + QStringList{m_downloadFolder};
}

QQuickImageResponse *ThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new ThumbnailAsyncImageResponse(id, requestedSize, getAllowedFolders());
}
