#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "service/ChannelContext.hpp"

class QObject;

// The live chat's road to the portal: the signed-in scope with its portal, device and data folder, the
// transport of the business service's context, and the capabilities the portal accepted in its handshake.
// A reply of an earlier context or from before a lock never reaches its caller.
class LiveChatChannel {
public:
    // While this environment variable is set, every post is refused before it reaches the portal.
    static constexpr auto kReadOnlyVariable = "TOLVAR_LIVECHAT_VALIDATE_READ_ONLY";

    struct Links {
        // The handshake failed with this status (503 for capabilities of another kind or version).
        std::function<void(int status)> failed;
        // The capabilities were accepted: the channel is ready.
        std::function<void()> accepted;
    };

    // Replies are bound to `owner` and dropped once it is gone.
    LiveChatChannel(QObject *owner, Links links);

    // The same scope only replaces the transport and returns false; another scope forgets the capabilities
    // and every reply under way, and returns true.
    bool setContext(const QString &scope, const QUrl &portal, const QString &deviceId, const QString &dataFolder,
                    ChannelTransport transport);
    // 401 at once without scope or transport, 405 at once for a post in read-only validation.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);
    // Ready, not locked, and the accepted capabilities list the operation under "operations".
    [[nodiscard]] bool permits(const QString &operation) const;
    // Asks for the capabilities unless signed out or already asking.
    void discover();
    // Access was refused: not ready until the next handshake, and every reply under way is dropped.
    void lock();

    [[nodiscard]] const QString &scope() const { return m_context.scope(); }
    [[nodiscard]] QUrl portal() const { return m_portal; }
    [[nodiscard]] QString deviceId() const { return m_deviceId; }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }
    // The scope's own folder below the data folder; empty while signed out.
    [[nodiscard]] QString scopeFolder() const;
    // A scope with a transport.
    [[nodiscard]] bool isConnected() const { return m_context.isReady(); }
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] bool isLocked() const { return m_locked; }
    // Changes with every context and lock; a reply of an older one is dropped.
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] static bool isReadOnly() { return qEnvironmentVariableIsSet(kReadOnlyVariable); }

private:
    void discoverReply(int status, const QJsonObject &reply);

    QObject *m_owner;
    Links m_links;
    ChannelContext m_context;
    QUrl m_portal;
    QString m_deviceId;
    QString m_dataFolder;
    QJsonObject m_capabilities;
    int m_generation = 0;
    bool m_ready = false;
    bool m_locked = false;
    bool m_discovering = false;
};
