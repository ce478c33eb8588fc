#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <functional>

class QObject;
class QUrl;

// Where a link preview may connect. A reply's link names any host; before a byte is fetched the host must
// not be local by its name or literal address, and every address it resolves to must be a public one.
// The download then connects to the address that was checked, so a second lookup cannot move it.
class MediaLinkGuard {
public:
    using Resolved = std::function<void(const QHostAddress &address)>;

    // False for loopback, private-use, shared (100.64.0.0/10), link-local, unique-local, site-local,
    // unspecified, "this network", broadcast and multicast addresses; IPv4-mapped IPv6 addresses are
    // judged by their IPv4 address.
    [[nodiscard]] static bool isPublicAddress(const QHostAddress &address);
    // False for a link that is not https or carries user information, for "localhost", names below
    // "localhost" or ending in ".local", and literal addresses that are not public.
    [[nodiscard]] static bool literalAllowed(const QUrl &url);
    // Looks the host up (through `fixed`, the configured name-to-address map, when it names the host) and
    // calls `done` in `context`'s thread with the first address when every address is public, or with a
    // null address when the name does not resolve or any of its addresses is refused.
    static void resolve(const QString &host, const QHash<QString, QString> &fixed, QObject *context, Resolved done);
};
