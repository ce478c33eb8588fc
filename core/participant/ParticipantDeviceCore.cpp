/*
 * Keeps a UI-side copy of one conference device: its names, its state and its audio and video
 * flags. The constructor reads the library on the library thread, and setSelf then subscribes to
 * the device model. Each report is handled first on the library thread, where the model may be
 * queried, and the values are then carried to the setters on the UI side. Those setters drop
 * unchanged values, so overlapping reports lead to one signal.
 */
#include "core/participant/ParticipantDeviceCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/participant/ParticipantDeviceModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Participant.hpp>

using DeviceState = VorlaneEnums::ParticipantDeviceState;

QSharedPointer<ParticipantDeviceCore>
ParticipantDeviceCore::create(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent) {
    QSharedPointer<ParticipantDeviceCore> core(new ParticipantDeviceCore(device, parent), &deleteSharedLater);
    // Done once the shared pointer exists, because the thread link is built from it.
    core->setSelf(core);
    // Qt refuses to move an object that has a parent, so a child stays in the thread that made it.
    if (QCoreApplication *app = QCoreApplication::instance(); app && !parent)
        core->moveToThread(app->thread());
    return core;
}

ParticipantDeviceCore::ParticipantDeviceCore(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent)
    : QObject(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(nameOfClass());
    // Without a device m_model stays null; setSelf and the destructor test for that.
    if (!device)
        return;
    m_name = Utils::fromCoreString(device->getName());
    const auto address = device->getAddress();
    if (address) {
        // The full text of the address, display name and parameters included, while m_address
        // keeps the bare URI.
        m_uniqueAddress = Utils::fromCoreString(address->asString());
        m_address = Utils::fromCoreString(address->asStringUriOnly());
    }
    const auto participant = device->getParticipant();
    const auto participantAddress = participant ? participant->getAddress() : nullptr;
    if (participantAddress)
        m_displayName = Utils::fromCoreString(participantAddress->getDisplayName());
    // Reached when the participant is missing, has no address or has an unnamed one; the name is
    // then looked up from the device's address.
    if (m_displayName.isEmpty())
        m_displayName = ToolModel::getDisplayName(address);
    m_isMuted = device->getIsMuted();
    m_isSpeaking = device->getIsSpeaking();
    m_model = ParticipantDeviceModel::create(device);
    // Converted by number, so both enumerations must list their states with equal values.
    m_state = DeviceState(int(device->getState()));
    qDebug().noquote() << logFormat().arg(QStringLiteral("Address = ") + m_address);
    // Local means that one of the user's accounts matches the device's address.
    m_isLocal = ToolModel::findAccount(address) != nullptr;
    m_videoEnabled = m_model->isVideoEnabled();
    // The starting value comes from the state alone, since no change has been reported yet;
    // afterwards onStateChanged keeps it up to date.
    m_isPaused = m_state == DeviceState::Left || m_state == DeviceState::OnHold;
    m_isMe = ToolModel::isMe(m_address);
    // Nothing announces a change of these two: read once here, where the library may be asked.
    m_securityLevel = m_model->getSecurityLevel();
    m_timeOfJoining = time_t(m_model->getTimeOfJoining());
}

ParticipantDeviceCore::~ParticipantDeviceCore() {
    // The device holds its listener: detached on the library thread, the model can go.
    if (m_model)
        emit m_model->removeListener();
}

void ParticipantDeviceCore::setSelf(const QSharedPointer<ParticipantDeviceCore> &self) {
    // A core without a device has nothing to follow.
    if (!m_model)
        return;
    m_modelConnection = SafeConnection<ParticipantDeviceCore, ParticipantDeviceModel>::create(self, m_model);
    auto link = m_modelConnection;
    link->connectModelSignal(&ParticipantDeviceModel::isSpeakingChanged, [this, link](bool speaking) {
        // The slot ignores its device argument, so null is enough.
        link->runOnCoreSide([this, speaking] { onIsSpeakingChanged(nullptr, speaking); });
    });
    link->connectModelSignal(&ParticipantDeviceModel::isMutedChanged, [this, link](bool muted) {
        link->runOnCoreSide([this, muted] { onIsMuted(nullptr, muted); });
    });
    link->connectModelSignal(&ParticipantDeviceModel::stateChanged, [this, link](DeviceState state) {
        // Read before crossing over, while still on the library thread, so that state and video
        // reach the UI in one step.
        const bool video = m_model->isVideoEnabled();
        link->runOnCoreSide([this, state, video] {
            onStateChanged(state);
            setIsVideoEnabled(video);
        });
    });
    // One handler serves both stream signals: it takes none of their arguments and asks the model
    // for the resulting video flag.
    const auto rereadVideo = [this, link] {
        const bool video = m_model->isVideoEnabled();
        link->runOnCoreSide([this, video] { setIsVideoEnabled(video); });
    };
    link->connectModelSignal(&ParticipantDeviceModel::streamCapabilityChanged, rereadVideo);
    link->connectModelSignal(&ParticipantDeviceModel::streamAvailabilityChanged, rereadVideo);
}

void ParticipantDeviceCore::onIsSpeakingChanged(const std::shared_ptr<vorlane::ParticipantDevice> &, bool speaking) {
    setIsSpeaking(speaking);
}

void ParticipantDeviceCore::onIsMuted(const std::shared_ptr<vorlane::ParticipantDevice> &, bool muted) {
    setIsMuted(muted);
}

// Only Present and OnHold touch the paused flag. A device that goes from OnHold to another state
// stays paused until Present is reported.
void ParticipantDeviceCore::onStateChanged(DeviceState state) {
    if (state == DeviceState::Present)
        setPaused(false);
    else if (state == DeviceState::OnHold)
        setPaused(true);
    // Comes last so that listeners to stateChanged already find the matching paused flag.
    setState(state);
}

void ParticipantDeviceCore::setIsLocal(bool isLocal) {
    if (m_isLocal == isLocal)
        return;
    m_isLocal = isLocal;
    emit isLocalChanged();
}

void ParticipantDeviceCore::setPaused(bool paused) {
    if (m_isPaused == paused)
        return;
    m_isPaused = paused;
    emit isPausedChanged();
}

void ParticipantDeviceCore::setIsSpeaking(bool speaking) {
    if (m_isSpeaking == speaking)
        return;
    m_isSpeaking = speaking;
    emit isSpeakingChanged();
}

void ParticipantDeviceCore::setIsMuted(bool muted) {
    if (m_isMuted == muted)
        return;
    m_isMuted = muted;
    emit isMutedChanged();
}

void ParticipantDeviceCore::setState(DeviceState state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void ParticipantDeviceCore::setIsVideoEnabled(bool enabled) {
    // State, capability and availability reports all end here. If three in a row say true, only
    // the first that changes the flag is logged and announced.
    if (m_videoEnabled == enabled)
        return;
    m_videoEnabled = enabled;
    qDebug().noquote() << logFormat().arg(QLatin1String(Q_FUNC_INFO)) << m_address << enabled;
    emit videoEnabledChanged();
}
