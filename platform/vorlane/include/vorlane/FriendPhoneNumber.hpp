#pragma once

#include <string>

namespace vorlane {

// A phone number of a contact with its label ("Work", "Mobile", … or empty).
class FriendPhoneNumber {
public:
    FriendPhoneNumber(std::string number, std::string label)
        : m_number(std::move(number))
        , m_label(std::move(label)) {}

    [[nodiscard]] std::string getPhoneNumber() const { return m_number; }
    [[nodiscard]] std::string getLabel() const { return m_label; }

private:
    std::string m_number;
    std::string m_label;
};

} // namespace vorlane
