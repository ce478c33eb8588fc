#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Voice drafts: file names handed to the recorder in one private folder, and the deletion of drafts only, whatever
// path is given back. Functions over the application data folder.
namespace VoiceDrafts {
// The private folder of voice drafts inside the application data folder.
[[nodiscard]] QString folder();
// A fresh draft file in the folder, which is made first; empty when it cannot be.
[[nodiscard]] QUrl newFile();
// The same, telling `failed` why when it cannot be made.
[[nodiscard]] QUrl newFile(const std::function<void(const QString &error)> &failed);
// Deletes the file when it is a draft of the folder; anything else stays.
void discard(const QUrl &file);
} // namespace VoiceDrafts
