#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class LogCapture;
class QJSEngine;
class QQmlEngine;
class QQuickWindow;
Q_MOC_INCLUDE(<QQuickWindow>)

// The application side of the sign-in tests: accounts on the registrar domain "login.test" whose credentials
// the application's core lacks, the window that receives the application's requests, a watch on one object's
// life and a capture of the log. The QML singleton LoginTest (module "SettingsTest").
class LoginTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginTest)
    QML_SINGLETON
public:
    static LoginTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~LoginTestBackend() override;

    // A user of the built-in SIP service's domain with that password; its identity.
    Q_INVOKABLE QString addServiceUser(const QString &user, const QString &password);
    // The registrar knows `user` with `password`; the application's core gets the account
    // "sip:user@login.test" without credentials, so that it registers only once asked for the password.
    Q_INVOKABLE void addAccountWithoutPassword(const QString &user, const QString &password);
    Q_INVOKABLE void removeAccount(const QString &user);
    // The library's registration state of that account (-1 without it).
    Q_INVOKABLE int registrationState(const QString &user) const;

    // The window that receives the application's requests until restoreMainWindow.
    Q_INVOKABLE void useAsMainWindow(QQuickWindow *window);
    Q_INVOKABLE void restoreMainWindow();

    Q_INVOKABLE void watch(QObject *object);
    Q_INVOKABLE bool watchedAlive() const { return !m_watched.isNull(); }

    // Records the log from any thread until stopLogCapture, which returns it.
    Q_INVOKABLE void startLogCapture();
    Q_INVOKABLE QString stopLogCapture();

private:
    LoginTestBackend();

    QPointer<QQuickWindow> m_mainWindow;
    QPointer<QObject> m_watched;
    std::unique_ptr<LogCapture> m_capture;
};
