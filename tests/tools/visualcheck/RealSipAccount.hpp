#pragma once

class QString;

// The application's account on a real SIP server of a scenario (kamailio on 127.0.0.1).
namespace RealSipAccount {
// Points the application's core at the real network on 127.0.0.1, before the core starts; false when its
// configuration cannot be written.
bool useRealNetwork();
// Registers alice (password "secret") with the server and makes her the default account; false when she is not
// registered within `timeoutMs`.
bool registerAlice(const QString &serverUri, int timeoutMs);
} // namespace RealSipAccount
