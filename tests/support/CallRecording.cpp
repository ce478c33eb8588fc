#include "support/CallRecording.hpp"

#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <functional>

#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "recording.test";

class CallCollector : public vorlane::CoreListener {
public:
    std::shared_ptr<vorlane::Call> last;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) override {
        last = call;
    }
};

// Bob's side of the call: a recording that failed.
class RecordingFailure : public vorlane::CallListener {
public:
    std::string reason;
    void onRecordingFailed(const std::shared_ptr<vorlane::Call> &, const std::string &why) override { reason = why; }
};

// Alice calls Bob, who answers with his record file and starts recording; then `run` with the clock, Bob's call and
// the iteration of both; the call ends afterwards.
bool recordCall(const QString &path, bool video,
                const std::function<bool(vorlane::ManualClock &, const std::shared_ptr<vorlane::Call> &,
                                         const std::function<bool(const std::function<bool()> &)> &)> &run) {
    const auto clock = std::make_shared<vorlane::ManualClock>();
    VorlanePeer alice(QString(), {nullptr, clock});
    VorlanePeer bob(QString(), {nullptr, clock});
    const auto until = [&](const std::function<bool()> &done) {
        return TestWait::until(
            [&] {
                alice.iterate();
                bob.iterate();
                return done();
            },
            5000);
    };
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"alice", "bob"})
        board.addUser(kDomain, user, "secret");
    if (!alice.start() || !bob.start())
        return false;
    const auto calls = std::make_shared<CallCollector>();
    bob.core()->addListener(calls);
    const auto a = alice.addAccount("alice", kDomain, "secret");
    const auto b = bob.addAccount("bob", kDomain, "secret");
    if (!until([&] {
            return a->getState() == vorlane::RegistrationState::Ok && b->getState() == vorlane::RegistrationState::Ok;
        }))
        return false;
    for (auto *peer : {&alice, &bob}) {
        peer->core()->enableVideoCapture(video);
        peer->core()->enableVideoDisplay(video);
    }
    auto params = alice.core()->createCallParams(nullptr);
    params->enableVideo(video);
    const auto outgoing =
        alice.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:bob@") + kDomain), params);
    if (!outgoing || !until([&] { return calls->last != nullptr; }))
        return false;
    const auto incoming = calls->last;
    auto answer = bob.core()->createCallParams(incoming);
    answer->enableVideo(video);
    answer->setRecordFile(path.toStdString());
    incoming->acceptWithParams(answer);
    if (!until([&] { return incoming->getState() == vorlane::Call::State::StreamsRunning; }))
        return false;
    incoming->startRecording();
    if (!incoming->getParams()->isRecording())
        return false;
    if (!run(*clock, incoming, until))
        return false;
    incoming->terminate();
    return until([&] {
        const auto state = incoming->getState();
        return state == vorlane::Call::State::End || state == vorlane::Call::State::Released;
    });
}

} // namespace

bool CallRecording::record(const QString &path, int ms, bool video) {
    return recordCall(path, video, [ms](vorlane::ManualClock &clock, const std::shared_ptr<vorlane::Call> &call, auto) {
        clock.advance(std::chrono::milliseconds(ms));
        call->getCore()->iterate();
        call->stopRecording();
        return true;
    });
}

bool CallRecording::recordInSteps(const QString &path, Steps &steps) {
    return recordCall(path, false,
                      [&](vorlane::ManualClock &clock, const std::shared_ptr<vorlane::Call> &call,
                          const std::function<bool(const std::function<bool()> &)> &until) {
                          const auto failure = std::make_shared<RecordingFailure>();
                          call->addListener(failure);
                          for (int step = 0; step < steps.steps && call->getParams()->isRecording(); ++step) {
                              const qint64 before = QFileInfo(path).size();
                              const std::uint64_t iterations = vorlane::iterationCount(*call->getCore());
                              clock.advance(std::chrono::milliseconds(steps.stepMs));
                              // The step's statistics, and with them its cluster, come within the next iterations.
                              if (!until([&] { return vorlane::iterationCount(*call->getCore()) > iterations + 2; }))
                                  return false;
                              if (QFileInfo(path).size() > before)
                                  steps.recordedMs += steps.stepMs;
                          }
                          call->removeListener(failure);
                          steps.reason = failure->reason;
                          if (call->getParams()->isRecording())
                              call->stopRecording();
                          return true;
                      });
}
