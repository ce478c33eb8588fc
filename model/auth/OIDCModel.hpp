#pragma once

#include <QOAuth2AuthorizationCodeFlow>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class OAuthHttpServerReplyHandler;
class QAuthenticator;
class QNetworkReply;

namespace vorlane {
class AuthInfo;
}

// One OpenID Connect sign-in for a bearer request of the library: discovery, browser authorization,
// code exchange, then the tokens handed to the library. Deletes itself when it has finished.
class OIDCModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(OIDCModel)
public:
    // Opens the authorization address; the user's browser unless replaced (tests follow the address themselves).
    using BrowserOpener = std::function<bool(const QUrl &)>;

    OIDCModel(const std::shared_ptr<vorlane::AuthInfo> &authInfo, QObject *parent = nullptr);
    ~OIDCModel() override;

    void forceTimeout();
    [[nodiscard]] int getRemainingTime() const;
    [[nodiscard]] bool isTimerActive() const;
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] QString getBearerToken() const;
    // The failure reported while constructing, when the redirect listener could not listen.
    [[nodiscard]] QString getConstructionError() const;
    [[nodiscard]] const QOAuth2AuthorizationCodeFlow &getFlow() const { return m_oidc; }

    static void setBrowserOpener(BrowserOpener opener);
    // Time allowed for the sign-in, counted anew when the browser is opened.
    static void setTimeoutInterval(int ms);
    [[nodiscard]] static int getTimeoutInterval();

signals:
    void authenticated();
    void requestFailed(const QString &error);
    void statusChanged(const QString &status);
    void finished();
    void timeoutTimerStarted();
    void timeoutTimerStopped();

public slots:
    void applyTokens();
    void readOpenIdConfiguration();

private:
    void onStatusChanged(QAbstractOAuth::Status status);
    void onRequestFailed(QAbstractOAuth::Error error);
    void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);
    void onTimeout();
    void openBrowser(const QUrl &url);
    void abortAuthentication();

    QOAuth2AuthorizationCodeFlow m_oidc;
    std::shared_ptr<vorlane::AuthInfo> m_authInfo;
    QTimer m_timer;
    OAuthHttpServerReplyHandler *m_replyHandler = nullptr;
    QString m_constructionError;
};
