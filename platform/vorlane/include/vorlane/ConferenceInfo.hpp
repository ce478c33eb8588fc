#pragma once

#include <memory>
#include <string>

namespace vorlane {

class Address;

// A meeting's information; for now its address and subject.
class ConferenceInfo {
public:
    [[nodiscard]] std::shared_ptr<const Address> getUri() const { return m_uri; }
    void setUri(const std::shared_ptr<const Address> &uri) { m_uri = uri; }
    [[nodiscard]] std::string getSubject() const { return m_subject; }
    void setSubject(const std::string &subject) { m_subject = subject; }

private:
    std::shared_ptr<const Address> m_uri;
    std::string m_subject;
};

} // namespace vorlane
