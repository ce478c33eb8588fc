#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;

// The application side of the window base's Qt Quick tests: questions of the application logic, the objects a
// window created by name, and a numbered peer on the test domain. The QML singleton WindowTest (module
// "SettingsTest").
class WindowTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowTest)
    QML_SINGLETON
public:
    static WindowTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The user name of a peer reached as a phone number.
    Q_INVOKABLE static QString numberPeer();
    // The application object asks, on the main window, whether to load a configuration from the address.
    Q_INVOKABLE static void askRemoteProvisioning(const QString &address);
    // A request object as the application logic makes them; it lives as long as this backend.
    Q_INVOKABLE QObject *request(const QString &message, const QString &details);
    // The answers a request object gave so far, oldest first (a spy of the test engine cannot follow an object of
    // the application's engine).
    Q_INVOKABLE void watchAnswers(QObject *request);
    Q_INVOKABLE QVariantList answers() const { return m_answers; }
    // The objects below `root` (a window) with the object name, in creation order.
    Q_INVOKABLE static QVariantList children(QObject *root, const QString &objectName);
    // The class names of the timers and animations below `root` that run.
    Q_INVOKABLE static QStringList runningTimers(QObject *root);
    // The colour the window draws at (x, y) of its own pixels, from a frame rendered as the window renders.
    Q_INVOKABLE static QColor windowPixel(QQuickWindow *window, int x, int y);

private:
    WindowTestBackend();

    QVariantList m_answers;
};
