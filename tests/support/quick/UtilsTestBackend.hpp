#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>

class QJSEngine;
class QQmlEngine;
namespace vorlane {
class Account;
} // namespace vorlane

// The library side of the helper singleton's Qt Quick tests under the real application object: peers on the
// switchboard that message and answer bob, contacts and accounts of the application's core, its played tones.
// The QML singleton UtilsTest (module "SettingsTest").
class UtilsTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UtilsTest)
    QML_SINGLETON
public:
    static UtilsTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~UtilsTestBackend() override;

    // Signs the application in as bob; true once registered.
    Q_INVOKABLE bool signIn();
    // The number of accounts of the application's core.
    Q_INVOKABLE int accountCount() const;
    // Adds an account of `user` that does not register, or removes it again.
    Q_INVOKABLE void addSpareAccount(const QString &user);
    Q_INVOKABLE void removeSpareAccount(const QString &user);
    // Registers bob's account again, or lets it go unregistered.
    Q_INVOKABLE bool setBobRegistered(bool registered);
    // Makes bob's account the default again.
    Q_INVOKABLE void restoreBobAsDefault();
    // The identity of the default account, empty without one.
    Q_INVOKABLE QString defaultAccountIdentity() const;

    // Whether the helper singleton sees the core as started; the application's own reader when true.
    Q_INVOKABLE void setHelpersSeeCoreStarted(bool started);
    // Leaves the core without default account.
    Q_INVOKABLE void clearDefaultAccount();
    // A conversation of a second account of the application ("jade", registered) with the peer, as a ChatGui.
    Q_INVOKABLE QVariant chatOfSecondAccount(const QString &peerUser);

    // A contact of the application for the address, announced as created, or removed and announced as such.
    Q_INVOKABLE void addContact(const QString &address, const QString &name, const QString &photo = QString());
    // Changes the contact's photo, announcing the update or not.
    Q_INVOKABLE void setContactPhoto(const QString &address, const QString &photo, bool announce);
    Q_INVOKABLE void removeContact(const QString &address);

    // The peer is started and registered on the test domain; true once so.
    Q_INVOKABLE bool startPeer(const QString &user);
    // The peer writes to bob, from its room with bob.
    Q_INVOKABLE bool peerSends(const QString &user, const QString &text);
    // The messages the peer received, oldest first: {text, files, voice, duration, edited, reply, forward}.
    Q_INVOKABLE QVariantList peerReceived(const QString &user) const;
    // The state of the peer's latest call as an int, -1 without one; the peer answers every call.
    Q_INVOKABLE int peerCallState(const QString &user) const;
    // The media encryption of the peer's latest call as the caller asked it, -1 without one; the calls it got.
    Q_INVOKABLE int peerCallEncryption(const QString &user) const;
    Q_INVOKABLE int peerCallCount(const QString &user) const;
    // The media encryption chosen in the application's settings.
    Q_INVOKABLE int settingsEncryption() const;
    Q_INVOKABLE void setSettingsEncryption(int encryption);
    Q_INVOKABLE void endAllCalls();
    // The number of conversations bob's core holds.
    Q_INVOKABLE int chatRoomCount() const;

    // The tones played locally by the application's core, as a text.
    Q_INVOKABLE QString playedTones() const;
    // Sets how long a press lasts before controls report it held (the platform's style hint); the former value.
    Q_INVOKABLE int setPressAndHoldInterval(int ms);
    // Their durations in ms, in the same order.
    Q_INVOKABLE QVariantList playedToneDurations() const;
    // Keeps the library thread busy until the UI thread has handled an event, at most 5 s; wasReleasedByUi()
    // tells whether the UI thread was the one that released it.
    Q_INVOKABLE void holdLibraryUntilUiTurns();
    // Keeps the library thread busy until releaseLibrary(), at most 5 s.
    Q_INVOKABLE void holdLibrary();
    Q_INVOKABLE void releaseLibrary();
    Q_INVOKABLE bool wasReleasedByUi() const;

    // A file in the test's data folder, for attachments.
    Q_INVOKABLE QString writeFile(const QString &name, const QString &content);
    // A composer attachment (a ChatMessageContentGui) of the file.
    Q_INVOKABLE QVariant attachment(const QString &path) const;
    Q_INVOKABLE QVariant mainWindow() const;

private:
    UtilsTestBackend();
    struct Peer;
    Peer *peer(const QString &user);

    std::map<QString, std::unique_ptr<Peer>> m_peers;
    std::map<QString, std::shared_ptr<vorlane::Account>> m_spareAccounts;
    std::shared_ptr<vorlane::Account> m_account;
    struct Hold;
    std::shared_ptr<Hold> m_hold;
};
