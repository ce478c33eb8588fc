#include "framework/qml/AccessibilityHelper.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>

#include "framework/utils/Utils.hpp"

AccessibilityHelper *AccessibilityHelper::create(QQmlEngine *engine, QJSEngine *) {
    return new AccessibilityHelper(engine);
}

void AccessibilityHelper::announceMessage(const QString &message, QObject *context, bool assertive) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(application,
                                  [message, item = QPointer<QObject>(context), hadContext = bool(context), assertive] {
                                      // An item gone in the meantime takes its announcement with it.
                                      if (!hadContext || item)
                                          announceMessage(message, item, assertive);
                                  });
        return;
    }
    if (!context)
        context = Utils::getMainWindow();
    if (!context)
        return;
    qInfo().noquote() << staticLogFormat().arg(
        QStringLiteral("announce (%1): %2")
            .arg(assertive ? QStringLiteral("assertive") : QStringLiteral("polite"), message));
}
