#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>

namespace vorlane {

class ContentPrivate;

// A part of a message: a text or a file.
class Content {
public:
    Content();
    ~Content();
    Content(const Content &) = delete;
    Content &operator=(const Content &) = delete;

    void setType(const std::string &type);
    void setSubtype(const std::string &subtype);
    void setSize(size_t size);
    void setName(const std::string &name);
    void setFilePath(const std::string &path);
    void setUtf8Text(const std::string &text);

    std::string getType() const;
    std::string getSubtype() const;
    std::string getName() const;
    std::string getFilePath() const;
    size_t getFileSize() const;
    int getFileDuration() const;
    std::string getUtf8Text() const;

    bool isText() const;
    bool isFile() const;
    bool isFileTransfer() const;
    bool isFileEncrypted() const;
    bool isIcalendar() const;
    bool isMultipart() const;
    std::list<std::shared_ptr<Content>> getParts() const;
    // Appends a part to a multipart content.
    void addPart(const std::shared_ptr<Content> &part);
    bool isVoiceRecording() const;

    // The path of a new plain copy when the file is encrypted, else the empty text. The copy lives in an
    // owner-only folder that is emptied the first time the process needs it; its user deletes it.
    std::string exportPlainFile() const;

    // Stand-in control: files are stored in clear, a test marks a content as encrypted.
    void setFileEncrypted(bool encrypted);
    // Stand-in control: a test marks a content as a voice recording of that length.
    void setVoiceRecording(int durationMs);

private:
    friend class ContentPrivate;
    std::unique_ptr<ContentPrivate> d;
};

} // namespace vorlane
