#include "service/messaging/composer/VoiceDrafts.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "framework/file/Paths.hpp"

namespace VoiceDrafts {

QString folder() {
    return QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("voice-drafts"));
}

QUrl newFile() {
    const QString drafts = folder();
    if (!QDir().mkpath(drafts))
        return QUrl();
    const QString name =
        QStringLiteral("Voice-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    return QUrl::fromLocalFile(QDir(drafts).filePath(name));
}

QUrl newFile(const std::function<void(const QString &error)> &failed) {
    const QUrl file = newFile();
    if (file.isEmpty())
        failed(QStringLiteral("A voice recording could not be prepared."));
    return file;
}

void discard(const QUrl &file) {
    if (!file.isLocalFile())
        return;
    const QString drafts = QFileInfo(folder()).canonicalFilePath();
    if (drafts.isEmpty())
        return;
    const QFileInfo info(file.toLocalFile());
    if (!info.fileName().startsWith(QLatin1String("Voice-")) || info.canonicalPath() != drafts)
        return;
    // The entry itself must sit in the folder too, with ".." resolved on disk rather than in the text: the
    // entry removed is the folder's own, never one that a lexically cleaned path would name elsewhere.
    if (QDir(info.path()).canonicalPath() != drafts)
        return;
    QFile::remove(QDir(drafts).filePath(info.fileName()));
}

} // namespace VoiceDrafts
