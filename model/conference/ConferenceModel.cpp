/*
 * Connects one live conference to the rest of the program in both directions. The commands fetch
 * the library object on each call, do nothing without it and emit no signals themselves; the
 * library reports changes through the listener callbacks, which pass them on as signals. Three of
 * those callbacks emit isScreenSharingEnabledChanged, which the constructor ties to
 * onIsScreenSharingEnabledChanged, so the call's layout follows whichever of them fires. Counts
 * and sharing states are not stored here but read from the library each time. Build the model
 * through create, which also does the setSelf step that the constructor leaves out.
 */
#include "model/conference/ConferenceModel.hpp"

#include <QDebug>
#include <algorithm>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>

namespace {

// Gives an empty text for a null address, so the log lines below can pass on whatever they hold.
QString uriOf(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// Uses the full text of the address, where uriOf keeps to the URI. Empty both for a null device
// and for a device without an address.
QString addressOf(const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    const auto address = device ? device->getAddress() : nullptr;
    return address ? Utils::fromCoreString(address->asString()) : QString();
}

// New parameters from the call's current ones (the defaults without a call); null without a core.
std::shared_ptr<vorlane::CallParams> paramsFor(const std::shared_ptr<vorlane::Call> &call) {
    const auto model = CoreModel::getInstance();
    const auto core = model ? model->getCore() : nullptr;
    return core ? core->createCallParams(call) : nullptr;
}

} // namespace

// setSelf takes the shared pointer to the model, which does not exist until construction is over,
// so this step cannot move into the constructor.
std::shared_ptr<ConferenceModel> ConferenceModel::create(const std::shared_ptr<vorlane::Conference> &conference) {
    auto model = Utils::makeQObject_ptr<ConferenceModel>(conference);
    model->setSelf(model);
    return model;
}

ConferenceModel::ConferenceModel(const std::shared_ptr<vorlane::Conference> &conference) {
    setLibraryObject(conference);
    checkLibraryThread(QStringLiteral("ConferenceModel"));
    qDebug().noquote() << QStringLiteral("[ConferenceModel] new %1, SDKModel=%2")
                              .arg(QString::asprintf("%p", static_cast<void *>(this)),
                                   QString::asprintf("%p", static_cast<void *>(conference.get())));
    // The slot takes no argument, so the signal's flag is dropped: it runs alike when sharing
    // starts and when it ends, and reads what it needs from the call.
    connect(this, &ConferenceModel::isScreenSharingEnabledChanged, this,
            &ConferenceModel::onIsScreenSharingEnabledChanged);
}

ConferenceModel::~ConferenceModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
}

void ConferenceModel::addParticipant(const std::shared_ptr<vorlane::Address> &address) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto conference = getLibraryObject())
        conference->addParticipant(address);
}

// Decides per participant, not per device: with two devices Alerting the participant is removed,
// but with one Alerting and one in a state other than Joining or Alerting the participant is left
// alone. A null address or a missing conference gives 0.
int ConferenceModel::withdrawInvitation(const std::shared_ptr<const vorlane::Address> &address) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto conference = getLibraryObject();
    int ended = 0;
    if (!conference || !address)
        return ended;
    // An invitee is listed with the devices being called; the conference (here or at its server) ends the call.
    const auto called = [](const std::shared_ptr<vorlane::ParticipantDevice> &device) {
        const auto state = device->getState();
        return state == vorlane::ParticipantDevice::State::Joining ||
               state == vorlane::ParticipantDevice::State::Alerting;
    };
    for (const auto &participant : conference->getParticipantList()) {
        const auto own = participant ? participant->getAddress() : nullptr;
        const auto devices =
            participant ? participant->getDevices() : std::list<std::shared_ptr<vorlane::ParticipantDevice>>();
        // The test for an empty list is needed because all_of is true for one: a participant
        // without devices would otherwise pass as still being called.
        if (!own || !own->weakEqual(address) || devices.empty() || !std::all_of(devices.begin(), devices.end(), called))
            continue;
        // Only a result of 0 counts as removed, so two matching participants with one failed
        // removal give 1.
        if (conference->removeParticipant(participant) == 0)
            ++ended;
    }
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Withdrew %1 invitation(s) of %2").arg(ended).arg(uriOf(address)));
    return ended;
}

