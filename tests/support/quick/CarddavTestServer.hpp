#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQmlEngine;
class RadicaleServer;

// For the Qt Quick tests that run under the application object: radicale serving one address book over https with
// its htpasswd user, started on first use, and trusted by the application's library core. The QML singleton
// CarddavTestServer (module "SettingsTest").
class CarddavTestServer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CarddavTestServer)
    QML_SINGLETON
    Q_PROPERTY(QString bookUrl READ getBookUrl CONSTANT)
    Q_PROPERTY(QString user READ getUser CONSTANT)
    Q_PROPERTY(QString password READ getPassword CONSTANT)
    Q_PROPERTY(QString realm READ getRealm CONSTANT)
    Q_PROPERTY(QString error READ getError CONSTANT)
public:
    static CarddavTestServer *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~CarddavTestServer() override;

    [[nodiscard]] QString getBookUrl() const;
    [[nodiscard]] QString getUser() const;
    [[nodiscard]] QString getPassword() const;
    [[nodiscard]] QString getRealm() const;
    [[nodiscard]] QString getError() const { return m_error; }

    // Trusts the server's CA in the application's library core; false before the core exists.
    Q_INVOKABLE bool trustServer() const;
    // The display name of the application's address book for new contacts, empty without one.
    Q_INVOKABLE [[nodiscard]] QString newFriendsStore() const;

private:
    CarddavTestServer();

    std::unique_ptr<RadicaleServer> m_server;
    QString m_error;
};
