#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

namespace desktop {

// Protects small secrets for the current user: authenticated encryption (XChaCha20-Poly1305, a random
// nonce per blob) under a 32-byte per-user key made on first use. The optional entropy is bound to the
// blob as associated data: unprotecting needs the same entropy. A failure is always reported, never
// answered with the data in clear.
//
// The key lives in the Secret Service when one answers on the session bus (one item per data folder),
// otherwise in an owner-only key file under the configuration folder. The key file is weaker than
// protection bound to the user's login: anyone who can read the user's files can read the key.
// Safe to use from several threads.
class DataProtection {
public:
    enum class KeyStore { None, SecretService, KeyFile };

    struct Result {
        QByteArray data;
        // The description given when the data was protected (unprotect only).
        QString description;
        // Empty on success.
        QString error;
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    DataProtection(const QString &dataFolder, const QString &configFolder);
    ~DataProtection();
    DataProtection(const DataProtection &) = delete;
    DataProtection &operator=(const DataProtection &) = delete;

    [[nodiscard]] Result protect(const QByteArray &data, const QByteArray &entropy = {},
                                 const QString &description = {});
    [[nodiscard]] Result unprotect(const QByteArray &blob, const QByteArray &entropy = {});

    // Overwrites a plaintext buffer with zeros and empties it. A buffer shared with another QByteArray
    // is only emptied: zeroing it would change the other holder's bytes.
    static void wipe(QByteArray &bytes);

    // Where the key came from; None before first use or when it could not be had.
    [[nodiscard]] KeyStore keyStore() const;
    [[nodiscard]] QString keyFilePath() const;

private:
    bool loadKey(QString *error);
    bool loadFromSecretService(QString *error);
    bool loadFromKeyFile(QString *error);

    const QString m_dataFolder;
    const QString m_configFolder;
    mutable QMutex m_mutex;
    unsigned char *m_key = nullptr; // locked, zeroed memory from libsodium
    KeyStore m_store = KeyStore::None;
};

} // namespace desktop
