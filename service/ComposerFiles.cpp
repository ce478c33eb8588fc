/*
 * Converts a composer map's split attachments to one ordered list and back, so that callers can
 * edit them without knowing which one is stored flat. Removal goes through that list too, which
 * moves a queued file to the front when the first one goes.
 */
#include "service/ComposerFiles.hpp"

#include <QFileInfo>

namespace {
const QString kDraftFile = QStringLiteral("file");
const QString kDraftQueuedFiles = QStringLiteral("queuedFiles");
const QStringList kDraftFirstFileKeys{kDraftFile, QStringLiteral("fileName"), QStringLiteral("mime"),
                                      QStringLiteral("assetId")};
} // namespace

QVariantList draftFileList(const QVariantMap &composer) {
    QVariantList files;
    // Without a file URL, a leftover name or type is ignored and makes no record.
    if (!composer.value(kDraftFile).toUrl().isEmpty()) {
        QVariantMap first;
        for (const QString &key : kDraftFirstFileKeys)
            if (composer.contains(key))
                first.insert(key, composer.value(key));
        files.append(first);
    }
    files += composer.value(kDraftQueuedFiles).toList();
    return files;
}

void setDraftFileList(QVariantMap &composer, QVariantList files) {
    // Old keys go first, else a new first record without "assetId" would inherit the previous
    // file's.
    for (const QString &key : kDraftFirstFileKeys)
        composer.remove(key);
    composer.remove(kDraftQueuedFiles);
    if (files.isEmpty())
        return;
    const QVariantMap first = files.takeFirst().toMap();
    for (auto entry = first.cbegin(); entry != first.cend(); ++entry)
        composer.insert(entry.key(), entry.value());
    // With three records the map takes the first and queues two; with one it queues an empty list.
    composer.insert(kDraftQueuedFiles, files);
}

void removeDraftFile(QVariantMap &composer, const QUrl &file) {
    QVariantList files = draftFileList(composer);
    for (qsizetype i = 0; i < files.size(); ++i)
        if (files.at(i).toMap().value(kDraftFile).toUrl() == file) {
            files.removeAt(i);
            setDraftFileList(composer, files);
            return;
        }
}

QString mimeForSuffix(const QString &path) {
    // Only the last suffix counts: "clip.old.MP4" gives "mp4".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (suffix == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (suffix == QLatin1String("mp4"))
        return QStringLiteral("video/mp4");
    return QString();
}
