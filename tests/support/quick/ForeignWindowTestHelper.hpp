#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQuickItem;
class QQuickWindow;

// A window of an engine of its own, as the application's windows are to the engine of the tests: a text field that
// has the focus in it. The QML singleton ForeignWindow (module "SettingsTest").
class ForeignWindowTestHelper : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ForeignWindow)
    QML_SINGLETON
public:
    static ForeignWindowTestHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~ForeignWindowTestHelper() override;

    // Shows the window and asks for its activation, as the application does with its windows, until it is the focus
    // window; the window, or null when it did not become the focus window within `timeoutMs`.
    Q_INVOKABLE QObject *showActive(int timeoutMs);
    Q_INVOKABLE void hide();
    // The text typed into the window's field; clear() empties it.
    Q_INVOKABLE QString text() const;
    Q_INVOKABLE void clear();

private:
    ForeignWindowTestHelper();

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_field = nullptr;
};
