#pragma once

#include <memory>
#include <string>

namespace vorlane {

// NAT traversal settings of an account. On the real network a STUN server, with STUN enabled, gives the media of the
// account's calls the ports as the server sees them (server-reflexive addresses in their session descriptions). With
// ICE enabled the audio of its calls offers host, server-reflexive and, with TURN enabled and a TURN server set,
// relayed candidates, and runs over the pair the connectivity checks find; a peer without ICE gets a plain call.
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
    // The TURN relay over UDP, "host" or "host:port" (3478 when it names none), and its long-term credentials.
    [[nodiscard]] std::string getTurnServer() const { return m_turnServer; }
    void setTurnServer(const std::string &server) { m_turnServer = server; }
    [[nodiscard]] std::string getTurnUsername() const { return m_turnUsername; }
    void setTurnUsername(const std::string &username) { m_turnUsername = username; }
    [[nodiscard]] std::string getTurnPassword() const { return m_turnPassword; }
    void setTurnPassword(const std::string &password) { m_turnPassword = password; }

private:
    std::string m_stunServer;
    std::string m_turnServer, m_turnUsername, m_turnPassword;
    bool m_stun = false;
    bool m_ice = false;
    bool m_turn = false;
};

} // namespace vorlane
