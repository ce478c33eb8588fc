#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/Content.hpp"

namespace vorlane {

class ContentPrivate {
public:
    static ContentPrivate &of(const Content &content) { return *content.d; }

    std::string type, subtype, name, filePath, text;
    size_t size = 0;
    int duration = 0;
    bool fileTransfer = false;
    bool encrypted = false;
    bool voiceRecording = false;
    // Where the file waits on the file server once uploaded; empty before.
    std::string serverFile;
    // The parts of a multipart content, in order.
    std::list<std::shared_ptr<Content>> parts;
};

} // namespace vorlane
