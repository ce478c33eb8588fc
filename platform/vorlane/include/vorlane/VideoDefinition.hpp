/*
 * Keeps a name with a width and a height exactly as given: nothing is checked, so an empty name or
 * a zero size stays, and no setter exists.
 */
#pragma once

#include <string>

namespace vorlane {

// A video size by name ("vga", "720p", …).
class VideoDefinition {
public:
    VideoDefinition(std::string name, unsigned width, unsigned height)
        : m_name(std::move(name))
        , m_width(width)
        , m_height(height) {}

    [[nodiscard]] std::string getName() const { return m_name; }
    [[nodiscard]] unsigned getWidth() const { return m_width; }
    [[nodiscard]] unsigned getHeight() const { return m_height; }

private:
    std::string m_name;
    unsigned m_width, m_height;
};

} // namespace vorlane
