#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/LdapParams.hpp>

namespace vorlane {
class RemoteContactDirectory;
} // namespace vorlane

// Library-thread side of one LDAP directory: reads and writes its settings in the library directory and its
// parameters, puts it into the library core on save (rebuilt from its parameters) and takes it out on remove.
// The bind password is write-only: no getter, and its change signal carries no value.
class LdapModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LdapModel)
public:
    // An empty pointer makes a new directory, in the core only after its first save.
    explicit LdapModel(const std::shared_ptr<vorlane::RemoteContactDirectory> &directory);
    ~LdapModel() override;

    [[nodiscard]] std::shared_ptr<vorlane::RemoteContactDirectory> getDirectory() const { return m_directory; }
    // Whether the library core holds this model's directory.
    [[nodiscard]] bool isInCore() const;

    [[nodiscard]] bool getEnabled() const;
    [[nodiscard]] QString getServerUrl() const;
    [[nodiscard]] QString getBindDn() const;
    [[nodiscard]] vorlane::Ldap::AuthMethod getAuthMethod() const;
    [[nodiscard]] bool getTls() const;
    [[nodiscard]] vorlane::Ldap::CertVerificationMode getServerCertificatesVerificationMode() const;
    [[nodiscard]] QString getBaseObject() const;
    [[nodiscard]] QString getFilter() const;
    [[nodiscard]] int getLimit() const;
    [[nodiscard]] int getTimeout() const;
    [[nodiscard]] int getDelay() const;
    [[nodiscard]] int getMinCharacters() const;
    [[nodiscard]] QString getNameAttribute() const;
    [[nodiscard]] QString getSipAttribute() const;
    [[nodiscard]] QString getSipDomain() const;
    [[nodiscard]] bool getDebug() const;

    void setEnabled(const bool &enabled);
    void setServerUrl(const QString &serverUrl);
    void setBindDn(const QString &bindDn);
    void setPassword(const QString &password);
    void setAuthMethod(const vorlane::Ldap::AuthMethod &authMethod);
    void setTls(const bool &tls);
    void setServerCertificatesVerificationMode(const vorlane::Ldap::CertVerificationMode &mode);
    void setBaseObject(const QString &baseObject);
    void setFilter(const QString &filter);
    void setLimit(const int &limit);
    void setTimeout(const int &timeout);
    void setDelay(const int &delay);
    void setMinCharacters(const int &minCharacters);
    void setNameAttribute(const QString &nameAttribute);
    void setSipAttribute(const QString &sipAttribute);
    void setSipDomain(const QString &sipDomain);
    // A directory the core holds is rebuilt at once; a new one takes the level at its first save.
    void setDebug(const bool &debug);

    // Rebuilds the directory from its parameters, carrying every value across, and puts it into the core.
    void save();
    // Takes the directory out of the core; the model keeps it, and a later save puts it back.
    void remove();

signals:
    void enabledChanged(bool enabled);
    void serverUrlChanged(QString serverUrl);
    void bindDnChanged(QString bindDn);
    void passwordChanged();
    void authMethodChanged(vorlane::Ldap::AuthMethod authMethod);
    void tlsChanged(bool tls);
    void
    serverCertificatesVerificationModeChanged(vorlane::Ldap::CertVerificationMode serverCertificatesVerificationMode);
    void baseObjectChanged(QString baseObject);
    void filterChanged(QString filter);
    void limitChanged(int limit);
    void timeoutChanged(int timeout);
    void delayChanged(int delay);
    void minCharactersChanged(int minCharacters);
    void nameAttributeChanged(QString nameAttribute);
    void sipAttributeChanged(QString sipAttribute);
    void sipDomainChanged(QString sipDomain);
    void debugChanged(bool debug);
    void saved();
    void removed();

private:
    std::shared_ptr<vorlane::RemoteContactDirectory> m_directory;
    std::shared_ptr<vorlane::LdapParams> m_params;
};
