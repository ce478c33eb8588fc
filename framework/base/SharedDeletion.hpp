#pragma once

#include <QCoreApplication>
#include <QObject>

// The deleter of QObjects held by shared pointers: deleteLater, so that an object goes on its own thread between
// events. Once the application object is being destroyed no posted deletion runs any more, and Qt discards the
// events still posted while it holds the lock of their list: a deletion posted from there (the last reference held
// by such an event) would wait on that lock for ever. The ending process keeps the object then.
inline void deleteSharedLater(QObject *object) {
    if (!QCoreApplication::closingDown())
        object->deleteLater();
}
