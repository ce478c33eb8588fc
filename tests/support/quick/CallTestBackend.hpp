#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>

class QJSEngine;
class QQmlEngine;
class VorlanePeer;
class PeerIterator;
namespace vorlane {
class Account;
class Call;
class VideoRendererFactory;
} // namespace vorlane

// Calls for the Qt Quick tests under the real application object: the application's core signs in as
// "bob" of a test domain, and peer cores on the switchboard call it or answer its calls. The QML
// singleton CallTest (module "SettingsTest").
class CallTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CallTest)
    QML_SINGLETON
    Q_PROPERTY(int callCreatedCount READ getCallCreatedCount NOTIFY callCreatedCountChanged)
    Q_PROPERTY(int settledCount READ getSettledCount NOTIFY settledCountChanged)
public:
    static CallTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~CallTestBackend() override;

    // Signs the application in as bob; true once registered.
    Q_INVOKABLE bool signIn();
    // The peer `user` calls bob.
    Q_INVOKABLE bool peerCalls(const QString &user);
    // The peer answers its latest call.
    Q_INVOKABLE void peerAnswers(const QString &user);
    // Moves the clock of the application's core forward by `ms`: its running calls have lasted that much longer.
    Q_INVOKABLE void passTime(int ms);
    // The peer writes `text` to bob in their one-to-one conversation.
    Q_INVOKABLE bool peerSendsMessage(const QString &user, const QString &text);
    // The text of the newest message the peer received, empty without one.
    Q_INVOKABLE QString peerLastReceived(const QString &user);
    // Without renderers the video items fall back to a placeholder and ask again a second later.
    Q_INVOKABLE void setVideoRenderersAvailable(bool available);
    // The text on the system clipboard.
    Q_INVOKABLE QString clipboardText() const;
    // The library pauses the application's current call, as a hold from elsewhere would (a call in a conference
    // is paused, not taken out of it).
    Q_INVOKABLE void pauseCurrentCall();
    // The peer hangs up its latest call.
    Q_INVOKABLE void peerEnds(const QString &user);
    // The peer puts its latest call on hold, or takes it back.
    Q_INVOKABLE void peerPauses(const QString &user, bool paused);
    // A scheduled meeting with that subject at the peer's address, starting that many minutes from now and
    // lasting `minutes`; its handle (ConferenceInfoGui). Joining it calls the peer, signed in by then.
    Q_INVOKABLE QObject *meeting(const QString &subject, const QString &user, int startsInMinutes, int minutes);
    // The application calls the peer, as the call button does.
    Q_INVOKABLE bool callPeer(const QString &user);
    Q_INVOKABLE void setAutoAnswer(bool enabled);
    Q_INVOKABLE void endAllCalls();
    // Twice through the library thread's queue and back: `settledCount` grows once what the library had told the
    // interface by then (calls made, their states) has been handled there. A loaded machine can leave a call's
    // news queued past a test's end, and its calls window would open in the next test.
    Q_INVOKABLE void settle();
    // The application's calls window (null until made) and its "call" property.
    Q_INVOKABLE QVariant callsWindow() const;
    // Closes the calls window at once, as its own timer does a moment after the last call ended.
    Q_INVOKABLE void closeCallsWindow();
    // The peer's latest call, as the peer sees its state (an int), -1 without one.
    Q_INVOKABLE int peerCallState(const QString &user) const;
    // The reason the peer's latest call ended with (vorlane::Reason as an int), -1 without a call.
    Q_INVOKABLE int peerCallReason(const QString &user) const;
    // The DTMF digits the peer received on any of its calls, oldest first.
    Q_INVOKABLE QString peerDtmfs(const QString &user) const;

    // An object made from QML text by the application's own engine, owned by `parent` (an item becomes its visual
    // child): stand-ins for views a window reads, without objects of the test's engine in it. Null on an error.
    Q_INVOKABLE QObject *createInApp(const QString &qml, QObject *parent);
    // Starts the peer's core on the switchboard; false when it cannot sign in.
    Q_INVOKABLE bool startPeer(const QString &user);
    // The media encryption (a VorlaneEnums.MediaEncryption) of bob's core and of every peer's, started or not.
    Q_INVOKABLE void setEncryption(int encryption);
    // ZRTP calls between bob and the peer find their shared secrets changed.
    Q_INVOKABLE void setZrtpCacheMismatch(const QString &user, bool mismatch);
    // The ZRTP code the peer reads out on its latest call; empty without one.
    Q_INVOKABLE QString peerLocalToken(const QString &user) const;

    [[nodiscard]] int getCallCreatedCount() const { return m_callCreatedCount; }
    [[nodiscard]] int getSettledCount() const { return m_settledCount; }

signals:
    void callCreatedCountChanged();
    void settledCountChanged();

private slots:
    void onCallCreated();
    // Counts the main window's created calls from when it exists: it may be built after the sign-in.
    void watchMainWindow();

private:
    CallTestBackend();
    struct Peer;
    Peer *peer(const QString &user);

    std::map<QString, std::unique_ptr<Peer>> m_peers;
    std::shared_ptr<vorlane::Account> m_account;
    int m_callCreatedCount = 0;
    int m_settledCount = 0;
    int m_encryption = 0;
    std::shared_ptr<vorlane::VideoRendererFactory> m_keptRenderers;
    bool m_watchingMainWindow = false;
};
