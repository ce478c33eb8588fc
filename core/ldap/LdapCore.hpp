#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/thread/SafeConnection.hpp"

class LdapModel;
namespace vorlane {
class RemoteContactDirectory;
} // namespace vorlane

// UI-thread settings of one LDAP directory. Every setting but `enabled` is written through: writing the property
// raises its set-signal, the model stores it, and the property changes when the model reports the value back.
// `enabled` reaches the library on save. The bind password is write-only: it reads empty, and an empty write
// keeps the stored one.
class LdapCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LdapCore)
    Q_PROPERTY(bool enabled READ getEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool saved READ getSaved WRITE setSaved NOTIFY savedChanged)
    Q_PROPERTY(QString serverUrl READ getServerUrl WRITE setServerUrl NOTIFY serverUrlChanged)
    Q_PROPERTY(QString bindDn READ getBindDn WRITE setBindDn NOTIFY bindDnChanged)
    Q_PROPERTY(QString password READ getPassword WRITE setPassword NOTIFY passwordChanged)
    // The library's enumeration values.
    Q_PROPERTY(int authMethod READ getAuthMethod WRITE setAuthMethod NOTIFY authMethodChanged)
    Q_PROPERTY(bool tls READ getTls WRITE setTls NOTIFY tlsChanged)
    Q_PROPERTY(int serverCertificatesVerificationMode READ getServerCertificatesVerificationMode WRITE
                   setServerCertificatesVerificationMode NOTIFY serverCertificatesVerificationModeChanged)
    Q_PROPERTY(QString baseObject READ getBaseObject WRITE setBaseObject NOTIFY baseObjectChanged)
    Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int limit READ getLimit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(int timeout READ getTimeout WRITE setTimeout NOTIFY timeoutChanged)
    Q_PROPERTY(int delay READ getDelay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(int minCharacters READ getMinCharacters WRITE setMinCharacters NOTIFY minCharactersChanged)
    Q_PROPERTY(QString nameAttribute READ getNameAttribute WRITE setNameAttribute NOTIFY nameAttributeChanged)
    Q_PROPERTY(QString sipAttribute READ getSipAttribute WRITE setSipAttribute NOTIFY sipAttributeChanged)
    Q_PROPERTY(QString sipDomain READ getSipDomain WRITE setSipDomain NOTIFY sipDomainChanged)
    Q_PROPERTY(bool debug READ getDebug WRITE setDebug NOTIFY debugChanged)

public:
    // On the library thread: the settings of a directory the core holds (a new one for an empty pointer),
    // joined to its model and moved to the UI thread.
    [[nodiscard]] static QSharedPointer<LdapCore>
    create(const std::shared_ptr<vorlane::RemoteContactDirectory> &directory);
    explicit LdapCore(const std::shared_ptr<vorlane::RemoteContactDirectory> &directory);
    ~LdapCore() override;
    void setSelf(const QSharedPointer<LdapCore> &me);

    [[nodiscard]] bool getEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool getSaved() const { return m_saved; }
    void setSaved(bool saved);
    [[nodiscard]] QString getServerUrl() const { return m_serverUrl; }
    [[nodiscard]] QString getBindDn() const { return m_bindDn; }
    [[nodiscard]] QString getPassword() const { return QString(); }
    [[nodiscard]] int getAuthMethod() const { return m_authMethod; }
    [[nodiscard]] bool getTls() const { return m_tls; }
    [[nodiscard]] int getServerCertificatesVerificationMode() const { return m_serverCertificatesVerificationMode; }
    [[nodiscard]] QString getBaseObject() const { return m_baseObject; }
    [[nodiscard]] QString getFilter() const { return m_filter; }
    [[nodiscard]] int getLimit() const { return m_limit; }
    [[nodiscard]] int getTimeout() const { return m_timeout; }
    [[nodiscard]] int getDelay() const { return m_delay; }
    [[nodiscard]] int getMinCharacters() const { return m_minCharacters; }
    [[nodiscard]] QString getNameAttribute() const { return m_nameAttribute; }
    [[nodiscard]] QString getSipAttribute() const { return m_sipAttribute; }
    [[nodiscard]] QString getSipDomain() const { return m_sipDomain; }
    [[nodiscard]] bool getDebug() const { return m_debug; }

    // Takes the directory out of the library core; lists keep the row until they reload.
    Q_INVOKABLE void remove();
    // Writes `enabled` and puts the directory, rebuilt, into the library core.
    Q_INVOKABLE void save();
    // Takes `enabled` back from the model: every other setting is already there.
    Q_INVOKABLE void undo();
    // A server URL and a search base are required.
    [[nodiscard]] Q_INVOKABLE bool isValid() const;

signals:
    void setServerUrl(QString data);
    void serverUrlChanged();
    void setBindDn(QString data);
    void bindDnChanged();
    void setPassword(QString data);
    void passwordChanged();
    void setAuthMethod(int data);
    void authMethodChanged();
    void setTls(bool data);
    void tlsChanged();
    void setServerCertificatesVerificationMode(int data);
    void serverCertificatesVerificationModeChanged();
    void setBaseObject(QString data);
    void baseObjectChanged();
    void setFilter(QString data);
    void filterChanged();
    void setLimit(int data);
    void limitChanged();
    void setTimeout(int data);
    void timeoutChanged();
    void setDelay(int data);
    void delayChanged();
    void setMinCharacters(int data);
    void minCharactersChanged();
    void setNameAttribute(QString data);
    void nameAttributeChanged();
    void setSipAttribute(QString data);
    void sipAttributeChanged();
    void setSipDomain(QString data);
    void sipDomainChanged();
    void setDebug(bool data);
    void debugChanged();
    void enabledChanged();
    void savedChanged();

private:
    void writeIntoModel(bool enabled);
    void writeFromModel();

    bool m_enabled = true;
    bool m_saved = false;
    QString m_serverUrl, m_bindDn, m_baseObject, m_filter, m_nameAttribute, m_sipAttribute, m_sipDomain;
    int m_authMethod = 0;
    bool m_tls = true;
    int m_serverCertificatesVerificationMode = 0;
    int m_limit = 0, m_timeout = 0, m_delay = 0, m_minCharacters = 0;
    bool m_debug = false;
    std::shared_ptr<LdapModel> m_ldapModel;
    QSharedPointer<SafeConnection<LdapCore, LdapModel>> m_ldapModelConnection;
};
