#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

namespace vorlane {
class Address;
} // namespace vorlane
class CallCore;
class CallGui;
class ConferenceCore;
class ConferenceModel;
class CoreModel;
class ParticipantCore;
template <class A, class B> class SafeConnection;
Q_MOC_INCLUDE("core/participant/ParticipantCore.hpp")

// The participants of the conference of one call, the local one last, rebuilt from the library whenever the
// conference reports a participant added, removed or changed in role. Carries out the organiser's operations:
// invitations (shown at once as placeholder rows), removals and the admin role. Role 0 gives a new
// ParticipantGui.
class ParticipantList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantList)

public:
    // UI thread.
    [[nodiscard]] static QSharedPointer<ParticipantList> create();
    ParticipantList();
    ~ParticipantList() override;
    void setSelf(const QSharedPointer<ParticipantList> &me);

    [[nodiscard]] CallGui *getCurrentCall() const;
    void setCurrentCall(CallGui *call);
    // Clears the rows and, with a conference, asks the library for its participants.
    void setConferenceCore(const QSharedPointer<ConferenceCore> &conference);
    [[nodiscard]] QSharedPointer<ConferenceCore> getConferenceCore() const { return m_conference; }

    // Library thread: one object per participant in the library's order, then the local one.
    [[nodiscard]] QList<QSharedPointer<ParticipantCore>>
    buildParticipants(const std::shared_ptr<ConferenceModel> &conferenceModel) const;

    // Invites the address unless a listed participant has it (weakly equal after interpretation); a text
    // that is no address is refused. The placeholder row is added at once; it leaves the list, and its
    // invitation is withdrawn, when the invitee has not joined within the invitation time.
    void addAddress(const QString &address);
    // Whether a listed participant has that address. Waits for the library thread.
    [[nodiscard]] bool contains(const QString &address) const;
    // Asks the conference to remove the first listed participant with that participant's address; its row goes
    // with the rebuild that follows. A placeholder row goes at once and its invitation is withdrawn.
    Q_INVOKABLE void remove(ParticipantCore *participant);
    using ListProxy::remove;

    // Seconds a placeholder waits for its invitee; 30 unless changed.
    [[nodiscard]] int getInvitationTimeout() const { return m_invitationTimeout; }
    void setInvitationTimeout(int secs) { m_invitationTimeout = secs; }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void resetData() override;

signals:
    void securityLevelChanged();
    void deviceSecurityLevelChanged(std::shared_ptr<const vorlane::Address> device);
    void participantsChanged();
    void lUpdateParticipants();
    void lSetParticipantAdminStatus(ParticipantCore *participant, bool status);
    void currentCallChanged();

private:
    enum class Presence { Invalid, Listed, New };
    // Interprets the text and compares it with every row on the library thread, waiting for the answer.
    [[nodiscard]] Presence presenceOf(const QString &address) const;
    void followConference(CallCore *callCore);
    void requestParticipants();
    void setParticipants(const QList<QSharedPointer<ParticipantCore>> &participants);
    void setAdminStatus(ParticipantCore *participant, bool status);
    // The placeholder's own invitation time ended: the row goes if it is still listed, and an invitee the
    // conference still calls is withdrawn.
    void onInvitationTimeout(ParticipantCore *placeholder);
    void withdraw(const QSharedPointer<QObject> &placeholder);
    using AddressAction = std::function<void(ConferenceModel &, const std::shared_ptr<vorlane::Address> &)>;
    // Runs the action on the library thread with the conference's model and the interpreted address; false
    // without a conference model (nothing runs then, nor for a text that is no address).
    bool withConferenceAddress(const QString &address, const AddressAction &action);

    QPointer<CallGui> m_currentCall;
    QPointer<CallCore> m_currentCallCore;
    QSharedPointer<ConferenceCore> m_conference;
    QList<QMetaObject::Connection> m_conferenceConnections;
    QSharedPointer<SafeConnection<ParticipantList, CoreModel>> m_modelConnection;
    // The rows added by invitations since the last rebuild.
    QSet<const QObject *> m_placeholders;
    // The placeholders of invitations whose time runs, kept past the rebuild that replaces their rows.
    QHash<const QObject *, QSharedPointer<ParticipantCore>> m_invitations;
    int m_invitationTimeout = 30;
};
