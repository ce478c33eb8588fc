#pragma once

#include <string>

namespace vorlane {

// An application INFO received inside a call.
class InfoMessage {
public:
    InfoMessage(std::string type, std::string body)
        : m_type(std::move(type))
        , m_body(std::move(body)) {}
    [[nodiscard]] std::string getContentType() const { return m_type; }
    [[nodiscard]] std::string getContent() const { return m_body; }

private:
    std::string m_type, m_body;
};

} // namespace vorlane
