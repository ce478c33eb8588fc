/*
 * Drives CameraGui items against a running library core and checks which library object, the
 * preview, a call or a player, holds the renderer an item created. A test sets sources on an item,
 * which choose its window id location, then asks for a renderer and reads the library's own window
 * ids back on the library thread. The peers, among them one that calls the application, live for
 * the whole run, while a new renderer factory is installed before each test. Attaching and
 * detaching happen later on the library thread, so results are polled, or read after a flush.
 */
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/camera/CameraDummy.hpp"
#include "core/camera/CameraGui.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/player/SoundPlayerCore.hpp"
#include "core/player/SoundPlayerGui.hpp"
#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/player/SoundPlayerModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/RecordingVideoRendererFactory.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/core/CreatedCallCores.hpp"
#include "support/model/CallPeers.hpp"
#include <vesmira/vsm.h>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Player.hpp>
#include <vorlane/QuickVideoRendererFactory.hpp>

using Location = CameraGui::WindowIdLocation;
using State = VorlaneEnums::CallState;

namespace {

constexpr const char *kDomain = "camera.test";

} // namespace

class TestCameraGui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void locationTable_data();
    void locationTable();
    void sameValuesChangeNothing();
    void previewToggleMovesTheWindowId();
    void playerHandle();
    void noRendererKeepsTheEmptyFrame();
    void connectedCallRenewsANotReadyPreview();
    void endedCallDetachesTheRenderer();
    void postedAttachStepIsGuarded_data();
    void postedAttachStepIsGuarded();

private:
    // For a test that must prepare items and spies before it accepts the call; runningCall() hands
    // over one that is already answered.
    QSharedPointer<CallCore> nextCall() { return m_calls->next(); }
    // A running call of a peer to the application, with the application's call object.
    QSharedPointer<CallCore> runningCall() { return m_calls->answered(*m_alice); }
    // The item asks for its renderer as Qt Quick would, and the kept id follows 1 ms later.
    void *requestRenderer(CameraGui &item);
    // Callers capture locals by reference and read them on the next line, so they rely on run()
    // returning only after the work is done.
    template <class F> void onLibrary(F work) { m_peers->library().run(work); }

    // Declared before the members built from it: members are destroyed in reverse order, so the
    // call records and the peer go first.
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<CallPeers::Peer> m_alice;
    std::shared_ptr<RecordingVideoRendererFactory> m_factory;
    std::unique_ptr<CreatedCallCores> m_calls;
};

void TestCameraGui::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_alice = m_peers->peer("alice");
    QVERIFY(m_alice);
    m_calls = std::make_unique<CreatedCallCores>(*m_peers);
}

// Each test gets its own factory, so renderers handed out in one test are not mixed with those of
// another. noRendererKeepsTheEmptyFrame() replaces it with the Qt Quick one.
void TestCameraGui::init() {
    m_factory = std::make_shared<RecordingVideoRendererFactory>();
    vorlane::Factory::get()->setVideoRendererFactory(m_factory);
}

void TestCameraGui::cleanup() {
    QVERIFY(m_peers->endAllCalls());
    // The library core outlives the tests. A preview left on, as some rows of locationTable() may
    // do, would otherwise reach the next test, which compares videoPreviewEnabled() with its own
    // flag.
    onLibrary([this] {
        m_peers->library().core()->enableVideoPreview(false);
        m_peers->library().core()->setNativePreviewWindowId(nullptr);
    });
    vorlane::Factory::get()->setVideoRendererFactory(nullptr);
    m_calls->reset();
}

// Returns null when the id does not follow within 2 s, so callers check the result. If
// createRenderer() itself gave null, the comparison could match at once, but null is returned then
// too and the same check fails.
void *TestCameraGui::requestRenderer(CameraGui &item) {
    void *renderer = item.createRenderer();
    if (!TestWait::until([&] { return item.getNativeWindowId() == renderer; }, 2000))
        return nullptr;
    return renderer;
}

void TestCameraGui::locationTable_data() {
    QTest::addColumn<bool>("player");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("call");
    QTest::addColumn<int>("device"); // 0 none, 1 local, 2 remote
    QTest::addColumn<Location>("location");
    // A call set and taken away again leaves nothing set.
    QTest::newRow("nothing set shows the preview") << false << false << false << 0 << Location::CorePreview;
    // All four sources are set and the player wins. The next rows drop the winner one by one,
    // which gives the full order: player, preview, call, device.
    QTest::newRow("player before everything") << true << true << true << 2 << Location::Player;
    QTest::newRow("preview before the call") << false << true << true << 2 << Location::CorePreview;
    QTest::newRow("call before a device") << false << false << true << 2 << Location::Call;
    QTest::newRow("remote device") << false << false << false << 2 << Location::ParticipantDevice;
    QTest::newRow("local device shows the preview") << false << false << false << 1 << Location::CorePreview;
}

