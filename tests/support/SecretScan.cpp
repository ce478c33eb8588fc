/*
 * Walks a folder tree and looks for each secret in the raw bytes of each file it can open.
 */
#include "support/SecretScan.hpp"

#include <QDirIterator>
#include <QFile>

QStringList SecretScan::findings(const QString &root, const QList<QByteArray> &secrets, int *read) {
    QStringList found;
    int count = 0;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Unreadable files are skipped and not counted, so a test can tell from the count whether
        // anything was searched at all.
        ++count;
        const QByteArray bytes = file.readAll();
        for (const QByteArray &secret : secrets)
            if (bytes.contains(secret))
                found.append(file.fileName() + QStringLiteral(" holds ") + QString::fromUtf8(secret));
    }
    if (read)
        *read = count;
    return found;
}
