/*
 * Seals a byte array into one file and opens it again, checking sizes on the way. Saving protects,
 * writes and then wipes the plaintext; reading runs the reverse and gives empty data when a step
 * fails. The path and the settings key are computed apart from this, the key being derived from
 * the path.
 */
#include "service/SessionFile.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "framework/file/Paths.hpp"
#include <desktop/DataProtection.hpp>
#include <desktop/OwnerOnlyFile.hpp>

namespace {
const QString kDescription = QStringLiteral("Tolvar desktop session");
// A file holding the largest session is longer than the session by the protection's own bytes.
constexpr qsizetype kMaxFileSize = kSessionFileMaxData + 16 * 1024;

// Sealing and opening both build their protection here, so they get the same two folders for the
// same path.
desktop::DataProtection protectionFor(const QString &path) {
    return desktop::DataProtection(QFileInfo(path).absolutePath(), Paths::getConfigDirPath(false));
}

void warn(const QString &text) {
    qWarning().noquote() << QStringLiteral("[SessionFile]: %1").arg(text);
}
} // namespace

bool saveProtectedFile(const QString &path, QByteArray data) {
    bool saved = false;
    if (!data.isEmpty() && data.size() <= kSessionFileMaxData) {
        const desktop::DataProtection::Result sealed = protectionFor(path).protect(data, {}, kDescription);
        const QString error = sealed.ok() ? desktop::OwnerOnlyFile::write(path, sealed.data) : sealed.error;
        saved = error.isEmpty();
        if (!saved)
            warn(QStringLiteral("The session was not saved: %1").arg(error));
    }
    // Stands outside the size test so that refused data is wiped as well.
    desktop::DataProtection::wipe(data);
    return saved;
}

QByteArray readProtectedFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() || info.size() > kMaxFileSize)
        return {};
    const desktop::OwnerOnlyFile::ReadResult file = desktop::OwnerOnlyFile::read(path);
    // The size is tested again because the file may have changed since it was looked up.
    if (!file.ok() || file.data.size() > kMaxFileSize) {
        warn(QStringLiteral("The saved session is not read: %1").arg(file.error));
        return {};
    }
    desktop::DataProtection::Result opened = protectionFor(path).unprotect(file.data);
    if (!opened.ok() || opened.data.size() > kSessionFileMaxData) {
        warn(QStringLiteral("The saved session does not open: %1").arg(opened.error));
        // Data over the limit has already been decrypted, so it is wiped before being dropped.
        desktop::DataProtection::wipe(opened.data);
        return {};
    }
    return std::move(opened.data);
}

QString sessionFilePath() {
    return QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("tolvar-session.dat"));
}

QString sessionRestoreKey() {
    // Lower case makes differently cased spellings of one path share a marker; another data folder
    // gets its own.
    const QString path = QFileInfo(sessionFilePath()).absoluteFilePath().toLower();
    return QStringLiteral("tolvar/session-restore-disabled/") +
           QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
}
