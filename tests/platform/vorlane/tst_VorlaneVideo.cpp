#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <vesmira/vsm.h>

#include "media/CameraCapture.hpp"
#include "support/CallRecording.hpp"
#include "support/RecordingVideoRendererFactory.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Player.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/VideoRenderer.hpp>

using vorlane::CallState;

namespace {

constexpr const char *kDomain = "video.test";
// The colours of the patterns: the peer's bar and field, the camera's first bar.
constexpr std::uint32_t kBar = 0xfff2a93b;
constexpr std::uint32_t kField = 0xff1c2b4a;
// The first of the camera's bars, under the caption's strip.
constexpr std::uint32_t kCameraFirstBar = 0xffc0c0c0;

// Pixels lie row after row: (10, 220) in a frame 640 wide is index 220 * 640 + 10 = 140810. An
// index past the end throws, but an x beyond the width silently reads from the next row.
std::uint32_t pixel(const vorlane::VideoFrame &frame, int x, int y) {
    return frame.pixels.at(size_t(y) * size_t(frame.width) + size_t(x));
}

// Column of the peer's bar in a frame: the first pixel of the top row with the bar's colour, -1 without.
int barColumn(const vorlane::VideoFrame &frame) {
    // Scans row 2 from the left, so the result is the bar's left edge. The frame needs at least
    // three rows.
    for (int x = 0; x < frame.width; ++x)
        if (pixel(frame, x, 2) == kBar)
            return x;
    return -1;
}

// Keeps the newest call a core reports. On the called side this is how a test gets hold of the
// incoming call, which no function returns to it.
class CallCollector : public vorlane::CoreListener {
public:
    // Null until a call is created, which connect() polls for. It shares ownership, so the call
    // object lives on while the collector does.
    std::shared_ptr<vorlane::Call> last;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) override {
        last = call;
    }
};

} // namespace

class TestVorlaneVideo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rendererRequests_data();
    void rendererRequests();
    void previewDrawsTheCameraWhileEnabled();
    void callVideoRunsWithAMovingBar();
    void previewShowsWhatTheCallSends();
    void endedCallDrawsNoMore();
    void freedRendererGetsNothing();
    void playerDrawsItsVideoAtItsPosition();
    void cameraPicturesFillTheCallsPicture_data();
    void cameraPicturesFillTheCallsPicture();

private:
    // Replaced in init() for each test, so sinks and counts of one test do not carry over into the
    // next.
    std::shared_ptr<RecordingVideoRendererFactory> m_factory;
};

void TestVorlaneVideo::init() {
    auto &board = vorlane::Switchboard::instance();
    // The board is one instance for the whole process, so each test starts it over and adds its
    // two users again.
    board.reset();
    for (const char *user : {"alice", "bob"})
        board.addUser(kDomain, user, "secret");
    m_factory = std::make_shared<RecordingVideoRendererFactory>();
    vorlane::Factory::get()->setVideoRendererFactory(m_factory);
}

// Runs after a failed test too, so no factory stays installed beyond the test that owns it.
void TestVorlaneVideo::cleanup() {
    vorlane::Factory::get()->setVideoRendererFactory(nullptr);
}

void TestVorlaneVideo::rendererRequests_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("canRender");
    QTest::addColumn<bool>("renderer");
    // canRender is true here, so the missing factory alone must lead to null.
    QTest::newRow("no factory installed") << false << true << false;
    QTest::newRow("no OpenGL") << true << false << false;
    QTest::newRow("factory with OpenGL") << true << true << true;
}

// Every video object asks the installed factory; an honest null without one or without OpenGL.
void TestVorlaneVideo::rendererRequests() {
    QFETCH(bool, installed);
    QFETCH(bool, canRender);
    QFETCH(bool, renderer);
    m_factory->canRender = canRender;
    // init() has already installed a factory, so this row has to take it out again.
    if (!installed)
        vorlane::Factory::get()->setVideoRendererFactory(nullptr);

    VorlanePeer peer;
    QVERIFY(peer.start());
    vorlane::ParticipantDevice device(vorlane::Address::parse(std::string("sip:bob@") + kDomain), "bob");
    vorlane::Player player;
    for (void *id : {peer.core()->createNativePreviewWindowId(nullptr), device.createNativeVideoWindowId(),
                     player.createWindowId()})
        QCOMPARE(id != nullptr, renderer);

    // Attaching keeps the id; the hand-over exists only for a renderer of the factory.
    void *id = m_factory->createRenderer();
    // The id comes from the test's own factory, even in the row where that factory is not
    // installed. The getters must hand back the same pointer in each case.
    device.setNativeVideoWindowId(id);
    player.setWindowId(id);
    QCOMPARE(device.getNativeVideoWindowId(), id);
    QCOMPARE(player.getWindowId(), id);
    device.setNativeVideoWindowId(nullptr);
    QCOMPARE(device.getNativeVideoWindowId(), nullptr);
}