void ConferenceModel::removeParticipant(const std::shared_ptr<vorlane::Address> &address) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto conference = getLibraryObject();
    if (!conference || !address)
        return;
    // The wanted text is made once, and the loop does not stop at the first match, so several
    // participants with the same address all go. Whether they have joined plays no part, unlike in
    // withdrawInvitation.
    const std::string wanted = address->asStringUriOnly();
    for (const auto &participant : conference->getParticipantList()) {
        const auto own = participant ? participant->getAddress() : nullptr;
        if (own && own->asStringUriOnly() == wanted)
            conference->removeParticipant(participant);
    }
}

void ConferenceModel::setParticipantAdminStatus(const std::shared_ptr<vorlane::Participant> &participant, bool status) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto conference = getLibraryObject())
        conference->setParticipantAdminStatus(participant, status);
}

// Counts devices and not people, so a participant listed with two devices adds 2. Gives 0 without
// a conference.
int ConferenceModel::getParticipantDeviceCount() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto conference = getLibraryObject();
    return conference ? int(conference->getParticipantDeviceList().size()) : 0;
}

// False has two meanings: the conference is reached through a call, or there is no conference at
// all.
bool ConferenceModel::isHostedHere() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto conference = getLibraryObject();
    return conference && !conference->getCall();
}

void ConferenceModel::terminate() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto conference = getLibraryObject())
        conference->terminate();
}

// Who shares now decides the action: nobody means start, this side means stop, another device
// means leave. The changes are made on new parameters and take effect only through the update at
// the end, so every early return leaves the call as it was.
void ConferenceModel::toggleScreenSharing() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto conference = getLibraryObject();
    if (!conference)
        return;
    const auto sharer = conference->getScreenSharingParticipantDevice();
    if (sharer && !ToolModel::isLocal(conference, sharer))
        return;
    const bool enable = !sharer;
    const auto call = conference->getCall();
    // Without a call the parameters are still made, from the defaults; the missing call is caught
    // further down, before the update needs it.
    auto params = paramsFor(call);
    if (params) {
        params->enableScreenSharing(enable);
        // Starting also needs video switched on and a direction that sends. Stopping only clears
        // the sharing flag and leaves layout, video and direction as the call has them.
        if (enable) {
            params->setConferenceVideoLayout(vorlane::Conference::Layout::ActiveSpeaker);
            params->enableVideo(true);
            const auto direction = params->getVideoDirection();
            // Adds sending without changing whether the call receives: RecvOnly becomes SendRecv,
            // SendRecv stays, and any other direction becomes SendOnly.
            params->setVideoDirection(direction == vorlane::MediaDirection::RecvOnly ||
                                              direction == vorlane::MediaDirection::SendRecv
                                          ? vorlane::MediaDirection::SendRecv
                                          : vorlane::MediaDirection::SendOnly);
        }
    }
    // A missing core ends here too, since paramsFor then returns null.
    if (!params || !params->isValid()) {
        qCritical().noquote() << logFormat().arg(
            QStringLiteral("Cannot toggle screen sharing because parameters are invalid"));
        return;
    }
    if (!call) {
        qCritical().noquote() << logFormat().arg(
            QStringLiteral("Cannot toggle screen sharing because call associated to this conference is null"));
        return;
    }
    call->update(params);
    qInfo().noquote() << logFormat().arg(QStringLiteral("Toggling screen sharing %1, direction=%2")
                                             .arg(enable ? 1 : 0)
                                             .arg(int(params->getVideoDirection())));
}

// Asks for the sharing device, because the user may be connected from several and only this one
// counts as local. isScreenSharingEnabled asks for the participant instead and is true whoever
// shares.
bool ConferenceModel::isLocalScreenSharing() const {
    const auto conference = getLibraryObject();
    const auto device = conference ? conference->getScreenSharingParticipantDevice() : nullptr;
    return device && ToolModel::isLocal(conference, device);
}

bool ConferenceModel::isScreenSharingEnabled() const {
    const auto conference = getLibraryObject();
    return conference && conference->getScreenSharingParticipant() != nullptr;
}

