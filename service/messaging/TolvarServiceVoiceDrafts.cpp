// Voice drafts: file names handed to the recorder in one private folder, and the deletion of drafts
// only, whatever path is given back.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "framework/file/Paths.hpp"
#include "service/TolvarService.hpp"

QString TolvarService::voiceDraftsFolder() {
    return QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("voice-drafts"));
}

QUrl TolvarService::voiceRecordingFile() {
    const QString folder = voiceDraftsFolder();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("A voice recording could not be prepared."));
        return QUrl();
    }
    const QString name =
        QStringLiteral("Voice-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

void TolvarService::discardVoiceRecording(const QUrl &file) {
    if (!file.isLocalFile())
        return;
    const QString folder = QFileInfo(voiceDraftsFolder()).canonicalFilePath();
    if (folder.isEmpty())
        return;
    const QFileInfo info(file.toLocalFile());
    if (!info.fileName().startsWith(QLatin1String("Voice-")) || info.canonicalPath() != folder)
        return;
    // The entry itself must sit in the folder too, with ".." resolved on disk rather than in the text: the
    // entry removed is the folder's own, never one that a lexically cleaned path would name elsewhere.
    if (QDir(info.path()).canonicalPath() != folder)
        return;
    QFile::remove(QDir(folder).filePath(info.fileName()));
}
