#pragma once

#include <QHostAddress>

#include <optional>
#include <string>
#include <vector>

namespace vorlane::stun {

// An address and port as a STUN server saw them.
struct Mapped {
    QHostAddress address;
    quint16 port = 0;
};

// The server of a "host" or "host:port" text (3478 when it names none), looked up when it is a name; nothing when
// it leads nowhere.
std::optional<Mapped> resolveServer(const std::string &server);

// Asks the server from each of the sockets (bound UDP descriptors) which address and port it sees them at (an RFC 5389
// Binding request, sent again at 100, 200, 400 ms … until `timeoutMs`). The answers in the sockets' order; an empty
// one for a socket no answer came for. Whatever else arrives on the sockets meanwhile is dropped.
std::vector<std::optional<Mapped>> bind(const std::vector<int> &sockets, const Mapped &server, int timeoutMs);

} // namespace vorlane::stun
