#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

// The process-wide store of small secrets: one protected file per key in one storage folder, each
// readable only by this user and only under its own key and folder. Every operation is synchronous and
// blocking, and holds the keychain lock for its whole run; callers run them off the UI thread.
class ZarnithKeychain {
public:
    // Statuses of the three operations.
    static constexpr qint32 Success = 0;
    static constexpr qint32 Failure = -1;
    // Read only: nothing is stored under the key.
    static constexpr qint32 ItemNotFound = -25300;
    // Write only: the item was written but the settings marker asked for was not saved.
    static constexpr qint32 MarkerNotSaved = -36;

    static constexpr qsizetype MaxKeyLength = 1024;
    static constexpr qsizetype MaxDataSize = 16 * 1024 * 1024;
    static constexpr qsizetype MaxItemFileSize = MaxDataSize + 16 * 1024;

    struct ReadResult {
        qint32 status = Failure;
        // The plaintext of a successful read; empty otherwise.
        QByteArray data;
    };

    struct Backend {
        std::function<ReadResult(const QString &key)> read;
        std::function<qint32(const QString &key, const QByteArray &data)> write;
        std::function<qint32(const QString &key)> remove;
    };

    // Only an absolute path is taken; a relative one leaves the folder unset, so every later operation fails.
    static void setStorageFolder(const QString &path);
    [[nodiscard]] static QString storageFolder();
    // The item file of a key: the SHA-256 of its UTF-8 bytes in lower-case hex, then ".dpapi".
    [[nodiscard]] static QString itemFileName(const QString &key);

    [[nodiscard]] static Backend defaultBackend();
    [[nodiscard]] static ReadResult defaultRead(const QString &key);
    [[nodiscard]] static qint32 defaultWrite(const QString &key, const QByteArray &data);
    [[nodiscard]] static qint32 defaultRemove(const QString &key);
};
