/*
 * Mirrors a running conference for the views: values are read from the library on its own thread,
 * then stored and announced on the UI thread. create() builds the object on the library thread,
 * links it to its ConferenceModel in setSelf() and then moves it to the UI thread. After that the
 * model's signals are handled on the library side, which reads what it needs and posts the results
 * to the setters here. Requests travel the other way, as signals of this object that end in calls
 * on the model. The setters emit when the value differs from the stored one and stay silent
 * otherwise.
 */
#include "core/conference/ConferenceCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/ParticipantDevice.hpp>

QSharedPointer<ConferenceCore> ConferenceCore::create(const std::shared_ptr<vorlane::Conference> &conference) {
    QSharedPointer<ConferenceCore> core(new ConferenceCore(conference), &deleteSharedLater);
    // The links are made before the move, while the object still belongs to the creating thread.
    // Without an application object there is no thread to move to and the object stays where it
    // is.
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

// The start date is the moment this object is made, not a time read from the conference. The other
// values are read directly here, without setters or signals, since nobody can be connected yet.
ConferenceCore::ConferenceCore(const std::shared_ptr<vorlane::Conference> &conference)
    : m_startDate(WallClock::now()) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("ConferenceCore"));
    // A handle made from QML has no conference: an empty object, nothing to read.
    if (!conference)
        return;
    m_model = ConferenceModel::create(conference);
    m_subject = Utils::fromCoreString(conference->getSubject());
    m_participantDeviceCount = int(conference->getParticipantDeviceList().size());
    if (const auto speaker = conference->getActiveSpeakerParticipantDevice())
        m_activeSpeakerDevice = ParticipantDeviceCore::create(speaker);
    m_isLocalScreenSharing = m_model->isLocalScreenSharing();
    m_isScreenSharingEnabled = m_model->isScreenSharingEnabled();
    m_isRecording = conference->isRecording();
    m_isIn = conference->isIn();
    const auto params = conference->getCurrentParams();
    // Missing parameters count as chat disabled.
    m_isChatEnabled = params && params->chatEnabled();
    m_isHostedHere = m_model->isHostedHere();
    if (const auto me = conference->getMe())
        m_me = ParticipantCore::create(me);
    if (const auto address = conference->getConferenceAddress())
        m_uri = Utils::fromCoreString(address->asStringUriOnly());
}

ConferenceCore::~ConferenceCore() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    // An object made without a conference has no model to notify.
    if (m_model)
        emit m_model->removeListener();
}

