#pragma once

#include <list>
#include <string>
#include <utility>

namespace vorlane {

// Text values by key, keys kept in insertion order.
class Dictionary {
public:
    [[nodiscard]] std::list<std::string> getKeys() const;
    [[nodiscard]] std::string getString(const std::string &key) const;
    // Replaces the value of an existing key in place; a new key goes last.
    void setString(const std::string &key, const std::string &value);
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }

private:
    std::list<std::pair<std::string, std::string>> m_entries;
};

} // namespace vorlane
