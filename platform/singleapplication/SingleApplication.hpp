#pragma once

#include <QApplication>
#include <QByteArray>

class InstanceServer;
class QLockFile;

// One primary instance per identity; later instances are secondaries that can send bytes to it.
// The identity is a lock file beside a local socket in the user's private runtime folder, both named after a
// hash of the identity.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    enum Mode {
        User = 1 << 0,
        System = 1 << 1,
        SecondaryNotification = 1 << 2,
        ExcludeAppVersion = 1 << 3,
        ExcludeAppPath = 1 << 4,
    };
    Q_DECLARE_FLAGS(Options, Mode)

    enum SendMode { NonBlocking = 0, BlockUntilPrimaryExit = 1 };

    SingleApplication(int &argc, char *argv[], bool allowSecondary = false, Options options = Mode::User,
                      int timeout = 1000, const QString &userData = {});
    ~SingleApplication() override;

    [[nodiscard]] bool isPrimary() const;
    [[nodiscard]] bool isSecondary() const;
    [[nodiscard]] quint32 instanceId() const;
    [[nodiscard]] QString instanceKey() const;

    // The identity key and lock file of an application with these properties; an empty version,
    // organisation or user data is left out the same way the constructor leaves it out.
    struct Identity {
        QString applicationName, organizationName, organizationDomain, applicationVersion, applicationFilePath,
            userData;
    };
    [[nodiscard]] static QString keyFor(const Identity &identity, Options options);
    [[nodiscard]] static QString lockFilePathFor(const QString &key);
    // The instance socket, beside the lock in the user's private runtime folder, or, when that path is too long for
    // a socket, in a private folder of /tmp under a hash of that path.
    [[nodiscard]] static QString socketPathFor(const QString &key);

    // Sends bytes to the primary and waits for its acknowledgement; timeout -1 waits without limit
    // while the primary is reachable. False when the message was not delivered.
    bool sendMessage(const QByteArray &message, int timeout = 100, SendMode sendMode = NonBlocking);

signals:
    void instanceStarted();
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    void startServer();
    [[nodiscard]] static QString runtimeFolder();

    QString m_key;
    QLockFile *m_lock = nullptr;
    InstanceServer *m_server = nullptr;
    bool m_primary = false;
    quint32 m_instanceId = 0;
    int m_timeout = 1000;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SingleApplication::Options)
