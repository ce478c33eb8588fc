#pragma once

#include <QObject>
#include <QString>

#include "framework/base/AbstractObject.hpp"

class QJSEngine;
class QQmlEngine;

// Creates a new account on the provider's account service for the assistant's registration form (QML
// singleton RegisterPageCpp), and confirms it with the code received by e-mail or SMS.
class RegisterPage : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RegisterPage)

public:
    // The one program-owned instance, made on first use.
    static RegisterPage *getInstance();
    static RegisterPage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    explicit RegisterPage(QObject *parent = nullptr);
    ~RegisterPage() override;

    // By e-mail when an e-mail address is given, else by the phone number in the plan of the calling code.
    Q_INVOKABLE void registerNewAccount(const QString &username, const QString &password,
                                        const QString &email = QString(), const QString &countryCallingCode = QString(),
                                        const QString &phoneNumber = QString());
    Q_INVOKABLE void linkNewAccountUsingCode(const QString &code, bool registerWithEmail,
                                             const QString &sipIdentityAddress);

signals:
    void newAccountCreationSucceed(bool withEmail, const QString &address, const QString &sipIdentityAddress);
    void registerNewAccountFailed(const QString &error);
    void errorInField(const QString &field, const QString &error);
    void phoneNumberValidationNotAvailable();
    void tokenConversionSucceed();
    void linkingNewAccountWithCodeSucceed();
    void linkingNewAccountWithCodeFailed(const QString &error);

private:
    void forgetToken();

    QString m_lastRegisterAddress;
    QString m_lastConvertedToken;
};
