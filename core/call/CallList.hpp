#pragma once

#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ApplicationListHolder.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

namespace vorlane {
class Call;
} // namespace vorlane
class CallCore;
class CallGui;
class CoreModel;
Q_MOC_INCLUDE("core/call/CallGui.hpp")

// The calls in progress, one CallCore per row in the order they came. Follows the library core's new and
// released calls, keeps the current call, tells whether any call exists and whether one belongs to a
// conference the local user does not administer, and merges every call into one conference on request.
class CallList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallList)
    Q_PROPERTY(CallGui *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(bool haveCall READ getHaveCall NOTIFY haveCallChanged)
    Q_PROPERTY(bool haveNonAdminMeeting READ getHaveNonAdminMeeting NOTIFY haveNonAdminMeetingChanged)
    Q_PROPERTY(CallGui *ringingCall READ getRingingCall NOTIFY ringingCallChanged)

public:
    [[nodiscard]] static QSharedPointer<CallList> create();
    CallList();
    ~CallList() override;
    void setSelf(const QSharedPointer<CallList> &me);

    // A new handle of the current call on every read; null when there is none.
    [[nodiscard]] CallGui *getCurrentCall() const;
    void setCurrentCall(CallGui *call);
    [[nodiscard]] QSharedPointer<CallCore> getCurrentCallCore() const { return m_currentCall; }
    void setCurrentCallCore(const QSharedPointer<CallCore> &call);
    [[nodiscard]] bool getHaveCall() const { return m_haveCall; }
    [[nodiscard]] bool getHaveNonAdminMeeting() const { return m_haveNonAdminMeeting; }

    [[nodiscard]] QSharedPointer<CallCore> findCallById(const QString &id) const;
    // The first call in state IncomingReceived, in list order.
    [[nodiscard]] QSharedPointer<CallCore> getFirstIncomingCall() const;
    // A new handle of the first ringing incoming call on every read; null when none rings. Announced only when
    // that call changes.
    [[nodiscard]] CallGui *getRingingCall() const;
    // The first call that is not the current one.
    [[nodiscard]] QSharedPointer<CallCore> getNextCall() const;
    void updateHaveNonAdminMeeting();

    // Library thread: the call object of a library call, followed by this list.
    [[nodiscard]] QSharedPointer<CallCore> createCallCore(const std::shared_ptr<vorlane::Call> &call);

    // The application-wide list. The application installs its own holder; without one a process-wide
    // reference stands in.
    using Getter = ApplicationListHolder<CallList>::Getter;
    static void setApplicationListHolder(Getter getter);
    [[nodiscard]] static QSharedPointer<CallList> getApplicationList();
    static void setApplicationList(const QSharedPointer<CallList> &list);

    // Role 0 gives a new CallGui of the row's call.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate();
    void lMergeAll();
    void haveCallChanged();
    void haveNonAdminMeetingChanged();
    void currentCallChanged();
    void ringingCallChanged();

private:
    void onCallStateChanged();
    void refill();
    void mergeAll();
    void apply(const QList<QSharedPointer<CallCore>> &calls, const QSharedPointer<CallCore> &currentCall,
               bool haveNonAdminMeeting);
    void addCall(const QSharedPointer<CallCore> &call);
    void setHaveCall(bool haveCall);
    void setHaveNonAdminMeeting(bool haveNonAdminMeeting);
    void updateRingingCall();

    bool m_haveCall = false;
    bool m_haveNonAdminMeeting = false;
    QSharedPointer<CallCore> m_currentCall;
    QSharedPointer<CallCore> m_ringingCall;
    QSharedPointer<SafeConnection<CallList, CoreModel>> m_modelConnection;
};
