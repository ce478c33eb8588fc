#pragma once

#include <QObject>
#include <QString>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class QJSEngine;
class QQmlEngine;

// Signs in to a SIP account for the assistant's login forms (QML singleton LoginPageCpp) and follows the
// attempt: the last registration state, the error text and whether the server refused the identifiers.
class LoginPage : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LoginPage)
    Q_PROPERTY(
        VorlaneEnums::RegistrationState registrationState READ getRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool badIds READ getBadIds WRITE setBadIds NOTIFY reasonChanged)

public:
    // The one program-owned instance, made on first use.
    static LoginPage *getInstance();
    static LoginPage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    explicit LoginPage(QObject *parent = nullptr);
    ~LoginPage() override;

    [[nodiscard]] VorlaneEnums::RegistrationState getRegistrationState() const { return m_registrationState; }
    void setRegistrationState(VorlaneEnums::RegistrationState state);
    [[nodiscard]] QString getErrorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &error);
    [[nodiscard]] bool getBadIds() const { return m_badIds; }
    void setBadIds(bool badIds);

    Q_INVOKABLE void login(const QString &username, const QString &password, const QString &displayName = QString(),
                           const QString &domain = QString(),
                           VorlaneEnums::TransportType transportType = VorlaneEnums::TransportType::Tls,
                           const QString &registrarUri = QString(), const QString &outboundProxyAddress = QString(),
                           const QString &connectionId = QString());

signals:
    void registrationStateChanged();
    void errorMessageChanged(const QString &error);
    void reasonChanged();

private:
    VorlaneEnums::RegistrationState m_registrationState = VorlaneEnums::RegistrationState::None;
    QString m_errorMessage;
    bool m_badIds = false;
};
