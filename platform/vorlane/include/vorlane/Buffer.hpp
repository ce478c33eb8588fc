#pragma once

#include <cstddef>
#include <string>

namespace vorlane {

// A chunk of file data handed to file-transfer callbacks.
class Buffer {
public:
    Buffer() = default;
    explicit Buffer(std::string content)
        : m_content(std::move(content)) {}
    [[nodiscard]] const std::string &getContent() const { return m_content; }
    [[nodiscard]] size_t getSize() const { return m_content.size(); }

private:
    std::string m_content;
};

} // namespace vorlane
