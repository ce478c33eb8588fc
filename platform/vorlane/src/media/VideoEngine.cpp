#include "media/VideoEngine.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "call/CallEngine.hpp"
#include "call/CallPrivate.hpp"
#include "conference/ParticipantDevicePrivate.hpp"
#include "core/CorePrivate.hpp"
#include "media/CameraCapture.hpp"
#include "media/DeviceEngine.hpp"
#include "media/VideoPattern.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/Conference.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/Player.hpp"
#include "vorlane/SipNetwork.hpp"
#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

namespace {

constexpr std::chrono::milliseconds kFrameInterval{33};

std::int64_t millisecondsBetween(Clock::TimePoint from, Clock::TimePoint to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

std::string peerName(const Call &call) {
    const auto remote = call.getRemoteAddress();
    if (!remote)
        return {};
    return remote->getDisplayName().empty() ? remote->getUsername() : remote->getDisplayName();
}

} // namespace

VideoEngine::VideoEngine(CorePrivate &core)
    : m_core(core)
    , m_started(core.clock->now()) {}

VideoEngine::~VideoEngine() = default;

void *VideoEngine::createRenderer() {
    const auto factory = Factory::get()->getVideoRendererFactory();
    return factory ? factory->createRenderer() : nullptr;
}

std::shared_ptr<VideoSink> VideoEngine::sinkOf(void *windowId) {
    if (!windowId)
        return nullptr;
    const auto factory = Factory::get()->getVideoRendererFactory();
    return factory ? factory->sinkOf(windowId) : nullptr;
}

void VideoEngine::setPreviewWindow(void *windowId) {
    m_previewWindow = windowId;
    m_preview = sinkOf(windowId);
}

namespace {
bool streamsRun(const Call &call) {
    const auto state = call.getState();
    return state == CallState::StreamsRunning || state == CallState::UpdatedByRemote || state == CallState::Updating;
}
} // namespace

bool VideoEngine::remoteVideoRuns(const Call &call) {
    const auto current = streamsRun(call) ? call.getCurrentParams() : nullptr;
    return current && current->getReceivedVideoDefinition();
}

bool VideoEngine::localVideoRuns(const Call &call) {
    const auto current = streamsRun(call) ? call.getCurrentParams() : nullptr;
    return current && current->getSentVideoDefinition();
}

void VideoEngine::tick() {
    const auto now = m_core.clock->now();
    if (m_lastFrame && now - *m_lastFrame < kFrameInterval)
        return;

    bool drew = false;
    // The camera's picture of this frame time, made once for the preview and every call that sends it.
    std::optional<VideoFrame> camera;
    const auto cameraPicture = [&]() -> const VideoFrame & {
        if (!camera) {
            const std::string device = m_core.q.getVideoDevice();
            camera = capturedPicture(device);
            if (!camera)
                // On the steady clock's time, which every process of the machine shares: a peer reads from the
                // counter when the picture was taken.
                camera = VideoPattern::camera(device, VideoPattern::counterTime(now));
        }
        return *camera;
    };
    if (m_preview && !m_preview->isOpen())
        m_preview.reset();
    // A core that uses its preview window shows there what a call sends, whether or not the preview of its own
    // is on: the application turns that off whenever one of its preview views goes, while another still shows.
    bool sending = false;
    if (m_core.previewWindow && m_core.hasCallEngine())
        for (const auto &call : m_core.callEngine()->calls())
            sending = sending || localVideoRuns(*call);
    if (m_preview && (m_core.q.videoPreviewEnabled() || sending)) {
        m_preview->present(cameraPicture());
        drew = true;
    }
    if (m_core.hasCallEngine()) {
        for (const auto &call : m_core.callEngine()->calls()) {
            auto &d = *call->d;
            if (d.videoSink && !d.videoSink->isOpen())
                d.videoSink.reset();
            // A network that carries the call's video takes the camera's pictures and brings the peer's; on
            // another, the engine draws the peer's pattern itself.
            if (localVideoRuns(*call) && m_core.network->sendVideo(d.callId, cameraPicture()))
                drew = true;
            if (!d.videoSink || !remoteVideoRuns(*call))
                continue;
            if (std::optional<VideoFrame> received; m_core.network->takeVideo(d.callId, received)) {
                if (received)
                    d.videoSink->present(std::move(*received));
                drew = true;
                continue;
            }
            const auto since = d.streamsSince.value_or(m_started);
            d.videoSink->present(VideoPattern::remote(peerName(*call), millisecondsBetween(since, now)));
            drew = true;
        }
    }
    // Conference devices that send video draw their own pattern: those of the conferences kept here and of the
    // members' views, which their calls hold.
    std::vector<std::shared_ptr<Conference>> conferences(m_core.conferences.begin(), m_core.conferences.end());
    if (m_core.hasCallEngine())
        for (const auto &call : m_core.callEngine()->calls())
            if (const auto &view = call->d->conference;
                view && std::find(conferences.begin(), conferences.end(), view) == conferences.end())
                conferences.push_back(view);
    for (const auto &conference : conferences) {
        for (const auto &device : conference->getParticipantDeviceList()) {
            auto &d = ParticipantDevicePrivate::of(*device);
            if (d.videoSink && !d.videoSink->isOpen())
                d.videoSink.reset();
            if (!d.videoSink || !d.videoAvailable || !d.inConference)
                continue;
            d.videoSink->present(VideoPattern::remote(d.name, millisecondsBetween(m_started, now)));
            drew = true;
        }
    }
    auto &players = m_core.players;
    for (auto it = players.begin(); it != players.end();) {
        const auto player = it->lock();
        if (!player) {
            it = players.erase(it);
            continue;
        }
        drew = player->presentVideoFrame() || drew;
        ++it;
    }
    // The system's camera stays on only while its pictures are shown or sent.
    if (!camera) {
        m_capture.reset();
        m_captureDevice.clear();
    }
    m_drawing = drew;
    if (drew)
        m_lastFrame = now;
}

std::optional<VideoFrame> VideoEngine::capturedPicture(const std::string &device) {
    const QString description = DeviceEngine::cameraDescription(device);
    if (description.isEmpty()) {
        m_capture.reset();
        m_captureDevice.clear();
        return std::nullopt;
    }
    // Opened once for a device: a camera that is gone stays the pattern until the device is chosen again.
    if (device != m_captureDevice) {
        m_captureDevice = device;
        m_capture = CameraCapture::open(description);
    }
    return m_capture ? m_capture->latest() : std::nullopt;
}

} // namespace vorlane
