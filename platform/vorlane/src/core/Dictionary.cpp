/*
 * Stores string pairs in insertion order and finds keys by linear search.
 */
#include "vorlane/Dictionary.hpp"

#include <algorithm>

namespace vorlane {

std::list<std::string> Dictionary::getKeys() const {
    std::list<std::string> keys;
    for (const auto &entry : m_entries)
        keys.push_back(entry.first);
    return keys;
}

// A missing key and a stored empty value both read as empty.
std::string Dictionary::getString(const std::string &key) const {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e.first == key; });
    return it == m_entries.end() ? std::string() : it->second;
}

// Replacing a value keeps its key's place in getKeys().
void Dictionary::setString(const std::string &key, const std::string &value) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e.first == key; });
    if (it == m_entries.end())
        m_entries.emplace_back(key, value);
    else
        it->second = value;
}

} // namespace vorlane
