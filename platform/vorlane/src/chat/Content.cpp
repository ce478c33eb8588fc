/*
 * Holds one piece of a message: its type, name, text, file path and flags. The type checks work
 * out the kind of content from these fields on each call, so setting a path or subtype later can
 * change the answer. A multipart content holds further contents as parts.
 */
#include "vorlane/Content.hpp"

#include <QFileInfo>

#include "chat/ContentPrivate.hpp"
#include "chat/PlainFiles.hpp"

namespace vorlane {

Content::Content()
    : d(std::make_unique<ContentPrivate>()) {}
Content::~Content() = default;

void Content::setType(const std::string &type) {
    d->type = type;
}
void Content::setSubtype(const std::string &subtype) {
    d->subtype = subtype;
}
void Content::setSize(size_t size) {
    d->size = size;
}
void Content::setName(const std::string &name) {
    d->name = name;
}
void Content::setFilePath(const std::string &path) {
    d->filePath = path;
}
void Content::setUtf8Text(const std::string &text) {
    d->text = text;
}

std::string Content::getType() const {
    return d->type;
}
std::string Content::getSubtype() const {
    return d->subtype;
}
std::string Content::getName() const {
    return d->name;
}
std::string Content::getFilePath() const {
    return d->filePath;
}
size_t Content::getFileSize() const {
    return d->size;
}
int Content::getFileDuration() const {
    return d->duration;
}
std::string Content::getUtf8Text() const {
    return d->text;
}

// Text that has a file path or is a file transfer is treated as a file, and a calendar is left to
// isIcalendar().
bool Content::isText() const {
    return d->type == "text" && d->subtype != "calendar" && d->filePath.empty() && !d->fileTransfer;
}
// Looks on disk each time, so the answer turns false when the file is removed.
bool Content::isFile() const {
    return !d->filePath.empty() && QFileInfo::exists(QString::fromStdString(d->filePath));
}
bool Content::isFileTransfer() const {
    return d->fileTransfer;
}
bool Content::isFileEncrypted() const {
    return d->encrypted;
}
bool Content::isIcalendar() const {
    return d->type == "text" && d->subtype == "calendar";
}
bool Content::isMultipart() const {
    return d->type == "multipart";
}
std::list<std::shared_ptr<Content>> Content::getParts() const {
    return d->parts;
}
void Content::addPart(const std::shared_ptr<Content> &part) {
    if (part)
        d->parts.push_back(part);
}
bool Content::isVoiceRecording() const {
    return d->voiceRecording;
}

// Empty when the file is not encrypted, has no path or could not be copied. Each successful call
// makes another copy.
std::string Content::exportPlainFile() const {
    if (!d->encrypted || d->filePath.empty())
        return {};
    return PlainFiles::copy(d->filePath, d->name.empty() ? d->filePath : d->name);
}

void Content::setFileEncrypted(bool encrypted) {
    d->encrypted = encrypted;
}

// Sets the flag even for a duration of 0.
void Content::setVoiceRecording(int durationMs) {
    d->voiceRecording = true;
    d->duration = durationMs;
}

} // namespace vorlane
