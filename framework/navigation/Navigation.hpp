#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;
Q_MOC_INCLUDE(<QQuickWindow>)

// The one way views and C++ reach the windows: each request names what to show and, where it matters, the item or
// window it comes from (`origin`). Every signal names the window meant, which alone acts on it: page changes go to
// the main window; notices, loading and confirmation popups to the window that shows `origin` (the main window when
// there is none). Nothing is asked while there is no such window. Lives on the UI thread; the QML singleton
// "Navigation" of module "Vorlane".
class Navigation : public QObject {
    Q_OBJECT

public:
    // The process-wide object, made on first use.
    [[nodiscard]] static Navigation *instance();
    static Navigation *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The window that shows `origin` (a window or an item of one); the main window when it is null or shown by none.
    [[nodiscard]] Q_INVOKABLE static QQuickWindow *windowOf(QObject *origin);

    // Pages of the main window.
    Q_INVOKABLE void openMainPage(bool connectionSucceed);
    Q_INVOKABLE void displayContactPage(const QString &address);
    Q_INVOKABLE void displayCreateContactPage(const QString &name, const QString &address);
    Q_INVOKABLE void displayChatPage(const QString &address);
    Q_INVOKABLE void openChat(QObject *chat);
    // The meeting form, filled with a subject and the invited addresses.
    Q_INVOKABLE void scheduleMeeting(const QString &subject, const QStringList &addresses);
    Q_INVOKABLE void announceCallCreated();
    Q_INVOKABLE void announceTransferSucceeded();
    // Asks the user again for the password of an account; `callback` gets it through its `result`.
    Q_INVOKABLE void reauthenticate(const QString &identity, const QString &domain, QObject *callback);

    // Popups of a window.
    Q_INVOKABLE void showInformation(const QString &title, const QString &description, bool isSuccess = true,
                                     QObject *origin = nullptr);
    // A notice that stays until the user closes it: what the user must not miss (a damaged file moved aside).
    Q_INVOKABLE void showLastingInformation(const QString &title, const QString &description, bool isSuccess = true,
                                            QObject *origin = nullptr);
    Q_INVOKABLE void showLoading(const QString &text, bool cancellable = false, const QJSValue &callback = {},
                                 QObject *origin = nullptr);
    Q_INVOKABLE void closeLoading(QObject *origin = nullptr);
    // A question of the application logic: the request object gets the answer through its `result`.
    Q_INVOKABLE void showConfirmation(QObject *requestDialog, QObject *origin = nullptr);
    // A question of a page: `callback` receives 1 or 0. The button texts replace the dialog's own when given (an
    // empty text hides the button).
    Q_INVOKABLE void confirm(const QString &title, const QString &text, const QString &details,
                             const QJSValue &callback, QObject *origin = nullptr, const QVariant &firstButtonText = {},
                             const QVariant &secondButtonText = {});

    // Calls, from the window that shows `origin`.
    Q_INVOKABLE void startCallWithContact(QObject *contact, bool video, QObject *origin);
    // A conversation with the contact, through the window that shows `origin`: it lets the user choose among
    // several addresses.
    Q_INVOKABLE void sendMessageToContact(QObject *contact, QObject *origin);
    Q_INVOKABLE void endCall(QObject *call, QObject *origin);

signals:
    // Requests for the main window, `window`.
    void mainPageRequested(QQuickWindow *window, bool connectionSucceed);
    void contactPageRequested(QQuickWindow *window, const QString &address);
    void createContactPageRequested(QQuickWindow *window, const QString &name, const QString &address);
    void chatPageRequested(QQuickWindow *window, const QString &address);
    void chatRequested(QQuickWindow *window, QObject *chat);
    void meetingSchedulingRequested(QQuickWindow *window, const QString &subject, const QStringList &addresses);
    void callCreated(QQuickWindow *window);
    void transferSucceeded(QQuickWindow *window);
    void reauthenticationRequested(QQuickWindow *window, const QString &identity, const QString &domain,
                                   QObject *callback);

    // Requests for the window that shows the origin.

    void informationRequested(QQuickWindow *window, const QString &title, const QString &description, bool isSuccess);
    void lastingInformationRequested(QQuickWindow *window, const QString &title, const QString &description,
                                     bool isSuccess);
    void loadingRequested(QQuickWindow *window, const QString &text, bool cancellable, const QJSValue &callback);
    void loadingCloseRequested(QQuickWindow *window);
    void confirmationRequested(QQuickWindow *window, QObject *requestDialog);
    void questionRequested(QQuickWindow *window, const QString &title, const QString &text, const QString &details,
                           const QJSValue &callback, const QVariant &firstButtonText, const QVariant &secondButtonText);
    void callWithContactRequested(QQuickWindow *window, QObject *contact, bool video, QObject *origin);
    void messageToContactRequested(QQuickWindow *window, QObject *contact, QObject *origin);
    void endCallRequested(QQuickWindow *window, QObject *call);

private:
    explicit Navigation(QObject *parent = nullptr);
    // Runs `request` on the UI thread: at once there, queued from another thread.
    template <typename Request> void post(Request request);
    // Emits `request` for the main window with `args` on the UI thread, once there is a main window.
    template <typename... Params, typename... Args>
    void requestOfMainWindow(void (Navigation::*request)(QQuickWindow *, Params...), Args... args);
};
