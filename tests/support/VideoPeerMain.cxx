// A core of its own process for video calls through the proxy: registers as the user given, answers each call
// with video and tells on standard output what it sees of the caller's camera.
// Usage: tolvar_video_peer <proxy uri> <user> <password> <caller's camera>
// Lines written: "ready <own camera>" once registered; "picture <difference> <delay ms>" for each picture of
// the caller drawn (the mean channel difference from the caller's camera picture of the time its counter shows,
// and the time since that picture was taken, on the steady clock the processes share); "ended" when the call
// ended, after which it exits.
#include <QCoreApplication>

#include <cstdio>

#include "media/VideoPattern.hpp"
#include "support/RecordingVideoRendererFactory.hpp"
#include "support/VideoPictures.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/CallParams.hpp>

using namespace real_sip;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <proxy uri> <user> <password> <caller's camera>\n", argv[0]);
        return 2;
    }
    const std::string callerCamera = argv[4];
    auto renderers = std::make_shared<RecordingVideoRendererFactory>();
    vorlane::Factory::get()->setVideoRendererFactory(renderers);
    RealPeer peer;
    if (!peer.start())
        return 1;
    peer.core()->enableVideoCapture(true);
    peer.core()->enableVideoDisplay(true);
    if (!peer.registered(peer.addAccount(argv[2], QString::fromLocal8Bit(argv[1]), argv[3])))
        return 1;
    std::printf("ready %s\n", peer.core()->getVideoDevice().c_str());
    std::fflush(stdout);

    if (!peer.until([&] { return peer.watch->incoming != nullptr; }, 60000))
        return 1;
    const auto call = peer.watch->incoming;
    void *window = call->createNativeVideoWindowId();
    call->setNativeVideoWindowId(window);
    const auto sink = renderers->sink(window);
    auto params = peer.core()->createCallParams(call);
    params->enableVideo(true);
    if (call->acceptWithParams(params) != 0)
        return 1;
    int seen = 0;
    const bool ended = peer.until(
        [&] {
            if (const int count = sink->count(); count > seen) {
                seen = count;
                const vorlane::VideoFrame picture = sink->last();
                if (const auto taken = vorlane::VideoPattern::readCounter(picture)) {
                    std::printf("picture %.2f %lld\n",
                                pictureDifference(picture, vorlane::VideoPattern::camera(callerCamera, *taken)),
                                static_cast<long long>(vorlane::VideoPattern::counterAge(*taken)));
                    std::fflush(stdout);
                }
            }
            const auto state = call->getState();
            return state == CallState::End || state == CallState::Released || state == CallState::Error;
        },
        120000);
    std::printf("ended\n");
    std::fflush(stdout);
    return ended ? 0 : 1;
}
