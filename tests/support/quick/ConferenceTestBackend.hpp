#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>

class QJSEngine;
class QQmlEngine;
class RegisteredPeer;
namespace vorlane {
class Conference;
class ParticipantDevice;
} // namespace vorlane

// Conferences for the Qt Quick tests under the real application object, signed in as bob (CallTest.signIn): a
// peer core of the switchboard hosts one and invites bob and other peers, whose cores answer at once. The QML
// singleton ConferenceTest (module "SettingsTest").
class ConferenceTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConferenceTest)
    QML_SINGLETON
public:
    static ConferenceTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~ConferenceTestBackend() override;

    // "dana" hosts a conference and invites bob and "erik"; the application answers. True once everybody joined.
    Q_INVOKABLE bool hostConference(const QString &subject);
    // Bob asks the switchboard's conference server for a meeting with that subject and video and invites those
    // peers; true once bob's conference holds his device and theirs.
    Q_INVOKABLE bool meetOnServer(const QString &subject, const QStringList &guests);
    // The host invites one more peer; true once it joined.
    Q_INVOKABLE bool invite(const QString &user);
    // The peer hangs up.
    Q_INVOKABLE void leave(const QString &user);
    // The member starts or stops sharing its screen; true once the host sees it.
    Q_INVOKABLE bool share(const QString &user, bool enabled);
    // The member leaves the conference for a while (it shows as paused) or enters it again; true once the host
    // sees it.
    Q_INVOKABLE bool hold(const QString &user, bool held);
    // The member mutes or unmutes its microphone in the conference; true once the host sees it.
    Q_INVOKABLE bool mute(const QString &user, bool muted);
    // The host ends the conference.
    Q_INVOKABLE void end();

private:
    ConferenceTestBackend();
    // Signed in once, answering every call.
    RegisteredPeer *peer(const QString &user);
    // The member's view of the conference, or null.
    std::shared_ptr<vorlane::Conference> memberView(const QString &user);
    // Whether the host's device of that member matches `test` within the join time-out.
    bool hostSees(const QString &user, const std::function<bool(const vorlane::ParticipantDevice &)> &test);

    std::map<QString, std::unique_ptr<RegisteredPeer>> m_peers;
    std::shared_ptr<vorlane::Conference> m_conference;
};
