#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

class CallCore;
class QJSEngine;
class QQmlEngine;
class QWindow;
class RegisteredPeer;
namespace vorlane {
class Account;
} // namespace vorlane

// Calls for the call-window panels outside the application object: the library core of the settings backend
// signs in as bob, and a call object is made on the library thread for each new call, as the call list makes
// them. A peer "mira" calls bob with the media encryption chosen; titled windows with an icon stand for other
// applications. The QML singleton CallPanelTest (module "SettingsTest").
class CallPanelTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CallPanelTest)
    QML_SINGLETON
public:
    static CallPanelTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~CallPanelTestBackend() override;

    // Signs bob in; true once registered.
    Q_INVOKABLE bool signIn();
    // The media encryption (a VorlaneEnums.MediaEncryption) of bob's and mira's cores, with the ZRTP key agreement
    // suite ("MLK1" post-quantum, "X255" classic; empty for the default).
    Q_INVOKABLE void setEncryption(int encryption, const QString &keyAgreement);
    // Mira calls bob, offering video only when asked; the handle (CallGui) of bob's new call, or null. Her call records
    // into a file of her own once she starts recording.
    Q_INVOKABLE QObject *peerCalls(bool video = false);
    // Mira starts or stops recording her current call; bob's call hears of it.
    Q_INVOKABLE void peerRecords(bool recording);
    // The quality bob's calls measure while their media run; negative: the stand-in's own.
    Q_INVOKABLE void setQuality(double quality);
    // Bob's calls send their audio but receive none of their peers' (media one way only), until set back.
    Q_INVOKABLE void setIncomingMediaLost(bool lost);
    // Moves the clock of bob's core forward by `ms`: his running calls have lasted that much longer.
    Q_INVOKABLE void passTime(int ms);
    // Without statistics bob's calls keep reporting, but hold no statistics object for their streams.
    Q_INVOKABLE void setStatisticsAvailable(bool available);
    // The handle of the next call made in bob's core (a conference invitation), or null within 15 s.
    Q_INVOKABLE QObject *nextCall();
    // Bob merges his calls into a conference of his own, as the merge button does; false when none is made.
    Q_INVOKABLE bool mergeIntoConference();
    Q_INVOKABLE void endAllCalls();
    // The ZRTP code mira reads out on her current call; empty without one.
    Q_INVOKABLE QString peerLocalToken() const;

    // A top-level window with that title and a square icon of that colour, shown; its native id.
    Q_INVOKABLE QString openWindow(const QString &title, const QString &iconColor);
    Q_INVOKABLE void closeWindows();

private:
    CallPanelTestBackend();
    QObject *handleOf(const QSharedPointer<CallCore> &call);

    std::unique_ptr<RegisteredPeer> m_peer;
    std::shared_ptr<vorlane::Account> m_account;
    QMetaObject::Connection m_created;
    QMutex m_mutex;
    QSharedPointer<CallCore> m_latest;
    std::vector<std::unique_ptr<QWindow>> m_windows;
    QTemporaryDir m_recordings;
};