void ConferenceModel::onIsScreenSharingEnabledChanged() {
    const auto conference = getLibraryObject();
    const auto call = conference ? conference->getCall() : nullptr;
    // Without a call there is nothing to lay out.
    auto params = call ? paramsFor(call) : nullptr;
    if (!params)
        return;
    const auto layout = params->getConferenceVideoLayout();
    qInfo().noquote() << logFormat().arg(QStringLiteral("Old Layout=%1").arg(int(layout)));
    // Other layouts stay, and so does a grid without video. The update below is sent in either
    // case, and the end of sharing does not bring the grid back.
    if (layout == vorlane::Conference::Layout::Grid && params->videoEnabled())
        params->setConferenceVideoLayout(vorlane::Conference::Layout::ActiveSpeaker);
    call->update(params);
}

// Devices of the user's own participant; 0 when the conference or that participant is missing. The
// callbacks use the number for their log lines only.
int ConferenceModel::meDeviceCount() const {
    const auto conference = getLibraryObject();
    const auto me = conference ? conference->getMe() : nullptr;
    return me ? int(me->getDevices().size()) : 0;
}

// ---- Listener ----

void ConferenceModel::onParticipantAdded(const std::shared_ptr<vorlane::Conference> &conference,
                                         const std::shared_ptr<vorlane::Participant> &participant) {
    qInfo().noquote() << "onParticipant Added" << uriOf(participant ? participant->getAddress() : nullptr);
    // The participant is announced before the count, so a receiver already knows who came when the
    // new number arrives. The count is read again from the held conference and not worked out from
    // the previous one.
    emit participantAdded(participant);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantRemoved(const std::shared_ptr<vorlane::Conference> &conference,
                                           const std::shared_ptr<const vorlane::Participant> &participant) {
    qInfo().noquote() << "onParticipant Removed" << uriOf(participant ? participant->getAddress() : nullptr);
    emit participantRemoved(participant);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantDeviceAdded(const std::shared_ptr<vorlane::Conference> &conference,
                                               const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    qInfo().noquote() << "onParticipantDeviceAdded";
    const int meDevices = meDeviceCount();
    qInfo().noquote() << "Me devices : " << meDevices;
    // The addresses are listed only from two own devices up, when the user is in the conference
    // from more than one place.
    if (meDevices > 1)
        for (const auto &own : conference->getMe()->getDevices())
            qDebug().noquote() << "\t--> " << addressOf(own);
    emit participantDeviceAdded(device);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantDeviceRemoved(const std::shared_ptr<vorlane::Conference> &conference,
                                                 const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    qDebug().noquote() << "onParticipantDeviceRemoved: " << addressOf(device) << " isInConf?["
                       << (device && device->isInConference()) << "]";
    qDebug().noquote() << "Me devices : " << meDeviceCount();
    // A device that is removed while sharing takes the sharing with it. This signal tells the
    // listeners so and also starts the layout update, and it goes out before the removal itself is
    // announced.
    if (device && device->screenSharingEnabled())
        emit isScreenSharingEnabledChanged(false);
    emit participantDeviceRemoved(device);
    emit participantDeviceCountChanged(conference, getParticipantDeviceCount());
}

void ConferenceModel::onParticipantAdminStatusChanged(const std::shared_ptr<vorlane::Conference> &,
                                                      const std::shared_ptr<const vorlane::Participant> &participant) {
    qInfo().noquote() << "onParticipantAdminStatusChanged";
    emit participantAdminStatusChanged(participant);
}

// The device may be null for the log line, which then shows an empty address and a 0; the signal
// passes it on unchanged, so receivers must test it themselves.
void ConferenceModel::onParticipantDeviceStateChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                                      const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                                      vorlane::ParticipantDevice::State state) {
    qDebug().noquote() << "onParticipantDeviceStateChanged: " << addressOf(device) << " isInConf?["
                       << (device && device->isInConference()) << "] " << int(state);
    emit participantDeviceStateChanged(conference, device, state);
}

void ConferenceModel::onParticipantDeviceScreenSharingChanged(
    const std::shared_ptr<vorlane::Conference> &, const std::shared_ptr<const vorlane::ParticipantDevice> &device,
    bool enabled) {
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("onParticipantDeviceScreenSharingChanged: %1. Enabled:%2").arg(addressOf(device)).arg(enabled));
    // Goes from the particular to the general: first which device changed, then whether it is the
    // local one, and last the conference-wide signal that also starts the layout update. Sharing
    // by a remote device skips the middle signal.
    emit participantDeviceScreenSharingChanged(device, enabled);
    if (ToolModel::isLocal(getLibraryObject(), device))
        emit isLocalScreenSharingChanged(enabled);
    emit isScreenSharingEnabledChanged(enabled);
}

void ConferenceModel::onParticipantDeviceMediaAvailabilityChanged(
    const std::shared_ptr<vorlane::Conference> &, const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    qInfo().noquote() << "onParticipantDeviceMediaAvailabilityChanged: video stream available ="
                      << (device && device->getStreamAvailability(vorlane::StreamType::Video))
                      << ". Device: " << addressOf(device);
    // The log line looks at video alone, but the signal carries just the device, so receivers have
    // to ask it about the stream they care about.
    emit participantDeviceMediaAvailabilityChanged(device);
}

void ConferenceModel::onParticipantDeviceMediaCapabilityChanged(
    const std::shared_ptr<vorlane::Conference> &, const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    // The capability is logged as the number of its enum value, with 0 written for a null device.
    qInfo().noquote() << "onParticipantDeviceMediaCapabilityChanged: "
                      << (device ? int(device->getStreamCapability(vorlane::StreamType::Video)) : 0)
                      << ". Device: " << addressOf(device);
    emit participantDeviceMediaCapabilityChanged(device);
}

void ConferenceModel::onStateChanged(const std::shared_ptr<vorlane::Conference> &conference,
                                     vorlane::Conference::State newState) {
    qInfo().noquote() << logFormat().arg(QStringLiteral("onStateChanged:%1").arg(int(newState)));
    // Sharing may already be running when the conference reaches Created, so the device count and
    // a running sharing are announced here from what the library holds. Both go out before
    // conferenceStateChanged, so receivers of that signal already have them. If nobody shares, no
    // sharing signal is sent.
    if (newState == vorlane::Conference::State::Created) {
        const auto watched = getLibraryObject();
        emit participantDeviceCountChanged(conference, watched ? int(watched->getParticipantDeviceList().size()) : 0);
        if (watched && watched->getScreenSharingParticipant())
            emit isScreenSharingEnabledChanged(true);
    }
    emit conferenceStateChanged(conference, newState);
}

void ConferenceModel::onSubjectChanged(const std::shared_ptr<vorlane::Conference> &, const std::string &subject) {
    qInfo().noquote() << "onSubjectChanged";
    // The text is passed on as the library's std::string, so receivers do the conversion to
    // QString.
    emit subjectChanged(subject);
}

void ConferenceModel::onParticipantDeviceIsSpeakingChanged(
    const std::shared_ptr<vorlane::Conference> &, const std::shared_ptr<const vorlane::ParticipantDevice> &device,
    bool isSpeaking) {
    emit participantDeviceIsSpeakingChanged(device, isSpeaking);
}

void ConferenceModel::onParticipantDeviceIsMuted(const std::shared_ptr<vorlane::Conference> &conference,
                                                 const std::shared_ptr<const vorlane::ParticipantDevice> &device,
                                                 bool isMuted) {
    emit participantDeviceIsMuted(conference, device, isMuted);
}

void ConferenceModel::onAudioDeviceChanged(const std::shared_ptr<vorlane::Conference> &,
                                           const std::shared_ptr<const vorlane::AudioDevice> &) {
    qDebug().noquote() << "onAudioDeviceChanged is not yet implemented.";
}

void ConferenceModel::onActiveSpeakerParticipantDevice(
    const std::shared_ptr<vorlane::Conference> &conference,
    const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    qDebug().noquote() << "onActiveSpeakerParticipantDevice: " << (device ? addressOf(device) : QStringLiteral("NULL"));
    // The callback's device is const while the signal carries a non-const one, so the speaker is
    // asked of the conference again. The signal therefore names the speaker at this moment,
    // possibly null, while the log line shows the device from the callback.
    emit activeSpeakerParticipantDevice(conference,
                                        conference ? conference->getActiveSpeakerParticipantDevice() : nullptr);
}
