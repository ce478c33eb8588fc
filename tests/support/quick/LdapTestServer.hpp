#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQmlEngine;
class SlapdServer;

// For the Qt Quick tests that run under the application object: slapd with the people of tests/data/ldap, readable only
// after a simple bind as the reader, and what the application's library core holds of its directories. The core trusts
// the server's test CA; the application's settings object relays `ldapConfigChanged`. The QML singleton LdapTestServer
// (module "SettingsTest").
class LdapTestServer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LdapTestServer)
    QML_SINGLETON
    Q_PROPERTY(QString url READ getUrl CONSTANT)
    Q_PROPERTY(QString baseObject READ getBaseObject CONSTANT)
    Q_PROPERTY(QString readerDn READ getReaderDn CONSTANT)
    Q_PROPERTY(QString readerPassword READ getReaderPassword CONSTANT)
    Q_PROPERTY(QString error READ getError CONSTANT)
public:
    static LdapTestServer *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~LdapTestServer() override;

    [[nodiscard]] QString getUrl() const;
    [[nodiscard]] QString getBaseObject() const;
    [[nodiscard]] QString getReaderDn() const;
    [[nodiscard]] QString getReaderPassword() const;
    [[nodiscard]] QString getError() const { return m_error; }

    // Trusts the test CA in the application's library core; false before the core exists.
    Q_INVOKABLE bool trustServer() const;
    // The SIP domains of the directories the application's library core holds, in its order.
    Q_INVOKABLE QStringList directoryDomains() const;
    // Takes every directory out of the application's library core.
    Q_INVOKABLE void removeAllDirectories() const;

signals:
    // The application's settings announced a saved or removed directory.
    void ldapConfigChanged();

private:
    LdapTestServer();

    std::unique_ptr<SlapdServer> m_server;
    QString m_error;
};
