/*
 * Delays the report by a second, so that a side still held when its link is destroyed has time to
 * go; if the context goes first, nothing is logged.
 */
#include "framework/thread/SafeConnection.hpp"

#include <QDebug>
#include <QTimer>

void SafeConnectionReport::reportLockedLater(QObject *context, bool modelSide, const char *coreType,
                                             const char *modelType) {
    if (!context)
        return;
    const QString message = modelSide
                                ? QStringLiteral("[SafeConnection] Destroyed 1s ago but a Model is still in memory.")
                                : QStringLiteral("[SafeConnection] Destroyed 1s ago but a Core is still in memory.");
    // The type names are captured as bare pointers, so they must outlive the delay.
    QTimer::singleShot(1000, context, [message, coreType, modelType] {
        qCritical().noquote() << message << "Core:" << coreType << "Model:" << modelType;
    });
}
