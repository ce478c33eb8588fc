#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

#include "service/LoginCodeCountdown.hpp"

class BusinessHttp;
class CrmSession;
class TolvarServiceConfig;

// The account's sign-in: with a password or an e-mail code, the check of the sign-in answer, the saved session file
// and its restore, and the state the views show of it (busy, signed in, the failure text, the notice about the
// saved sign-in, the user's name, the address a code went to and the wait before the next one).
class AccountSession : public QObject {
    Q_OBJECT
public:
    // What a sign-in needs of the business service: its reset before a new sign-in, the installation of the phone
    // provisioning the sign-in brings, and the provisioning of a restored session through the CRM.
    struct Access {
        std::function<void()> resetForSignIn;
        std::function<void(const QByteArray &document)> importProvisioning;
        std::function<void()> fetchLine;
    };

    AccountSession(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
                   QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isSignedIn() const { return m_signedIn; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QString &sessionNotice() const { return m_sessionNotice; }
    [[nodiscard]] const QString &displayName() const { return m_displayName; }
    [[nodiscard]] const QString &loginCodeEmail() const { return m_loginCodeEmail; }
    [[nodiscard]] bool isRemembered() const { return m_remember; }
    [[nodiscard]] const QString &deviceId() const { return m_deviceId; }
    [[nodiscard]] LoginCodeCountdown &countdown() { return m_countdown; }
    [[nodiscard]] const LoginCodeCountdown &countdown() const { return m_countdown; }
    // Writes that the caller announces; true when the value changed.
    bool setBusy(bool busy) { return std::exchange(m_busy, busy) != busy; }
    bool setSignedIn(bool signedIn) { return std::exchange(m_signedIn, signedIn) != signedIn; }
    bool setError(const QString &text) { return std::exchange(m_error, text) != text; }
    bool setSessionNotice(const QString &text) { return std::exchange(m_sessionNotice, text) != text; }
    bool setDisplayName(const QString &name) { return std::exchange(m_displayName, name) != name; }
    bool setLoginCodeEmail(const QString &address) { return std::exchange(m_loginCodeEmail, address) != address; }

    // Sets the failure text, clears `busy` and announces the change.
    void fail(const QString &text);

    void signIn(const QString &username, const QString &password, bool remember);
    void requestLoginCode(const QString &email);
    void verifyLoginCode(const QString &code, bool remember);
    // Forgets the address a code went to, unless a sign-in runs or is done.
    void clearLoginCode();
    // Checks a sign-in answer, keeps it as the session and downloads the phone provisioning.
    void completeLogin(const QByteArray &bytes);
    [[nodiscard]] static QString passwordSignInError(int status);
    [[nodiscard]] static QString codeSignInError(int status, const QByteArray &body);

    // Writes the session file when the sign-in is remembered.
    void saveSession();
    // Restores the saved session unless its marker forbids it.
    void restoreSession();
    // Provisions the line of a saved session again; nothing while signed in or busy.
    void restoreProvisioning();
    // The first steps of a sign-out: the saved sign-in no longer restored, not remembered, no notice.
    void beginSignOut();
    // Forgets the address of a code and its wait.
    void forgetLoginCode();
    // The last step of a sign-out: the session file removed.
    void deleteSessionFile();

signals:
    // Any state of the sign-in may have changed.
    void changed();
    void loginCodeRequested();

private:
    void setUpDeviceId();
    [[nodiscard]] QUrl provisioningUrl(const QString &path) const;
    [[nodiscard]] bool isAcceptedLogin(const QJsonObject &answer) const;
    void failCodeSignIn(int status, const QByteArray &body);
    void setRestoreDisabled();

    const TolvarServiceConfig &m_config;
    BusinessHttp &m_http;
    CrmSession &m_crm;
    Access m_access;
    LoginCodeCountdown m_countdown;
    bool m_busy = false;
    bool m_signedIn = false;
    bool m_remember = false;
    QString m_error;
    QString m_sessionNotice;
    QString m_displayName;
    QString m_loginCodeEmail;
    QString m_deviceId;
};
