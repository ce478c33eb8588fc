#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class AccountGui;
class QJSEngine;
class QQmlEngine;
class RegisteredPeer;
class StandInSeed;

// The stand-in behind the Qt Quick tests of the contact views under the real application object: contacts and
// accounts seeded into the application's core, a peer that answers calls, the vCard folder. The QML singleton
// ContactTest (module "SettingsTest").
class ContactTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ContactTest)
    QML_SINGLETON
public:
    static ContactTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~ContactTestBackend() override;

    // Applies a seed (see StandInSeed) on the switchboard domain of the Qt Quick tests unless it names another;
    // empty on success, else the reason.
    Q_INVOKABLE QString seed(const QVariantMap &seed);
    // Like seed, once per key for the whole process: the test files of one run share the seeded core.
    Q_INVOKABLE QString seedOnce(const QString &key, const QVariantMap &seed);
    // Starts the peer `user` (once), which answers every call; true once registered.
    Q_INVOKABLE bool startAnsweringPeer(const QString &user);
    // The ZRTP token the peer shows on its latest call, empty without one.
    Q_INVOKABLE QString peerToken() const;
    // The application's current call as a CallGui, null without one.
    Q_INVOKABLE QVariant currentCall() const;
    // Reports a registration state to the account object as the library would.
    Q_INVOKABLE void showRegistrationState(AccountGui *account, int state);
    // The vCard folder of the application data, and the text of a file (empty when unreadable).
    Q_INVOKABLE QString vcardsFolder() const;
    Q_INVOKABLE QString readFile(const QString &path) const;
    // The number of call logs of the application's default account with that address.
    Q_INVOKABLE int callLogCount(const QString &address) const;
    // The notices stacked on the application's main window, oldest first: {title, description, isSuccess}.
    Q_INVOKABLE QVariantList mainWindowNotices() const;
    // Puts a folder where the vCard file of that name goes, so that it cannot be written, or takes it away; true
    // when done.
    Q_INVOKABLE bool blockVcardFile(const QString &fileName, bool blocked);

private:
    ContactTestBackend();

    std::unique_ptr<StandInSeed> m_seed;
    std::unique_ptr<RegisteredPeer> m_peer;
};