void TestCameraGui::locationTable() {
    QFETCH(bool, player);
    QFETCH(bool, preview);
    QFETCH(bool, call);
    QFETCH(int, device);
    QFETCH(Location, location);

    QSharedPointer<ParticipantDeviceCore> deviceCore;
    // Parsing the address and making the device create library objects, so this runs on the
    // library thread.
    onLibrary([&] {
        deviceCore = ParticipantDeviceCore::create(std::make_shared<vorlane::ParticipantDevice>(
            vorlane::Address::parse(std::string("sip:carol@") + kDomain), "carol"));
    });
    deviceCore->setIsLocal(device == 1);
    ParticipantDeviceGui deviceGui(deviceCore);
    // A handle without a call is enough here: the item chooses its location by which handles are
    // set, and no renderer is requested that would need a real call.
    CallGui callGui{QSharedPointer<CallCore>()};
    SoundPlayerGui playerGui;

    CameraGui item;
    QCOMPARE(item.getWindowIdLocation(), Location::None);
    // The sources are set from the weakest to the strongest, so each one has to take over from the
    // one before. The first player row passes through ParticipantDevice, Call and CorePreview
    // before it ends at Player.
    if (device)
        item.setParticipantDevice(&deviceGui);
    if (call)
        item.setCall(&callGui);
    if (preview)
        item.setIsPreview(true);
    if (player)
        item.setPlayer(&playerGui);
    // Clearing a source on a fresh item would be no change and leave the location at None, so a
    // call is set first and then removed.
    if (!player && !preview && !call && !device) {
        item.setCall(&callGui);
        item.setCall(nullptr);
    }
    QCOMPARE(item.getWindowIdLocation(), location);

    bool enabled = false;
    onLibrary([&] { enabled = m_peers->library().core()->videoPreviewEnabled(); });
    // The library preview follows the isPreview flag, not the location. With a player and the flag
    // set, the location is Player but the preview is on; with a local device alone, the location
    // is CorePreview but the preview is off.
    QCOMPARE(enabled, preview);
}

void TestCameraGui::sameValuesChangeNothing() {
    CallGui callGui{QSharedPointer<CallCore>()};
    CameraGui item;
    item.setCall(&callGui);
    item.setQmlName(QStringLiteral("tile"));
    // The spies start after the first setCall() and setQmlName(), so those real changes are not
    // counted.
    QSignalSpy spy(&item, &CameraGui::callGuiChanged);
    QSignalSpy preview(&item, &CameraGui::isPreviewChanged);
    QSignalSpy ready(&item, &CameraGui::isReadyChanged);
    QSignalSpy name(&item, &CameraGui::qmlNameChanged);
    item.setCall(&callGui);
    item.setIsPreview(false);
    item.setIsReady(false);
    item.setQmlName(QStringLiteral("tile"));
    item.setPlayer(nullptr);
    // Counts cannot be negative, so a sum of 0 means that none of the four signals came. The null
    // player has no spy here; the unchanged location on the next line covers it.
    QCOMPARE(spy.count() + preview.count() + ready.count() + name.count(), 0);
    QCOMPARE(item.getWindowIdLocation(), Location::Call);
}

// An item on a call and the preview shows the preview; turning the preview off moves its renderer to the call.
void TestCameraGui::previewToggleMovesTheWindowId() {
    auto call = runningCall();
    QVERIFY(call);
    CallGui callGui(call);
    std::shared_ptr<vorlane::Call> libraryCall;
    onLibrary([&] { libraryCall = call->getModel()->getLibraryObject(); });

    CameraGui item;
    item.setQmlName(QStringLiteral("preview"));
    item.setCall(&callGui);
    item.setIsPreview(true);
    QCOMPARE(item.getWindowIdLocation(), Location::CorePreview);
    // Qt Test fails the test if an announced message does not come, so this also checks that the
    // renderer was created for the preview. It has to be registered before the renderer is
    // requested.
    QTest::ignoreMessage(QtInfoMsg, "[Camera] (preview) Camera create from Preview");
    void *renderer = requestRenderer(item);
    QVERIFY(renderer);
    QTRY_VERIFY(item.getIsReady());

    // Both ids are read in one step on the library thread, so the pair is a single moment and not
    // a mix of before and after a move. The preview comes first, the call second.
    const auto windowIds = [&] {
        std::pair<void *, void *> ids;
        onLibrary([&] {
            ids = {m_peers->library().core()->getNativePreviewWindowId(), libraryCall->getNativeVideoWindowId()};
        });
        return ids;
    };
    QCOMPARE(windowIds(), std::make_pair(renderer, static_cast<void *>(nullptr)));

    item.setIsPreview(false);
    QCOMPARE(item.getWindowIdLocation(), Location::Call);
    // The renderer has to leave the preview and reach the call; both happen on the library thread
    // after the setter returns, so the pair is polled. The item keeps its renderer and no second
    // one is created.
    QTRY_COMPARE(windowIds(), std::make_pair(static_cast<void *>(nullptr), renderer));
    bool enabled = true;
    onLibrary([&] { enabled = m_peers->library().core()->videoPreviewEnabled(); });
    QVERIFY(!enabled);

    // A reset detaches; the next change of location attaches the kept id again.
    item.resetWindowId();
    QTRY_COMPARE(windowIds(), std::make_pair(static_cast<void *>(nullptr), static_cast<void *>(nullptr)));
    item.setIsPreview(true);
    QCOMPARE(windowIds(), std::make_pair(renderer, static_cast<void *>(nullptr)));
}

