#include "DataProtection.hpp"

#include "OwnerOnlyFile.hpp"
#include "SecretService.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QMutexLocker>
#include <QtEndian>

#include <sodium.h>

#include <cstring>

namespace desktop {

namespace {

constexpr char kMagic[] = "TVP1";
constexpr qsizetype kMagicSize = 4;
constexpr qsizetype kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr const char *kSecretsService = "org.freedesktop.secrets";

// True only while the service name has an owner on the session bus. Without a bus the answer is
// false, which sends loadKey to the key file.
bool secretServiceAnswers() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QLatin1String(kSecretsService)).value();
}

// The header before the nonce: magic, description length, description. It is authenticated with the entropy.
QByteArray header(const QString &description) {
    const QByteArray text = description.toUtf8();
    QByteArray result(kMagic, kMagicSize);
    char length[4];
    // The length counts UTF-8 bytes, not characters: a description "é" is stored as 00 00 00 02.
    qToBigEndian<quint32>(quint32(text.size()), length);
    result.append(length, 4);
    result.append(text);
    return result;
}

} // namespace

// The cleaned data folder is the attribute the key is looked up by, so "/a/b/" and "/a/x/../b"
// must both become "/a/b". Symbolic links are not resolved: a folder reached by two names counts
// as two.
DataProtection::DataProtection(const QString &dataFolder, const QString &configFolder)
    : m_dataFolder(QDir::cleanPath(QDir(dataFolder).absolutePath()))
    , m_configFolder(QDir::cleanPath(QDir(configFolder).absolutePath())) {}

DataProtection::~DataProtection() {
    // sodium_free overwrites the memory before releasing it.
    if (m_key)
        sodium_free(m_key);
}

DataProtection::KeyStore DataProtection::keyStore() const {
    QMutexLocker lock(&m_mutex);
    return m_store;
}

QString DataProtection::keyFilePath() const {
    return m_configFolder + QStringLiteral("/keys/data-protection.key");
}

// The caller holds m_mutex and passes a non-null error. After the first success this returns at
// once, so the store is chosen once per object.
bool DataProtection::loadKey(QString *error) {
    if (m_key)
        return true;
    // sodium_init returns 1 when the library is already running, so only a negative value is a
    // failure.
    if (sodium_init() < 0) {
        *error = QStringLiteral("The cryptography library cannot start");
        return false;
    }
    m_key = static_cast<unsigned char *>(sodium_malloc(kKeySize));
    if (!m_key) {
        *error = QStringLiteral("No memory for the protection key");
        return false;
    }
    // When a Secret Service answers, its failure is final: a key file would be another key.
    const bool loaded = secretServiceAnswers() ? loadFromSecretService(error) : loadFromKeyFile(error);
    // A loader may have put random or partly decoded bytes into m_key before it failed. Dropping
    // them keeps the rule that a non-null m_key is a usable key.
    if (!loaded) {
        sodium_free(m_key);
        m_key = nullptr;
    }
    return loaded;
}

bool DataProtection::loadFromSecretService(QString *error) {
    std::string failure;
    const SecretServiceCalls *service = secretServiceCalls(&failure);
    if (!service) {
        *error = QStringLiteral("The Secret Service cannot be reached: ") + QString::fromStdString(failure);
        return false;
    }
    const QByteArray folder = m_dataFolder.toUtf8();
    // The stored key is decoded straight into the locked key memory; the service's copy is wiped after.
    struct Found {
        unsigned char *key;
        bool kept = false;
        bool valid = false;
    } found{m_key};
    const auto take = [](const char *value, void *context) {
        auto *into = static_cast<Found *>(context);
        if (!value)
            return;
        into->kept = true;
        size_t length = 0;
        into->valid = sodium_base642bin(into->key, kKeySize, value, strlen(value), nullptr, &length, nullptr,
                                        sodium_base64_VARIANT_ORIGINAL) == 0 &&
                      length == size_t(kKeySize);
    };
    if (!service->lookup(folder.constData(), take, &found, &failure)) {
        *error =
            QStringLiteral("The Secret Service did not give the protection key: ") + QString::fromStdString(failure);
        return false;
    }
    if (found.kept) {
        if (!found.valid) {
            *error = QStringLiteral("The protection key in the Secret Service is damaged");
            return false;
        }
        m_store = KeyStore::SecretService;
        return true;
    }
    randombytes_buf(m_key, kKeySize);
    const size_t encodedSize = sodium_base64_ENCODED_LEN(kKeySize, sodium_base64_VARIANT_ORIGINAL);
    char *encoded = static_cast<char *>(sodium_malloc(encodedSize));
    if (!encoded) {
        *error = QStringLiteral("No memory for the protection key");
        return false;
    }
    sodium_bin2base64(encoded, encodedSize, m_key, kKeySize, sodium_base64_VARIANT_ORIGINAL);
    const QByteArray label = "Tolvar data protection key (" + folder + ")";
    const bool kept = service->store(folder.constData(), label.constData(), encoded, &failure);
    sodium_free(encoded);
    if (!kept) {
        *error =
            QStringLiteral("The Secret Service did not keep the protection key: ") + QString::fromStdString(failure);
        return false;
    }
    m_store = KeyStore::SecretService;
    return true;
}

