#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

namespace vorlane {
class ParticipantDevice;
} // namespace vorlane
class CallCore;
class CallGui;
class ConferenceCore;
class ConferenceModel;
class CoreModel;
class ParticipantDeviceCore;
template <class A, class B> class SafeConnection;

// The devices of the conference of one call, one row per device in the library's order; follows the call to
// its conference and the conference's joins, leaves and creation. Role 0 gives a new ParticipantDeviceGui.
class ParticipantDeviceList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantDeviceList)

public:
    // UI thread.
    [[nodiscard]] static QSharedPointer<ParticipantDeviceList> create();
    ParticipantDeviceList();
    ~ParticipantDeviceList() override;
    void setSelf(const QSharedPointer<ParticipantDeviceList> &me);

    [[nodiscard]] CallGui *getCurrentCall() const { return m_currentCall; }
    void setCurrentCall(CallGui *call);
    // Clears the rows and, with a conference, asks the library for its devices.
    void setConferenceCore(const QSharedPointer<ConferenceCore> &conference);
    [[nodiscard]] QSharedPointer<ConferenceCore> getConferenceCore() const { return m_conference; }

    // Library thread: a new object for each device of the conference, in the library's order.
    [[nodiscard]] QList<QSharedPointer<ParticipantDeviceCore>>
    buildDevices(const std::shared_ptr<ConferenceModel> &conferenceModel) const;
    // Replaces every row in one reset.
    void setDevices(const QList<QSharedPointer<ParticipantDeviceCore>> &devices);
    // Row 0 of the list itself; null when it is empty.
    [[nodiscard]] QSharedPointer<ParticipantDeviceCore> getMe() const;
    [[nodiscard]] QSharedPointer<ParticipantDeviceCore> findDeviceByUniqueAddress(const QString &address) const;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void currentCallChanged();

private:
    void requestDevices(const std::shared_ptr<ConferenceModel> &conferenceModel);
    void followConference(CallCore *callCore);
    void onDeviceAdded(const std::shared_ptr<vorlane::ParticipantDevice> &device);
    void onDeviceRemoved(const std::shared_ptr<const vorlane::ParticipantDevice> &device);
    void appendDevice(const QSharedPointer<ParticipantDeviceCore> &device);

    QPointer<CallGui> m_currentCall;
    QPointer<CallCore> m_currentCallCore;
    QSharedPointer<ConferenceCore> m_conference;
    QList<QMetaObject::Connection> m_conferenceConnections;
    QSharedPointer<SafeConnection<ParticipantDeviceList, CoreModel>> m_modelConnection;
};
