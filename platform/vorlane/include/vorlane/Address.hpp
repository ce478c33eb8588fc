/*
 * Keeps a SIP address as separate parts that can be read and changed one at a time, with parse
 * turning text into an object and the asString methods turning it back into text. The inline
 * getters return copies, and the inline setters store what they are given without checking it. An
 * object can therefore pass through incomplete states while it is being filled, and isValid tells
 * whether it has a host yet.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vorlane/AccountTypes.hpp"

namespace vorlane {

// A SIP address: display name, scheme, user, host, port, URI parameters and headers. Value-like.
class Address : public std::enable_shared_from_this<Address> {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    Address() = default;

    // Null when the text cannot be parsed.
    static std::shared_ptr<Address> parse(const std::string &text);

    // Returns a non-const pointer, so a holder of a shared_ptr<const Address> gets an object it
    // can change.
    [[nodiscard]] std::shared_ptr<Address> clone() const;
    [[nodiscard]] std::string asString() const;
    [[nodiscard]] std::string asStringUriOnly() const;
    void clean();
    [[nodiscard]] bool weakEqual(const std::shared_ptr<const Address> &other) const;
    [[nodiscard]] bool equal(const std::shared_ptr<const Address> &other) const;
    // Only the host counts: a default-constructed address is invalid until setDomain stores a
    // non-empty host, and storing an empty one makes it invalid again.
    [[nodiscard]] bool isValid() const { return !m_host.empty(); }

    // Derived from the flag, not stored: setSecure(true) turns "sip" into "sips", and no other
    // scheme can be held.
    [[nodiscard]] std::string getScheme() const { return m_secure ? "sips" : "sip"; }
    [[nodiscard]] bool getSecure() const { return m_secure; }
    void setSecure(bool secure) { m_secure = secure; }
    [[nodiscard]] std::string getDisplayName() const { return m_displayName; }
    void setDisplayName(const std::string &name) { m_displayName = name; }
    [[nodiscard]] std::string getUsername() const { return m_user; }
    void setUsername(const std::string &user) { m_user = user; }
    [[nodiscard]] std::string getDomain() const { return m_host; }
    void setDomain(const std::string &host) { m_host = host; }
    // 0 when absent.
    [[nodiscard]] int getPort() const { return m_port; }
    // No range check; passing 0 removes the port.
    void setPort(int port) { m_port = port; }
    [[nodiscard]] TransportType getTransport() const;
    void setTransport(TransportType transport);

    [[nodiscard]] std::string getUriParam(const std::string &name) const;
    [[nodiscard]] bool hasUriParam(const std::string &name) const;
    void setUriParam(const std::string &name, const std::string &value);
    void removeUriParam(const std::string &name);
    [[nodiscard]] std::string getHeader(const std::string &name) const;
    void setHeader(const std::string &name, const std::string &value);

private:
    std::string m_displayName;
    bool m_secure = false;
    std::string m_user;
    std::string m_host;
    int m_port = 0;
    // A vector keeps the order of entries but does not itself stop two entries from sharing a
    // name.
    Pairs m_params;
    Pairs m_headers;
};

} // namespace vorlane