bool DataProtection::loadFromKeyFile(QString *error) {
    const QString path = keyFilePath();
    // The second round serves one case: the file was missing at the read, but another process
    // created it before this one could. Both processes then end up with the same key.
    for (int attempt = 0; attempt < 2; ++attempt) {
        OwnerOnlyFile::ReadResult existing = OwnerOnlyFile::read(path);
        if (existing.ok()) {
            const bool valid = existing.data.size() == kKeySize;
            if (valid)
                memcpy(m_key, existing.data.constData(), kKeySize);
            // The copy read from the file is wiped whether or not its size was right.
            sodium_memzero(existing.data.data(), size_t(existing.data.size()));
            if (!valid) {
                *error = QStringLiteral("The protection key file %1 is damaged").arg(path);
                return false;
            }
            m_store = KeyStore::KeyFile;
            return true;
        }
        // Only an absent file leads on to a new key; one that is refused or unreadable ends the
        // load with its own error.
        if (!existing.missing) {
            *error = existing.error;
            return false;
        }
        randombytes_buf(m_key, kKeySize);
        QByteArray fresh(reinterpret_cast<const char *>(m_key), kKeySize);
        bool exists = false;
        const QString created = OwnerOnlyFile::create(path, fresh, &exists);
        sodium_memzero(fresh.data(), size_t(fresh.size()));
        if (created.isEmpty()) {
            m_store = KeyStore::KeyFile;
            return true;
        }
        if (!exists) {
            *error = created;
            return false;
        }
        // Another process made the key first: read it.
    }
    *error = QStringLiteral("The protection key file %1 cannot be read").arg(path);
    return false;
}

// Builds header, nonce, ciphertext and tag in a single buffer. With the description "abc" and 10
// bytes of data that is 11 + 24 + 10 + 16 = 61 bytes. Empty data is allowed and still gets a tag.
DataProtection::Result DataProtection::protect(const QByteArray &data, const QByteArray &entropy,
                                               const QString &description) {
    Result result;
    QMutexLocker lock(&m_mutex);
    if (!loadKey(&result.error))
        return result;
    QByteArray blob = header(description);
    const qsizetype headerSize = blob.size();
    blob.resize(headerSize + kNonceSize + data.size() + kTagSize);
    auto *nonce = reinterpret_cast<unsigned char *>(blob.data() + headerSize);
    randombytes_buf(nonce, kNonceSize);
    // The header's length field fixes where the description ends, so bytes cannot move between
    // description and entropy without failing the tag.
    const QByteArray associated = blob.left(headerSize) + entropy;
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceSize, &cipherLength, reinterpret_cast<const unsigned char *>(data.constData()),
        quint64(data.size()), reinterpret_cast<const unsigned char *>(associated.constData()),
        quint64(associated.size()), nullptr, nonce, m_key);
    blob.resize(headerSize + kNonceSize + qsizetype(cipherLength));
    result.data = blob;
    return result;
}

// Checks the layout before touching the key, then decrypts. For the 61-byte example in protect,
// the header takes 11 bytes, cipherSize is 61 - 11 - 24 = 26, and the plaintext is 26 - 16 = 10
// bytes.
DataProtection::Result DataProtection::unprotect(const QByteArray &blob, const QByteArray &entropy) {
    Result result;
    if (blob.size() < kMagicSize + 4 || !blob.startsWith(QByteArray(kMagic, kMagicSize))) {
        result.error = QStringLiteral("Not protected data");
        return result;
    }
    const quint32 descriptionSize = qFromBigEndian<quint32>(blob.constData() + kMagicSize);
    const qsizetype headerSize = kMagicSize + 4 + qsizetype(descriptionSize);
    // The length field is not yet authenticated here, so it is held against the real size before
    // any offset built from it is used.
    if (descriptionSize > quint32(blob.size()) || blob.size() < headerSize + kNonceSize + kTagSize) {
        result.error = QStringLiteral("The protected data is damaged");
        return result;
    }
    QMutexLocker lock(&m_mutex);
    if (!loadKey(&result.error))
        return result;
    const auto *nonce = reinterpret_cast<const unsigned char *>(blob.constData() + headerSize);
    const qsizetype cipherSize = blob.size() - headerSize - kNonceSize;
    const QByteArray associated = blob.left(headerSize) + entropy;
    QByteArray plain(cipherSize - kTagSize, Qt::Uninitialized);
    unsigned long long plainLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &plainLength,
                                                   nullptr, nonce + kNonceSize, quint64(cipherSize),
                                                   reinterpret_cast<const unsigned char *>(associated.constData()),
                                                   quint64(associated.size()), nonce, m_key) != 0) {
        result.error = QStringLiteral("The protected data cannot be opened: damaged, or protected with another key "
                                      "or entropy");
        return result;
    }
    plain.resize(qsizetype(plainLength));
    result.data = plain;
    // The description is returned only after decryption succeeded, because the tag covers it too.
    result.description = QString::fromUtf8(blob.mid(kMagicSize + 4, descriptionSize));
    return result;
}

void DataProtection::wipe(QByteArray &bytes) {
    // The test must come before data(): on a shared buffer data() would make a private copy, and
    // only that copy would be zeroed.
    if (!bytes.isEmpty() && bytes.isDetached())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

} // namespace desktop