// Needs the shared pointer that owns this object, which is why it is separate from the
// constructor. Without a model it returns early and m_modelConnection stays null; the handlers
// below may use that pointer unchecked because they are connected through it.
void ConferenceCore::setSelf(const QSharedPointer<ConferenceCore> &self) {
    if (!m_model)
        return;
    m_modelConnection = Connection::create(self, m_model);
    auto link = m_modelConnection;
    link->connectModelSignal(
        &ConferenceModel::activeSpeakerParticipantDevice,
        [this](const std::shared_ptr<vorlane::Conference> &,
               const std::shared_ptr<vorlane::ParticipantDevice> &device) { postActiveSpeaker(device); });
    link->connectModelSignal(
        &ConferenceModel::conferenceStateChanged,
        [this](const std::shared_ptr<vorlane::Conference> &conference, vorlane::Conference::State state) {
            // Read here and passed on by value, so that the UI side does not have to ask the
            // model.
            const int count = m_model->getParticipantDeviceCount();
            m_modelConnection->runOnCoreSide([this, count] { setParticipantDeviceCount(count); });
            // Once the conference is created its speaker and address can differ from what the
            // constructor read, so both are fetched again.
            if (state == vorlane::Conference::State::Created) {
                if (const auto speaker = conference->getActiveSpeakerParticipantDevice()) {
                    auto device = ParticipantDeviceCore::create(speaker);
                    const auto address = conference->getConferenceAddress();
                    const QString uri = address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
                    m_modelConnection->runOnCoreSide([this, device, uri] {
                        setActiveSpeakerDevice(device);
                        // Written without setUri(), so the signal goes out even when the address
                        // is the same as before.
                        m_uri = uri;
                        emit conferenceUriChanged();
                    });
                } else {
                    chooseFallbackSpeaker(conference);
                }
            }
            // Emitted directly instead of being posted, so a receiver cannot rely on the count or
            // the speaker posted above being stored already.
            emit conferenceStateChanged(state);
        });
    link->connectModelSignal(&ConferenceModel::participantDeviceCountChanged,
                             [this](const std::shared_ptr<vorlane::Conference> &conference, int count) {
                                 // A device that comes or goes can change who is shown, so the
                                 // speaker is settled again: the reported one if there is one,
                                 // otherwise the fallback.
                                 if (const auto speaker = conference->getActiveSpeakerParticipantDevice())
                                     postActiveSpeaker(speaker);
                                 else
                                     chooseFallbackSpeaker(conference);
                                 m_modelConnection->runOnCoreSide([this, count] { setParticipantDeviceCount(count); });
                             });
    // The conference tells who shares; the signal's value only says that something changed.
    link->connectModelSignal(&ConferenceModel::isLocalScreenSharingChanged, [this] {
        const bool sharing = m_model->isLocalScreenSharing();
        m_modelConnection->runOnCoreSide([this, sharing] { setIsLocalScreenSharing(sharing); });
    });
    link->connectModelSignal(&ConferenceModel::isScreenSharingEnabledChanged, [this] {
        const bool enabled = m_model->isScreenSharingEnabled();
        m_modelConnection->runOnCoreSide([this, enabled] { setIsScreenSharingEnabled(enabled); });
    });
    // This signal and the participant signals below carry no data to the UI side; a receiver has
    // to fetch what it shows.
    link->connectModelSignal(&ConferenceModel::participantAdminStatusChanged, [this] {
        m_modelConnection->runOnCoreSide([this] { emit participantAdminStatusChanged(); });
    });
    link->connectModelSignal(&ConferenceModel::participantAdded,
                             [this] { m_modelConnection->runOnCoreSide([this] { emit participantAdded(); }); });
    link->connectModelSignal(&ConferenceModel::participantRemoved,
                             [this] { m_modelConnection->runOnCoreSide([this] { emit participantRemoved(); }); });
    link->connectModelSignal(
        &ConferenceModel::participantDeviceAdded, [this](const std::shared_ptr<vorlane::ParticipantDevice> &device) {
            // The captured shared pointer keeps the device alive until the UI side has emitted the
            // signal.
            m_modelConnection->runOnCoreSide([this, device] { emit participantDeviceAdded(device); });
        });
    link->connectModelSignal(&ConferenceModel::participantDeviceRemoved,
                             [this](const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
                                 m_modelConnection->runOnCoreSide(
                                     [this, device] { emit participantDeviceRemoved(device); });
                             });
    // Leaving and entering put the local device on hold and back.
    link->connectModelSignal(&ConferenceModel::participantDeviceStateChanged,
                             [this](const std::shared_ptr<vorlane::Conference> &conference,
                                    const std::shared_ptr<const vorlane::ParticipantDevice> &,
                                    vorlane::ParticipantDevice::State) {
                                 // A missing conference counts as not taking part.
                                 const bool in = conference && conference->isIn();
                                 m_modelConnection->runOnCoreSide([this, in] { setIsIn(in); });
                             });
    // The request is a signal so that the UI can emit it on its own thread while the model is
    // called on the library side.
    link->connectCoreSignal(&ConferenceCore::lToggleScreenSharing,
                            [this] { m_modelConnection->runOnModelSide([this] { m_model->toggleScreenSharing(); }); });
    link->connectCoreSignal(&ConferenceCore::lTerminate,
                            [this] { m_modelConnection->runOnModelSide([this] { m_model->terminate(); }); });
}

