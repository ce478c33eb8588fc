/*
 * Describes a file on disk as a library content, reading its metadata through QFileInfo and its
 * type through Qt's MIME database.
 */
#include "support/model/FileContents.hpp"

#include <QFileInfo>
#include <QMimeDatabase>

#include <vorlane/Content.hpp>

namespace FileContents {

std::shared_ptr<vorlane::Content> localFile(const QString &path) {
    const QFileInfo file(path);
    const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
    auto content = std::make_shared<vorlane::Content>();
    // "text/plain" is split at the slash into type "text" and subtype "plain".
    content->setType(mime.section(QLatin1Char('/'), 0, 0).toStdString());
    content->setSubtype(mime.section(QLatin1Char('/'), 1).toStdString());
    content->setName(file.fileName().toStdString());
    content->setFilePath(path.toStdString());
    content->setSize(size_t(file.size()));
    return content;
}

} // namespace FileContents
