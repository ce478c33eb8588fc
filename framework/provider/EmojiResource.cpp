#include "framework/provider/EmojiResource.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QResource>
#include <QSet>

bool EmojiResource::registerFile(const QString &path, const QString &mapRoot) {
    static QMutex mutex;
    static QSet<QString> registered;
    const QString file =
        path.isEmpty() ? QCoreApplication::applicationDirPath() + u'/' + QLatin1String(FileName) : path;
    const QString key = file + u'\n' + mapRoot;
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