// A player takes the item from a call; the player handle's end leaves it attached nowhere.
void TestCameraGui::playerHandle() {
    // The test card is registered first and then selected by its id, so playback does not depend
    // on the sound hardware of the machine.
    onLibrary([] {
        auto *cards = vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory());
        vsm_snd_card_manager_add_test_card(cards, "test:out", "Out", VSM_SND_CARD_CAP_PLAYBACK, 48000, 1, 0.f);
        SettingsModel::getInstance()->setPlaybackDevice({{QStringLiteral("id"), QStringLiteral("test:out")}});
    });
    const auto libraryPlayer = [this](SoundPlayerGui *gui) {
        std::shared_ptr<vorlane::Player> player;
        onLibrary([&] { player = gui->getCore()->getModel()->getLibraryObject(); });
        return player;
    };
    auto *playerGui = new SoundPlayerGui();
    QSignalSpy rebuilt(playerGui->getCore(), &SoundPlayerCore::modelRebuilt);
    // A new player handle gets its model later, and libraryPlayer() reads through that model, so
    // the signal must come first.
    QVERIFY(rebuilt.wait());
    auto player = libraryPlayer(playerGui);

    auto call = runningCall();
    QVERIFY(call);
    CallGui callGui(call);
    CameraGui item;
    item.setCall(&callGui);
    void *renderer = requestRenderer(item);
    QVERIFY(renderer);
    item.setPlayer(playerGui);
    QCOMPARE(item.getWindowIdLocation(), Location::Player);
    // The attach step is already posted to the library thread; the flush lets it run before the
    // window id is read.
    m_peers->library().flush();
    QCOMPARE(player->getWindowId(), renderer);

    // A rebuilt model gets the kept id again.
    emit playerGui->getCore()->lStop(true);
    QVERIFY(rebuilt.wait());
    auto rebuiltPlayer = libraryPlayer(playerGui);
    // The first player is still held here, so the new object cannot have reused its address and
    // the comparison of pointers is meaningful.
    QVERIFY(rebuiltPlayer != player);
    m_peers->library().flush();
    QCOMPARE(rebuiltPlayer->getWindowId(), renderer);

    // The item still points to this handle. It has to drop the pointer itself when the handle
    // goes, and it does not fall back to the call, whose handle is still alive.
    delete playerGui;
    QCOMPARE(item.getWindowIdLocation(), Location::None);
    QCOMPARE(item.getPlayer(), nullptr);
    onLibrary([&] {
        player.reset();
        rebuiltPlayer.reset();
    });
}

// Without OpenGL the library gives no renderer: the empty frame, not ready, and a rebuild asked a second later,
// once per attempt.
void TestCameraGui::noRendererKeepsTheEmptyFrame() {
    const auto quick = std::make_shared<vorlane::QuickVideoRendererFactory>();
    QVERIFY(!quick->canRender());
    vorlane::Factory::get()->setVideoRendererFactory(quick);

    CameraGui item;
    item.setQmlName(QStringLiteral("tile"));
    item.setIsPreview(true);
    QSignalSpy ready(&item, &CameraGui::isReadyChanged);
    QSignalSpy renew(&item, &CameraGui::requestNewRenderer);
    // A tenth of the product's second.
    QCOMPARE(item.getRendererRetryDelay(), 1000);
    item.setRendererRetryDelay(100);
    // Two rounds show that every failed attempt starts its own wait: after round 2 the count must
    // be exactly 2, neither 1 nor 3.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTest::ignoreMessage(QtInfoMsg, "[CameraGui]: (tile) Setting Camera to Dummy, 0");
        QElapsedTimer elapsed;
        elapsed.start();
        // The caller owns what createRenderer() returns. The cast gives null for any other
        // renderer type, and the next check then stops the test.
        std::unique_ptr<CameraDummy> renderer(dynamic_cast<CameraDummy *>(item.createRenderer()));
        QVERIFY(renderer);
        QVERIFY(renew.wait(3000));
        // Qt's coarse timers may fire up to 5 percent early, so a delay of 100 ms is accepted from
        // 95 ms on.
        QVERIFY2(elapsed.elapsed() >= item.getRendererRetryDelay() * 95 / 100,
                 qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(renew.count(), attempt);
    }
    QCOMPARE(ready.count(), 0);
    QVERIFY(!item.getIsReady());
    QCOMPARE(item.getNativeWindowId(), nullptr);
}

