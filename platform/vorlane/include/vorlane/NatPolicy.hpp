#pragma once

#include <memory>
#include <string>

namespace vorlane {

// NAT traversal settings of an account. On the real network a STUN server, with STUN enabled, gives the media of the
// account's calls the ports as the server sees them (server-reflexive addresses in their session descriptions); ICE
// and TURN are stored with the account and have no network effect yet.
class NatPolicy : public std::enable_shared_from_this<NatPolicy> {
public:
    [[nodiscard]] std::shared_ptr<NatPolicy> clone() const { return std::make_shared<NatPolicy>(*this); }
    [[nodiscard]] std::string getStunServer() const { return m_stunServer; }
    void setStunServer(const std::string &server) { m_stunServer = server; }
    [[nodiscard]] bool stunEnabled() const { return m_stun; }
    void enableStun(bool enable) { m_stun = enable; }
    [[nodiscard]] bool iceEnabled() const { return m_ice; }
    void enableIce(bool enable) { m_ice = enable; }
    [[nodiscard]] bool turnEnabled() const { return m_turn; }
    void enableTurn(bool enable) { m_turn = enable; }

private:
    std::string m_stunServer;
    bool m_stun = false;
    bool m_ice = false;
    bool m_turn = false;
};

} // namespace vorlane
