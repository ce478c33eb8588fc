#pragma once

#include <QString>
#include <memory>

namespace vorlane {
class Content;
} // namespace vorlane

namespace FileContents {

// A library content of a local file, as a sender attaches it: type and subtype of its MIME type, name, path, size.
[[nodiscard]] std::shared_ptr<vorlane::Content> localFile(const QString &path);

} // namespace FileContents
