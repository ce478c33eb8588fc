#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class QJSEngine;
class QQmlEngine;

// Creates a new account on the provider's account service for the assistant's registration form (QML
// singleton RegisterPageCpp), and confirms it with the code received by e-mail or SMS.
class RegisterPage : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RegisterPage)
    // The SIP domain of the accounts it creates.
    Q_PROPERTY(QString serviceDomain READ getServiceDomain CONSTANT)
    // Delay between two creation-token requests of the creations started from now on, in ms.
    Q_PROPERTY(
        int tokenPollInterval READ getTokenPollInterval WRITE setTokenPollInterval NOTIFY tokenPollIntervalChanged)

public:
    // The one program-owned instance, made on first use.
    static RegisterPage *getInstance();
    static RegisterPage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    explicit RegisterPage(QObject *parent = nullptr);
    ~RegisterPage() override;

    [[nodiscard]] static QString getServiceDomain();
    [[nodiscard]] int getTokenPollInterval() const { return m_tokenPollInterval; }
    void setTokenPollInterval(int ms);

    // By e-mail when an e-mail address is given, else by the phone number in the plan of the calling code.
    Q_INVOKABLE void registerNewAccount(const QString &username, const QString &password,
                                        const QString &email = QString(), const QString &countryCallingCode = QString(),
                                        const QString &phoneNumber = QString());
    // Abandons the running creation: its retries stop and its late answers are dropped. A new creation does the same
    // with the one before it.
    Q_INVOKABLE void cancelRegistration();
    Q_INVOKABLE void linkNewAccountUsingCode(const QString &code, bool registerWithEmail,
                                             const QString &sipIdentityAddress);

signals:
    void tokenPollIntervalChanged();
    void newAccountCreationSucceed(bool withEmail, const QString &address, const QString &sipIdentityAddress);
    void registerNewAccountFailed(const QString &error);
    void errorInField(const QString &field, const QString &error);
    void phoneNumberValidationNotAvailable();
    void tokenConversionSucceed();
    void linkingNewAccountWithCodeSucceed();
    void linkingNewAccountWithCodeFailed(const QString &error);

private:
    struct Request;
    void forgetToken();

    // The creation under way; read and written on the library thread only.
    std::shared_ptr<Request> m_running;

    int m_tokenPollInterval;
    QString m_lastRegisterAddress;
    QString m_lastConvertedToken;
};
