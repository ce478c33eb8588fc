/*
 * Registers the external resource file holding the emoji pictures, at most once per file and root.
 * ensureRegistered is the cheap entry point, calling registerFile only while the catalogue cannot
 * be found.
 */
#include "framework/provider/EmojiResource.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QResource>
#include <QSet>

bool EmojiResource::registerFile(const QString &path, const QString &mapRoot) {
    static QMutex mutex;
    static QSet<QString> registered;
    QString file = path;
    if (file.isEmpty()) {
        // Beside a built program; in the data folder of an installed one (bin/../share/tolvar).
        const QString folder = QCoreApplication::applicationDirPath();
        file = folder + u'/' + QLatin1String(FileName);
        if (const QString installed = folder + QStringLiteral("/../share/tolvar/") + QLatin1String(FileName);
            !QFileInfo::exists(file) && QFileInfo::exists(installed))
            file = installed;
    }
    // The same file may be mapped under several roots, so the root is part of the key.
    const QString key = file + u'\n' + mapRoot;
    // Held through the registration, so that two threads asking at once register only once.
    QMutexLocker lock(&mutex);
    if (registered.contains(key))
        return true;
    if (!QResource::registerResource(file, mapRoot)) {
        qWarning().noquote() << "[EmojiResource]: cannot register the emoji pictures" << file;
        return false;
    }
    registered.insert(key);
    return true;
}

bool EmojiResource::ensureRegistered() {
    static const QString catalogue = QStringLiteral(":/data/emoji/emoji.json");
    // The second check catches a file that registers but lacks the catalogue.
    return QFile::exists(catalogue) || (registerFile() && QFile::exists(catalogue));
}
