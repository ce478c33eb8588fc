#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

class AccountGui;
Q_MOC_INCLUDE("core/account/AccountGui.hpp")
class PeerIterator;
class QJSEngine;
class QQmlEngine;
class QWindow;
class VorlanePeer;
namespace vorlane {
class Call;
class Core;
} // namespace vorlane

// For the Qt Quick tests that run under the application object: drives the application's library core
// (accounts, restart) on its own thread, and a second core on the switchboard, "sip:peer@accounts.test",
// that sends messages and places calls. The QML singleton AccountsTestPeer (module "SettingsTest").
class AccountsTestPeer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountsTestPeer)
    QML_SINGLETON
public:
    static AccountsTestPeer *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~AccountsTestPeer() override;

    // The application's account list (AppCpp.accounts) row by row, and its current account.
    Q_INVOKABLE QStringList identities() const;
    Q_INVOKABLE QVariantList accounts() const;
    Q_INVOKABLE AccountGui *accountAt(int row) const;
    Q_INVOKABLE QString currentIdentity() const;
    // Accounts "sip:user@accounts.test" (password "secret") on the application's core.
    Q_INVOKABLE void addAccount(const QString &user);
    Q_INVOKABLE void removeAccount(const QString &user);
    Q_INVOKABLE void setDefaultAccount(const QString &user);
    Q_INVOKABLE void removeAllAccounts();
    // True once what the calls above set going has come back: the library thread has handled what was sent to it,
    // and the account list has applied the reloads that caused (an added account reloads the whole list).
    Q_INVOKABLE bool settle();
    // As the core asks for it: the application stops the core, empties its lists and starts it again.
    Q_INVOKABLE void restartCore();
    // Whether the list was empty when the application last saw the core stopped, since restartCore.
    Q_INVOKABLE bool listEmptiedOnStop() const { return m_listEmptiedOnStop; }
    // The text of the application's configuration file.
    Q_INVOKABLE QString configText() const;
    // Unread messages of the local accounts as the core counts them.
    Q_INVOKABLE int unreadOnCore() const;

    Q_INVOKABLE void peerSends(const QString &user, const QString &text);
    Q_INVOKABLE void peerCalls(const QString &user);
    Q_INVOKABLE void peerHangsUp();
    Q_INVOKABLE int callsOnCore() const;
    // The calls of the peer core, its own and those it received.
    Q_INVOKABLE int callsOnPeer() const;

    // The count last drawn on the tray badge; the tray's mark-all-read action.
    Q_INVOKABLE int badgeCount() const;
    Q_INVOKABLE void markAllAsRead();
    // The main window: its last tab, a click into it, and its activation against another window.
    Q_INVOKABLE void setLastActiveTab(int index);
    Q_INVOKABLE void clickMainWindow();
    Q_INVOKABLE void activateMainWindow();
    Q_INVOKABLE void activateOtherWindow();
    Q_INVOKABLE void clickOtherWindow();
    Q_INVOKABLE void activateCallsWindow();
    Q_INVOKABLE bool mainWindowActive() const;
    // Whether one of the application's windows (main or calls) is shown and active: the automatic presence's Online.
    Q_INVOKABLE bool applicationWindowInUse() const;
    // Gives the account object a registration state as the library reports one.
    Q_INVOKABLE void showRegistrationState(AccountGui *account, int state);

    // The account service of the domain, "https://subscribe.accounts.test/api/", for the application's
    // core; pages it would open in a browser are only counted.
    Q_INVOKABLE void serveAccounts();
    Q_INVOKABLE int accountServiceRequests(int type) const;
    Q_INVOKABLE void setSmsValidationEnabled(bool enabled);
    Q_INVOKABLE QString lastLinkingCode() const;
    Q_INVOKABLE int openedPages() const { return m_openedPages; }
    // The peer core registers with that identity too ("Peer/1.0" its user agent), or stops.
    Q_INVOKABLE void peerRegistersAs(const QString &user);
    Q_INVOKABLE void peerUnregisters(const QString &user);
    Q_INVOKABLE int registeredDevices(const QString &user) const;
    // The voice mail server's message-waiting indication to that user's registered devices.
    Q_INVOKABLE void setMessageWaiting(const QString &user, bool waiting, int count);
    // A further device of that user, a core of its own registering with the user agent "Name/version"; all such
    // devices leave together.
    Q_INVOKABLE void deviceRegistersAs(const QString &user, const QString &userAgent);
    Q_INVOKABLE void devicesLeave();
    Q_INVOKABLE void setAccountCreationAutoValidation(int polls);
    // A user of the built-in SIP service's domain, with the password "secret"; its identity.
    Q_INVOKABLE QString addServiceUser(const QString &user);
    Q_INVOKABLE void removeIdentity(const QString &identity);
    // A small PNG file in a folder of the test, as a picture a user would choose; the stored file behind an
    // account picture address ("image://avatar/<name>").
    Q_INVOKABLE QUrl writePicture(const QString &name);
    Q_INVOKABLE QString avatarPath(const QString &pictureUri) const;
    // Whether the application's core has credentials for that user.
    Q_INVOKABLE bool hasAuthInfo(const QString &user) const;

private slots:
    void countOpenedPage(const QUrl &url);

private:
    AccountsTestPeer();

    std::unique_ptr<VorlanePeer> m_peer;
    std::unique_ptr<PeerIterator> m_iterator;
    std::vector<std::pair<std::unique_ptr<VorlanePeer>, std::unique_ptr<PeerIterator>>> m_devices;
    std::shared_ptr<vorlane::Call> m_call;
    QWindow *m_otherWindow = nullptr;
    bool m_listEmptiedOnStop = false;
    int m_openedPages = 0;
    QTemporaryDir m_pictures;
};