// A preview that is not ready when its call connects asks for a new renderer at once; a call item does not.
void TestCameraGui::connectedCallRenewsANotReadyPreview() {
    // The call is left unanswered, because both items and their spies must be in place before it
    // connects.
    m_peers->callApplication(*m_alice);
    auto call = nextCall();
    QVERIFY(call);
    CallGui callGui(call);
    CameraGui preview;
    preview.setCall(&callGui);
    preview.setIsPreview(true);
    // Neither item ever requests a renderer, so both are not ready. The preview flag is the one
    // difference between them, which makes the 0 for this item meaningful.
    CameraGui remote;
    remote.setCall(&callGui);
    QSignalSpy previewRenew(&preview, &CameraGui::requestNewRenderer);
    QSignalSpy remoteRenew(&remote, &CameraGui::requestNewRenderer);
    QSignalSpy states(call.get(), &CallCore::stateChanged);
    emit call->lAccept(false);
    QTRY_VERIFY(states.contains(QVariantList{QVariant::fromValue(State::Connected)}));
    // Checked without polling: the request must be there once Connected has been seen, well before
    // the usual retry delay of 1000 ms.
    QCOMPARE(previewRenew.count(), 1);
    QCOMPARE(remoteRenew.count(), 0);
}

// When the call ends the item takes its renderer back from the library call.
void TestCameraGui::endedCallDetachesTheRenderer() {
    auto call = runningCall();
    QVERIFY(call);
    CallGui callGui(call);
    // Holding the library call keeps it alive after the call ends, so its window id can still be
    // read.
    std::shared_ptr<vorlane::Call> libraryCall;
    onLibrary([&] { libraryCall = call->getModel()->getLibraryObject(); });
    CameraGui item;
    item.setCall(&callGui);
    void *renderer = requestRenderer(item);
    QVERIFY(renderer);
    const auto attached = [&] {
        void *id = nullptr;
        onLibrary([&] { id = libraryCall->getNativeVideoWindowId(); });
        return id;
    };
    // The renderer must be attached first; without this a null id after the end would prove
    // nothing.
    QTRY_COMPARE(attached(), renderer);

    QVERIFY(m_peers->endAllCalls());
    QTRY_COMPARE(attached(), nullptr);
    onLibrary([&] { libraryCall.reset(); });
}

void TestCameraGui::postedAttachStepIsGuarded_data() {
    QTest::addColumn<bool>("destroyHandle");
    QTest::newRow("handle kept: the step detaches") << false;
    QTest::newRow("handle destroyed first: the step does nothing") << true;
}

// The attach step runs later on the library thread; a call handle destroyed meanwhile leaves its guard empty.
void TestCameraGui::postedAttachStepIsGuarded() {
    QFETCH(bool, destroyHandle);
    auto call = runningCall();
    QVERIFY(call);
    auto *callGui = new CallGui(call);
    std::shared_ptr<vorlane::Call> libraryCall;
    onLibrary([&] { libraryCall = call->getModel()->getLibraryObject(); });
    CameraGui item;
    item.setCall(callGui);
    void *renderer = requestRenderer(item);
    QVERIFY(renderer);
    // The first attach must be finished before the thread is blocked, so that the step posted
    // below is the only one under test.
    m_peers->library().flush();

    // The library thread waits until the step is posted and the handle gone.
    QSemaphore hold;
    // Called from another thread, this is queued and blocks the library thread until the release.
    // The lambda refers to the local semaphore, so the flush after the release also makes sure it
    // has finished before the semaphore goes away.
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [&hold] { hold.acquire(); });
    item.resetWindowId();
    if (destroyHandle)
        delete callGui;
    hold.release();
    m_peers->library().flush();
    void *attached = nullptr;
    onLibrary([&] {
        attached = libraryCall->getNativeVideoWindowId();
        libraryCall.reset();
    });
    // With the handle kept, the reset reached the library call and the id is null. With the handle
    // gone, the step found nothing to work on and the renderer stays attached.
    QCOMPARE(attached, destroyHandle ? renderer : nullptr);
    if (!destroyHandle)
        delete callGui;
}

TOLVAR_TEST_MAIN(TestCameraGui)
#include "tst_CameraGui.moc"
