#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QTcpSocket;

// The application side of the main window's tests: the business service the window's engine uses, a restart of the
// application's core whose remote provisioning is served by a local HTTP server that holds its answer, so that the core
// stays in its configuring state until the test releases it. The QML singleton MainWindowTest (module "SettingsTest").
class MainWindowTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainWindowTest)
    QML_SINGLETON
    Q_PROPERTY(int heldRequests READ getHeldRequests NOTIFY heldRequestsChanged)
public:
    static MainWindowTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Points the core's provisioning at the holding server and restarts the core; false without a server.
    Q_INVOKABLE bool restartWithHeldProvisioning();
    // Answers every held request with an empty configuration document.
    Q_INVOKABLE void releaseProvisioning();
    // Restarts the core without provisioning.
    Q_INVOKABLE void restartCore();
    // The business service singleton of the engine that made `item` (each engine has its own).
    Q_INVOKABLE QObject *serviceOf(QObject *item) const;

    [[nodiscard]] int getHeldRequests() const { return int(m_held.size()); }

signals:
    void heldRequestsChanged();

private:
    explicit MainWindowTestBackend(QObject *parent = nullptr);
    void accept();

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_held;
};