// The device object is made on the library side, where the device may be read; the UI side just
// stores it.
void ConferenceCore::postActiveSpeaker(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    auto speaker = ParticipantDeviceCore::create(device);
    m_modelConnection->runOnCoreSide([this, speaker] { setActiveSpeakerDevice(speaker); });
}

// Used when the conference reports no active speaker. With devices [own, A, B] it picks A; if all
// of them are this user's, the current speaker stays.
void ConferenceCore::chooseFallbackSpeaker(const std::shared_ptr<vorlane::Conference> &conference) {
    const auto devices = conference->getParticipantDeviceList();
    // A single device leaves nobody else to show, so the speaker is left as it is.
    if (devices.size() <= 1)
        return;
    for (const auto &device : devices)
        if (device && !ToolModel::isMe(device->getAddress())) {
            postActiveSpeaker(device);
            return;
        }
}

// Unlike the speaker's getter below, this one returns a handle even when there is no participant
// to wrap.
ParticipantGui *ConferenceCore::getMeGui() const {
    return new ParticipantGui(m_me);
}

ParticipantDeviceGui *ConferenceCore::getActiveSpeakerDeviceGui() const {
    return m_activeSpeakerDevice ? new ParticipantDeviceGui(m_activeSpeakerDevice) : nullptr;
}

void ConferenceCore::setActiveSpeakerDevice(const QSharedPointer<ParticipantDeviceCore> &device) {
    // Compares the objects, not the devices behind them: a second object for the same device
    // counts as a change and is announced.
    if (m_activeSpeakerDevice == device)
        return;
    m_activeSpeakerDevice = device;
    qDebug().noquote() << logFormat().arg(QStringLiteral("Changing active speaker device to %1")
                                              .arg(device ? device->getAddress() : QStringLiteral("None")));
    emit activeSpeakerDeviceChanged();
}

void ConferenceCore::setIsReady(bool ready) {
    // A call from another thread would race with the views that read this value, hence the check.
    checkMainThread(logFormat().arg(Q_FUNC_INFO));
    if (m_isReady == ready)
        return;
    m_isReady = ready;
    emit isReadyChanged();
}

void ConferenceCore::setIsIn(bool in) {
    if (m_isIn == in)
        return;
    m_isIn = in;
    emit isInChanged();
}

// Changes the value shown and nothing else: no request to start or stop recording leaves from
// here.
void ConferenceCore::setIsRecording(bool recording) {
    if (m_isRecording == recording)
        return;
    m_isRecording = recording;
    emit isRecordingChanged();
}

// Stores the subject for the views without passing it to the model.
void ConferenceCore::setSubject(const QString &subject) {
    if (m_subject == subject)
        return;
    m_subject = subject;
    emit subjectChanged();
}

// Used for a plain change of address; the handler for a created conference stores the address
// itself and emits in any case.
void ConferenceCore::setUri(const QString &uri) {
    if (m_uri == uri)
        return;
    m_uri = uri;
    emit conferenceUriChanged();
}

// Stores the state reported by the conference. Switching the sharing is a separate request,
// lToggleScreenSharing, whose result comes back here through the model's signal.
void ConferenceCore::setIsLocalScreenSharing(bool sharing) {
    checkMainThread(logFormat().arg(Q_FUNC_INFO));
    if (m_isLocalScreenSharing == sharing)
        return;
    m_isLocalScreenSharing = sharing;
    emit isLocalScreenSharingChanged();
}

void ConferenceCore::setIsScreenSharingEnabled(bool enabled) {
    checkMainThread(logFormat().arg(Q_FUNC_INFO));
    if (m_isScreenSharingEnabled == enabled)
        return;
    m_isScreenSharingEnabled = enabled;
    emit isScreenSharingEnabledChanged();
}

// Two model signals lead here, the state change and the count change, so the same count can arrive
// twice; the comparison keeps the second one silent.
void ConferenceCore::setParticipantDeviceCount(int count) {
    if (m_participantDeviceCount == count)
        return;
    m_participantDeviceCount = count;
    emit participantDeviceCountChanged();
}
