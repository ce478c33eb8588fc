#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorlane {

// SIP headers handed to a callback (e.g. those of an ACK).
class Headers {
public:
    void add(const std::string &name, const std::string &value) { m_items.emplace_back(name, value); }
    [[nodiscard]] std::string getValue(const std::string &name) const {
        for (const auto &[key, value] : m_items)
            if (key == name)
                return value;
        return {};
    }

private:
    std::vector<std::pair<std::string, std::string>> m_items;
};

} // namespace vorlane
