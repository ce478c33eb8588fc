#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Small files of given kinds, as people send them.
namespace SampleFiles {

// A GIF of `frames` plain frames of the size, each of another colour; looping when it has several.
[[nodiscard]] QByteArray gif(const QSize &size, int frames);
// A one-page PDF document.
[[nodiscard]] QByteArray pdf();
// Writes a file of a kind at `path`, its folder made when missing: "jpeg" (width, height, the EXIF orientation as
// `extra`), "gif" (width, height, `extra` frames), "pdf", "text", "video" (a named clip whose data nobody plays),
// "bytes" (`width` bytes) or "sparse" (`width` MiB and `extra` bytes that take no room on the disk). False for another kind or when
// it cannot be written.
bool write(const QString &path, const QString &kind, int width = 0, int height = 0, int extra = 0);

} // namespace SampleFiles
