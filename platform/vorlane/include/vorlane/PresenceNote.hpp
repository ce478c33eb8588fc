/*
 * Holds one text and its language as two strings, stored unchecked, empty ones included. The
 * getters return copies, so a note changes only through its setters.
 */
#pragma once

#include <memory>
#include <string>

namespace vorlane {

// A presence note in one language.
class PresenceNote {
public:
    PresenceNote(const std::string &content, const std::string &lang)
        : m_content(content)
        , m_lang(lang) {}
    [[nodiscard]] std::string getContent() const { return m_content; }
    void setContent(const std::string &content) { m_content = content; }
    [[nodiscard]] std::string getLang() const { return m_lang; }
    void setLang(const std::string &lang) { m_lang = lang; }

private:
    std::string m_content, m_lang;
};

} // namespace vorlane