void TestVorlaneVideo::previewDrawsTheCameraWhileEnabled() {
    // Time stands still until advance() is called, which makes the frame counts below exact.
    auto clock = std::make_shared<vorlane::ManualClock>();
    VorlanePeer peer(QString(), {nullptr, clock});
    QVERIFY(peer.start());
    const auto &core = peer.core();
    void *id = core->createNativePreviewWindowId(nullptr);
    core->setNativePreviewWindowId(id);
    QCOMPARE(core->getNativePreviewWindowId(), id);
    const auto sink = m_factory->sink(id);

    peer.iterate();
    QCOMPARE(sink->count(), 0); // the preview is off

    core->enableVideoPreview(true);
    // The first frame comes at once, without the clock having moved since the preview was enabled.
    peer.iterate();
    QCOMPARE(sink->count(), 1);
    const auto frame = sink->last();
    QCOMPARE(frame.width, 640);
    QCOMPARE(frame.height, 480);
    QCOMPARE(pixel(frame, 10, 220), kCameraFirstBar);

    // One frame per 33 ms of the core's clock.
    peer.iterate();
    QCOMPARE(sink->count(), 1);
    // 40 ms is more than one interval of 33 ms and less than two, so exactly one more frame is
    // due.
    clock->advance(std::chrono::milliseconds(40));
    peer.iterate();
    QCOMPARE(sink->count(), 2);

    // The preview stays enabled and another frame falls due, so the unchanged count comes from the
    // detaching alone.
    core->setNativePreviewWindowId(nullptr);
    clock->advance(std::chrono::milliseconds(40));
    peer.iterate();
    QCOMPARE(sink->count(), 2);
}

namespace {

// Two registered peers with a video call between them. The clock has to be declared before alice
// and bob, because their initialisers use it. The calls are declared last and so are released
// before the peers go. A test calls connect() first and uses outgoing and incoming only if it
// returned true.
struct VideoCall {
    std::shared_ptr<vorlane::ManualClock> clock = std::make_shared<vorlane::ManualClock>();
    VorlanePeer alice{QString(), {nullptr, clock}};
    VorlanePeer bob{QString(), {nullptr, clock}};
    std::shared_ptr<CallCollector> bobCalls = std::make_shared<CallCollector>();
    std::shared_ptr<vorlane::Call> outgoing, incoming;

    // Iterates both peers until the condition holds or the limit is reached. The manual clock is
    // not moved, so waiting does not shift the time by which pictures are drawn.
    bool iterateUntil(const std::function<bool()> &done) {
        return TestWait::until(
            [&] {
                alice.iterate();
                bob.iterate();
                return done();
            },
            5000);
    }
    // The clock makes a single jump and each core iterates once at the new time: advance(500) is
    // one step, not a run of 33 ms frames.
    void advance(int ms) {
        clock->advance(std::chrono::milliseconds(ms));
        alice.iterate();
        bob.iterate();
    }
    // Registers both users, lets alice invite bob with video and bob accept with video. It returns
    // false at the first step that fails, so the caller has to check the result.
    bool connect() {
        if (!alice.start() || !bob.start())
            return false;
        // Added before the invitation goes out, or the creation of the incoming call would be
        // missed.
        bob.core()->addListener(bobCalls);
        const auto a = alice.addAccount("alice", kDomain, "secret");
        const auto b = bob.addAccount("bob", kDomain, "secret");
        // Both have to be registered before the invitation, since bob is called by his address at
        // the domain.
        if (!iterateUntil([&] {
                return a->getState() == vorlane::RegistrationState::Ok &&
                       b->getState() == vorlane::RegistrationState::Ok;
            }))
            return false;
        for (auto *peer : {&alice, &bob}) {
            peer->core()->enableVideoCapture(true);
            peer->core()->enableVideoDisplay(true);
        }
        // Video is enabled on the offer here and on the answer below, so both sides ask for it.
        auto params = alice.core()->createCallParams(nullptr);
        params->enableVideo(true);
        outgoing =
            alice.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:bob@") + kDomain), params);
        if (!outgoing || !iterateUntil([&] { return bobCalls->last != nullptr; }))
            return false;
        incoming = bobCalls->last;
        auto answer = bob.core()->createCallParams(incoming);
        answer->enableVideo(true);
        incoming->acceptWithParams(answer);
        // Each end changes state in its own core's iterations, so both are awaited.
        return iterateUntil([&] {
            return outgoing->getState() == CallState::StreamsRunning &&
                   incoming->getState() == CallState::StreamsRunning;
        });
    }
};

} // namespace

