#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QWindow;

// Key presses into a window of the test's choice, as the window system delivers them (shortcuts
// included). The QML singleton KeyTest (module "SettingsTest").
class KeyTestHelper : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyTest)
    QML_SINGLETON
public:
    static KeyTestHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Presses and releases the key with the modifiers in the window; false without a window.
    Q_INVOKABLE bool click(QObject *window, int key, int modifiers);
    // The application's main window.
    Q_INVOKABLE QObject *mainWindow() const;

private:
    using QObject::QObject;
};
