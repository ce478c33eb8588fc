/*
 * Keeps small secrets as one sealed file per key, with the file name and the sealing entropy both
 * derived from the key. Reading, writing and removing share one process-wide state and hold its
 * mutex from start to end, so they run one after another. An absolute storage folder has to be set
 * first; without it these operations return Failure. Writing seals the data before it replaces the
 * file, and reading checks the file before it opens the seal.
 */
#include "service/ZarnithKeychain.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <memory>

#include "framework/file/Paths.hpp"
#include <desktop/DataProtection.hpp>
#include <desktop/OwnerOnlyFile.hpp>

namespace {
const QString kDescription = QStringLiteral("Zarnith private chat");

// The lock guards the other two members. `protection` is null exactly while `folder` is empty, so
// the operations test the folder and may then use the pointer.
struct KeychainState {
    QMutex lock;
    QString folder;
    std::unique_ptr<desktop::DataProtection> protection;
};

// Created on first use; the language makes this initialisation thread-safe and runs it once.
KeychainState &state() {
    static KeychainState keychain;
    return keychain;
}

// The length is counted in UTF-16 units, not in the UTF-8 bytes that are hashed.
bool isUsableKey(const QString &key) {
    return !key.isEmpty() && key.size() <= ZarnithKeychain::MaxKeyLength;
}

// Binds an item to its key and to the folder it lives in: it opens under no other key and in no other folder.
QByteArray entropy(const QString &folder, const QString &key) {
    // The line break keeps folder and key apart: without it folder "c:/a" with key "bc" and folder
    // "c:/ab" with key "c" would hash alike. The folder is lower-cased, so "C:/Data" and "c:/data"
    // open the same items, while the key stays case-sensitive. A change to this formula makes the
    // items already stored impossible to open.
    return QCryptographicHash::hash((QDir::cleanPath(folder).toLower() + QLatin1Char('\n') + key).toUtf8(),
                                    QCryptographicHash::Sha256);
}

void warn(const char *operation, const QString &reason) {
    qWarning().noquote() << QStringLiteral("[ZarnithKeychain]: %1 failed: %2").arg(QLatin1String(operation), reason);
}

// Neither a file nor a link is there (a dangling link counts as there).
bool isAbsent(const QFileInfo &info) {
    return !info.exists() && !info.isSymLink();
}
} // namespace

void ZarnithKeychain::setStorageFolder(const QString &path) {
    const QString configFolder = Paths::getConfigDirPath(false);
    KeychainState &keychain = state();
    QMutexLocker lock(&keychain.lock);
    // Cleaned once here, so the file paths and the entropy are built from the same spelling of the
    // folder.
    keychain.folder = QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
    keychain.protection =
        keychain.folder.isEmpty() ? nullptr : std::make_unique<desktop::DataProtection>(keychain.folder, configFolder);
    // Writes cut short by a crash leave their temporary files; the items themselves were replaced whole or not at all.
    if (!keychain.folder.isEmpty())
        desktop::OwnerOnlyFile::removeLeftovers(keychain.folder);
}

QString ZarnithKeychain::storageFolder() {
    KeychainState &keychain = state();
    QMutexLocker lock(&keychain.lock);
    return keychain.folder;
}

// The hash gives a name of 64 hex digits plus the suffix, 70 characters for a key of whatever
// length, and no character of the key can act as a path separator.
QString ZarnithKeychain::itemFileName(const QString &key) {
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".dpapi");
}

// Bundles the three file-based operations as replaceable functions, so a caller holding a Backend
// can be given others.
ZarnithKeychain::Backend ZarnithKeychain::defaultBackend() {
    return {&ZarnithKeychain::defaultRead, &ZarnithKeychain::defaultWrite, &ZarnithKeychain::defaultRemove};
}

ZarnithKeychain::ReadResult ZarnithKeychain::defaultRead(const QString &key) {
    KeychainState &keychain = state();
    QMutexLocker lock(&keychain.lock);
    if (keychain.folder.isEmpty() || !isUsableKey(key))
        return {Failure, {}};
    const QString path = QDir(keychain.folder).filePath(itemFileName(key));
    const QFileInfo info(path);
    // Tested before the other checks so that a missing item is told apart from one that cannot be
    // read.
    if (isAbsent(info))
        return {ItemNotFound, {}};
    // The size is tested before the content is loaded, and again on the bytes read, because the
    // file may change in between.
    if (info.isSymLink() || info.size() > MaxItemFileSize) {
        warn("read", QStringLiteral("the item file is a link or too long"));
        return {Failure, {}};
    }
    const desktop::OwnerOnlyFile::ReadResult file = desktop::OwnerOnlyFile::read(path);
    // The file can also vanish after the first test; that counts as not found, too.
    if (file.missing)
        return {ItemNotFound, {}};
    if (!file.ok() || file.data.size() > MaxItemFileSize) {
        warn("read", file.ok() ? QStringLiteral("the item file is too long") : file.error);
        return {Failure, {}};
    }
    desktop::DataProtection::Result opened = keychain.protection->unprotect(file.data, entropy(keychain.folder, key));
    if (!opened.ok()) {
        warn("read", opened.error);
        return {Failure, {}};
    }
    return {Success, std::move(opened.data)};
}

qint32 ZarnithKeychain::defaultWrite(const QString &key, const QByteArray &data) {
    KeychainState &keychain = state();
    QMutexLocker lock(&keychain.lock);
    // Data of exactly 16 MiB is accepted. MaxItemFileSize allows 16 KiB more, because the sealed
    // form is longer than the plaintext.
    if (keychain.folder.isEmpty() || !isUsableKey(key) || data.size() > MaxDataSize)
        return Failure;
    // Created with its parents, a link refused, narrowed to this user alone.
    const QString folderError = desktop::OwnerOnlyFile::ensureFolder(keychain.folder);
    if (!folderError.isEmpty()) {
        warn("write", folderError);
        return Failure;
    }
    // Sealing comes before the write, so a failure here leaves the stored item untouched. The
    // entropy must match the one defaultRead computes.
    const desktop::DataProtection::Result sealed =
        keychain.protection->protect(data, entropy(keychain.folder, key), kDescription);
    if (!sealed.ok()) {
        warn("write", sealed.error);
        return Failure;
    }
    // Replaced atomically: a failed write leaves the earlier item as it was.
    const QString error = desktop::OwnerOnlyFile::write(QDir(keychain.folder).filePath(itemFileName(key)), sealed.data);
    if (!error.isEmpty()) {
        warn("write", error);
        return Failure;
    }
    return Success;
}

qint32 ZarnithKeychain::defaultRemove(const QString &key) {
    KeychainState &keychain = state();
    QMutexLocker lock(&keychain.lock);
    if (keychain.folder.isEmpty() || !isUsableKey(key))
        return Failure;
    const QString path = QDir(keychain.folder).filePath(itemFileName(key));
    // Removing a missing item counts as success, so a removal can be repeated. A dangling link is
    // not absent and goes on to the deletion.
    if (isAbsent(QFileInfo(path)))
        return Success;
    if (!QFile::remove(path)) {
        warn("remove", QStringLiteral("the item file cannot be deleted"));
        return Failure;
    }
    return Success;
}