// The peer's pattern while the video runs: its bar crosses the picture every two seconds of the core's clock.
void TestVorlaneVideo::callVideoRunsWithAMovingBar() {
    VideoCall call;
    QVERIFY(call.connect());
    QVERIFY(call.outgoing->getCurrentParams()->getReceivedVideoDefinition());
    void *id = call.outgoing->createNativeVideoWindowId();
    QVERIFY(id);
    call.outgoing->setNativeVideoWindowId(id);
    QCOMPARE(call.outgoing->getNativeVideoWindowId(), id);
    const auto sink = m_factory->sink(id);

    // One step longer than the 33 ms frame interval, so a picture is due.
    call.advance(40);
    QVERIFY(sink->count() >= 1);
    const int first = barColumn(sink->last());
    QVERIFY(first >= 0);
    // The column 60 to the right of the bar's left edge is already field, which shows a narrow bar
    // on a background and not a picture filled with one colour.
    QCOMPARE(pixel(sink->last(), first + 60, 2), kField);

    call.advance(500);
    const int later = barColumn(sink->last());
    // 500 ms move the bar by a quarter of its way (592 pixels in 2 s).
    QCOMPARE(later - first, 148);
}

// With the preview window in use and the preview of its own off, as the application has it, the preview shows
// the camera's pictures while a call sends them, and stops with the call.
void TestVorlaneVideo::previewShowsWhatTheCallSends() {
    VideoCall call;
    QVERIFY(call.connect());
    QVERIFY(call.outgoing->getCurrentParams()->getSentVideoDefinition());
    const auto &core = call.alice.core();
    core->usePreviewWindow(true);
    // With the core's own preview off, frames in the preview window can only come from the call's
    // sending.
    core->enableVideoPreview(false);
    void *id = core->createNativePreviewWindowId(nullptr);
    core->setNativePreviewWindowId(id);
    const auto sink = m_factory->sink(id);
    call.advance(40);
    QVERIFY(sink->count() >= 1);
    QCOMPARE(pixel(sink->last(), 10, 220), kCameraFirstBar);

    call.outgoing->terminate();
    QVERIFY(call.iterateUntil([&] { return call.outgoing->getState() == CallState::Released; }));
    call.advance(40);
    // The count is taken one step after the release, so a frame that step may bring is not held
    // against the test. Only growth after it counts.
    const int after = sink->count();
    call.advance(40);
    QCOMPARE(sink->count(), after);
}

// When the call ends its renderer gets nothing more, and a late attach finds no hand-over.
void TestVorlaneVideo::endedCallDrawsNoMore() {
    VideoCall call;
    QVERIFY(call.connect());
    void *id = call.outgoing->createNativeVideoWindowId();
    call.outgoing->setNativeVideoWindowId(id);
    const auto sink = m_factory->sink(id);
    call.advance(40);
    // Taken before the call is ended, so frames drawn while it winds down would be noticed as
    // well.
    const int before = sink->count();
    QVERIFY(before >= 1);

    call.outgoing->terminate();
    QVERIFY(call.iterateUntil([&] { return call.outgoing->getState() == CallState::Released; }));
    // 100 ms covers three frame intervals of 33 ms, so a renderer still being served would have
    // been due a picture.
    call.advance(100);
    QCOMPARE(sink->count(), before);

    call.outgoing->setNativeVideoWindowId(id);
    call.advance(100);
    QCOMPARE(sink->count(), before);
}

// A renderer freed while attached (its view went away): nothing reaches its hand-over any more.
void TestVorlaneVideo::freedRendererGetsNothing() {
    VideoCall call;
    QVERIFY(call.connect());
    void *callId = call.incoming->createNativeVideoWindowId();
    call.incoming->setNativeVideoWindowId(callId);
    void *previewId = call.bob.core()->createNativePreviewWindowId(nullptr);
    call.bob.core()->setNativePreviewWindowId(previewId);
    call.bob.core()->enableVideoPreview(true);
    call.advance(40);
    // Both renderers must have drawn before they are freed, otherwise the zeros at the end would
    // prove nothing.
    QVERIFY(m_factory->sink(callId)->count() >= 1);
    QVERIFY(m_factory->sink(previewId)->count() >= 1);

    // The ids are not detached first: the call and the core still hold them when their renderers
    // go. The sinks returned outlive the renderers, so they can tell what arrived afterwards.
    const auto callSink = m_factory->destroy(callId);
    const auto previewSink = m_factory->destroy(previewId);
    call.advance(40);
    call.advance(40);
    QCOMPARE(callSink->afterClose(), 0);
    QCOMPARE(previewSink->afterClose(), 0);
}

