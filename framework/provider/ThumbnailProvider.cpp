#include "framework/provider/ThumbnailProvider.hpp"

#include "framework/provider/ThumbnailAsyncImageResponse.hpp"
#include "model/core/Paths.hpp"
#include "model/setting/SettingsModel.hpp"

ThumbnailProvider::ThumbnailProvider(const QStringList &allowedFolders) : m_allowedFolders(allowedFolders) {
    if (!m_allowedFolders.isEmpty())
        return;
    m_allowedFolders = {Paths::getAppLocalDirPath(), Paths::getDownloadDirPath(), Paths::getCapturesDirPath()};
    if (const auto settings = SettingsModel::getInstance()) {
        const QString downloadFolder = settings->getDownloadFolder();
        if (!downloadFolder.isEmpty())
            m_allowedFolders.append(downloadFolder);
    }
}

QQuickImageResponse *ThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new ThumbnailAsyncImageResponse(id, requestedSize, m_allowedFolders);
}
