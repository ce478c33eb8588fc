#pragma once

#include <QString>

class QImage;
class QUrl;

// Stateless facts about attachment files and links; reentrant, callable from any thread.

// The MIME type for the name's suffix (case-insensitive), or an empty text for an unknown one.
[[nodiscard]] QString mimeForName(const QString &name);
// "image", "video", "audio" or "file" for a file name or link, falling back to words that describe it.
[[nodiscard]] QString fileKind(const QString &text, const QString &words = {});
// "2.5 MB", "1000 KB", "1 KB"; empty for zero or less.
[[nodiscard]] QString formatSize(qint64 bytes);
// The link when it is a plain https address without user information; an empty URL otherwise.
[[nodiscard]] QUrl safeLinkUrl(const QString &text);
// The canonical "https://<host>/editor/studio/public-media/<hex>" address of a short or full link to the
// public-media host (exact host, no explicit port); an empty URL for any other link.
[[nodiscard]] QUrl publicMediaUrl(const QUrl &link, const QString &publicMediaHost);
// The first frame of a video, scaled into 1280 × 720; a null image when none decodes within 10 s.
// Blocks its thread while it waits: call it from a worker thread only.
[[nodiscard]] QImage grabPoster(const QString &path);
