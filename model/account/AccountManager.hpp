#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/AccountTypes.hpp>
#include <vorlane/Reason.hpp>

namespace vorlane {
class Account;
class AccountListener;
class AccountManagerServicesRequest;
class AuthInfo;
class Dictionary;
} // namespace vorlane

class AccountManagerServicesModel;

// The account assistant on the library thread: sign-in to an existing SIP account, creation of a new
// account on the provider's account service and confirmation of its link. One manager per attempt.
class AccountManager : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountManager)
public:
    enum RegisterType { Phone = 0, Email = 1 };
    Q_ENUM(RegisterType)

    explicit AccountManager(QObject *parent = nullptr);
    ~AccountManager() override;

    // Domain of the built-in SIP service.
    [[nodiscard]] static QString getServiceDomain();

    // Loads the assistant template into the core's configuration; an account built from it, not added.
    std::shared_ptr<vorlane::Account> createAccount(const QString &assistantFile);

    // True when the account was added; its registration is reported by registrationStateChanged.
    bool login(QString username, const QString &password, const QString &displayName, QString domain,
               vorlane::TransportType transportType, QString &errorMessage, const QString &registrarUri = QString(),
               const QString &outboundProxyAddress = QString(), const QString &connectionId = QString());

    void registerNewAccount(const QString &username, const QString &password, RegisterType type,
                            const QString &registerAddress, const QString &lastToken);
    void linkNewAccountUsingCode(const QString &code, RegisterType type, const QString &sipAddress);

    // Delay between two creation-token requests while the request token is not validated.
    static constexpr int kDefaultTokenPollInterval = 2000;
    void setTokenPollInterval(int ms);
    [[nodiscard]] int getTokenPollInterval() const { return m_tokenPollInterval; }
    // Opens the validation page; the system browser unless replaced.
    void setUrlOpener(std::function<void(const QUrl &)> opener);

signals:
    void registrationStateChanged(vorlane::RegistrationState state, vorlane::Reason reason,
                                  const QString &message = QString());
    void newAccountCreationSucceed(const QString &sipAddress, AccountManager::RegisterType registerType,
                                   const QString &registerAddress);
    void registerNewAccountFailed(const QString &error);
    void tokenConversionSucceed(const QString &convertedToken);
    void errorInField(const QString &field, const QString &error);
    void linkingNewAccountWithCodeSucceed();
    void linkingNewAccountWithCodeFailed(const QString &error);
    void phoneNumberValidationNotAvailable();

private:
    struct SavedEntry {
        std::string section, key, value;
        bool existed = false;
    };

    void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                    const std::string &message);
    void onAccountRemovalDone(const std::shared_ptr<vorlane::Account> &account);
    void ensureServicesModel();
    void disconnectFlow();
    void onCreationSuccess(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                           const std::string &data);
    void onCreationError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
                         const std::string &errorMessage,
                         const std::shared_ptr<const vorlane::Dictionary> &parameterErrors);
    void reportFieldErrors(const std::shared_ptr<const vorlane::Dictionary> &parameterErrors,
                           const QString &errorMessage);
    // Puts back the configuration values the last template load replaced.
    void restoreTemplateValues();

    // Sign-in.
    std::shared_ptr<vorlane::Account> m_accountUnderSignIn;
    std::shared_ptr<vorlane::AccountListener> m_signInWatch;
    std::shared_ptr<vorlane::AuthInfo> m_signInAuthInfo;
    bool m_removing = false;
    std::vector<SavedEntry> m_templateBackup;

    // Creation and linking.
    std::shared_ptr<AccountManagerServicesModel> m_servicesModel;
    QTimer m_tokenTimer;
    int m_tokenPollInterval = kDefaultTokenPollInterval;
    QString m_createdAccountAddress;
    QString m_username, m_password, m_registerAddress;
    RegisterType m_registerType = Email;
    QString m_requestToken;
    std::vector<QMetaObject::Connection> m_flowConnections;
    QMetaObject::Connection m_tokenTimerConnection;
    std::function<void(const QUrl &)> m_openUrl;
};
