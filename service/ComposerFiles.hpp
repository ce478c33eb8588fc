#pragma once

#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

// The attachments of a composer map: the first one flat in the map ("file", "fileName", "mime",
// "assetId"), the later ones as records under "queuedFiles", in the order they are sent.

// The attachment records in order; a map without "file" gives only its "queuedFiles".
[[nodiscard]] QVariantList draftFileList(const QVariantMap &composer);
// Replaces the attachments of the map by the records; an empty list leaves it without any.
void setDraftFileList(QVariantMap &composer, QVariantList files);
// Removes the first record with this file; nothing when none has it.
void removeDraftFile(QVariantMap &composer, const QUrl &file);
// "image/jpeg", "image/png" or "video/mp4" by the suffix (any letter case); empty for any other.
[[nodiscard]] QString mimeForSuffix(const QString &path);
