#pragma once

#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

// Descriptions of attachment links and local files for the views, and the names they are stored under. Pure
// functions.
namespace AttachmentLinks {
// The view's description of a link or, when allowed, a local file; empty for an unusable link.
[[nodiscard]] QVariantMap describe(const QUrl &link, bool localAllowed);
// The remote links of a message's files: a JSON array text, a comma-separated text or a list.
[[nodiscard]] QVariantList describeList(const QVariant &files);
// "1 KB" up to "1000 KB", then megabytes with one decimal; empty for no size.
[[nodiscard]] QString sizeText(qint64 size);
// A file name safe to create: no separators, controls or direction marks, no leading dots, bounded.
[[nodiscard]] QString safeName(const QString &name);
// Whether a file of this name may be opened without saving it first.
[[nodiscard]] bool canOpenDirectly(const QString &fileName);
} // namespace AttachmentLinks