// A recording with a video track draws the pattern at the file's position, once per position; one without draws
// nothing.
void TestVorlaneVideo::playerDrawsItsVideoAtItsPosition() {
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("video.mkv"));
    const QString audio = dir.filePath(QStringLiteral("audio.mkv"));
    QVERIFY(CallRecording::record(video, 2500, true));
    QVERIFY(CallRecording::record(audio, 500, false));

    auto clock = std::make_shared<vorlane::ManualClock>();
    VorlanePeer peer(QString(), {nullptr, clock});
    QVERIFY(peer.start());
    // The card is registered with this core's factory before the player is created, as the player
    // picks it by name.
    vsm_snd_card_manager_add_test_card(vsm_factory_get_snd_card_manager(peer.core()->getVsmFactory()), "test:out",
                                       "test:out", VSM_SND_CARD_CAP_PLAYBACK, 48000, 1, 0.f);
    const auto player = peer.core()->createLocalPlayer("test:out", "", nullptr);
    QVERIFY(player);
    void *id = player->createWindowId();
    player->setWindowId(id);
    const auto sink = m_factory->sink(id);
    const auto advance = [&] {
        clock->advance(std::chrono::milliseconds(40));
        peer.iterate();
    };

    // The window is already attached, so the zero count comes from the missing video track and not
    // from a missing renderer.
    QCOMPARE(player->open(audio.toStdString()), 0);
    advance();
    QCOMPARE(sink->count(), 0);

    QCOMPARE(player->open(video.toStdString()), 0);
    advance();
    QCOMPARE(sink->count(), 1);
    // Nothing has started the player, so the position is still 0 and the bar stands at the left
    // edge, although the clock has moved.
    QCOMPARE(barColumn(sink->last()), 0);
    // A still file draws no new frame.
    advance();
    QCOMPARE(sink->count(), 1);
    QCOMPARE(player->seek(500), 0);
    advance();
    QCOMPARE(sink->count(), 2);
    // The bar covers 592 pixels in 2000 ms, so at 500 ms it stands at 592 * 500 / 2000 = 148.
    QCOMPARE(barColumn(sink->last()), 148);

    // The seek below goes to a position not drawn before, so a frame would be due if the window
    // were still attached.
    player->setWindowId(nullptr);
    QCOMPARE(player->seek(1000), 0);
    advance();
    QCOMPARE(sink->count(), 2);
}

void TestVorlaneVideo::cameraPicturesFillTheCallsPicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("cut"); // edges of the camera's picture beyond the part kept
    // Filling 640x480 needs a scale of 1, which keeps the middle 640 columns and drops 320 on each
    // side. The green edge is only 200 wide, so the kept part begins 120 pixels inside the painted
    // colours.
    QTest::newRow("wide, cut at the sides") << QSize(1280, 480) << QMargins(200, 0, 200, 0);
    // The scale is 1 again, and 240 rows go at the top and at the bottom. The green edge of 200
    // ends 40 rows before the kept part.
    QTest::newRow("tall, cut at the top and bottom") << QSize(640, 960) << QMargins(0, 200, 0, 200);
    // The shape already fits, so nothing is cut and the picture is doubled in both directions.
    QTest::newRow("small, scaled up") << QSize(320, 240) << QMargins();
}

// A camera's picture becomes one of the size calls send: its middle, scaled to fill it. The camera shows red on
// the left and blue on the right, in green edges that fall outside what is kept.
void TestVorlaneVideo::cameraPicturesFillTheCallsPicture() {
    QFETCH(QSize, size);
    QFETCH(QMargins, cut);
    QVERIFY(!vorlane::CameraCapture::open(QStringLiteral("No such camera")));
    vorlane::CameraCapture capture;
    QVERIFY(!capture.latest());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::green);
    {
        const QRect inner = image.rect().marginsRemoved(cut);
        QPainter painter(&image);
        painter.fillRect(QRect(inner.left(), inner.top(), inner.width() / 2, inner.height()), Qt::red);
        painter.fillRect(QRect(inner.left() + inner.width() / 2, inner.top(), inner.width() / 2, inner.height()),
                         Qt::blue);
    }
    capture.take(image);
    const auto picture = capture.latest();
    QVERIFY(picture);
    QCOMPARE(picture->width, 640);
    QCOMPARE(picture->height, 480);
    for (const QPoint &at : {QPoint(2, 2), QPoint(2, 477), QPoint(300, 240)})
        QCOMPARE(pixel(*picture, at.x(), at.y()) & 0xffffff, 0xff0000u);
    for (const QPoint &at : {QPoint(637, 2), QPoint(637, 477), QPoint(340, 240)})
        QCOMPARE(pixel(*picture, at.x(), at.y()) & 0xffffff, 0x0000ffu);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneVideo)
#include "tst_VorlaneVideo.moc"
