#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QWindow;

// The window the typed keys of a Qt Quick test go to (QML singleton TypedKeys, module "SettingsTest"). Qt Quick Test
// sends them to the focus window, which a window of another engine (the application's main window once the core
// started, a notification, the calls window) takes when it shows or activates itself. Before each key the test case
// asks for its key window: the window the test activated through activate() while it stays shown, else the test
// case's own window. A window of the test's engine that has the activation keeps it.
class TypedKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static TypedKeys *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Activates `window` and waits until it is the focus window; a window of another engine then keeps the keys until
    // it hides or the test activates another. False once `timeoutMs` passed.
    Q_INVOKABLE bool activate(QObject *window, int timeoutMs);
    // Gives the activation back to the key window of `testCase` (an item in the test's window) when a window of
    // another engine took it; false when the key window did not become active within `timeoutMs`.
    Q_INVOKABLE bool prepare(QQuickItem *testCase, int timeoutMs);

private:
    explicit TypedKeys(QQmlEngine *engine);

    bool ofTheTest(QWindow *window) const;
    static void choose(QWindow *window);
    static bool activateAndWait(QWindow *window, int timeoutMs);

    QQmlEngine *m_engine;
    // Shared by every engine of the run: the test activated it on purpose.
    static QPointer<QWindow> s_chosen;
    static QMetaObject::Connection s_chosenHides;
};
