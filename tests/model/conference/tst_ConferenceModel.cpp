/*
 * Runs ConferenceModel in conferences between the application's core, bob's and carol's, which
 * ConferencePeers brings up; every test function here builds its own set. A model is wrapped
 * around a conference as soon as it is handed over, and record() turns the model's signals into
 * text lines, so order and number can be compared as plain lists. The tests then change something,
 * such as sharing, removing or withdrawing, and wait until the lines or the call state settle.
 * UpdateCounter listens on the call itself and shows how many re-INVITEs a change cost.
 */
#include <QTest>

#include "model/conference/ConferenceModel.hpp"
#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

using Layout = vorlane::Conference::Layout;
using vorlane::MediaDirection;

namespace {

constexpr const char *kDomain = "conference-model.test";

// The model's signals in emission order: "added", "removed", "device added", "device removed", "count N",
// "state N", "sharing true|false", "local true|false".
QStringList *record(ConferenceModel &model, QStringList &lines) {
    // The lambdas hold a reference to the caller's list and have no context object, so the
    // connections last as long as the model. The list must therefore outlive the model, and each
    // model needs a list of its own.
    QObject::connect(&model, &ConferenceModel::participantAdded, [&lines] { lines << QStringLiteral("added"); });
    QObject::connect(&model, &ConferenceModel::participantRemoved, [&lines] { lines << QStringLiteral("removed"); });
    QObject::connect(&model, &ConferenceModel::participantDeviceAdded,
                     [&lines] { lines << QStringLiteral("device added"); });
    QObject::connect(&model, &ConferenceModel::participantDeviceRemoved,
                     [&lines] { lines << QStringLiteral("device removed"); });
    QObject::connect(&model, &ConferenceModel::participantDeviceCountChanged,
                     [&lines](const auto &, int count) { lines << QStringLiteral("count %1").arg(count); });
    // States are written as their integer, so Created is the "state 3" that the order test looks
    // up.
    QObject::connect(&model, &ConferenceModel::conferenceStateChanged,
                     [&lines](const auto &, auto state) { lines << QStringLiteral("state %1").arg(int(state)); });
    QObject::connect(&model, &ConferenceModel::isScreenSharingEnabledChanged,
                     [&lines](bool enabled) { lines << QStringLiteral("sharing %1").arg(enabled ? "true" : "false"); });
    QObject::connect(&model, &ConferenceModel::isLocalScreenSharingChanged,
                     [&lines](bool enabled) { lines << QStringLiteral("local %1").arg(enabled ? "true" : "false"); });
    return &lines;
}

// Counts the re-INVITEs a call sends.
struct UpdateCounter : vorlane::CallListener {
    int updates = 0;
    void onStateChanged(const std::shared_ptr<vorlane::Call> &, vorlane::CallState state,
                        const std::string &) override {
        if (state == vorlane::CallState::Updating)
            ++updates;
    }
};

// Accepts null, so it can be polled while a peer has no call yet.
bool streamsRunning(const std::shared_ptr<vorlane::Call> &call) {
    return call && call->getState() == vorlane::CallState::StreamsRunning;
}

} // namespace

class TestConferenceModel : public QObject {
    Q_OBJECT
private slots:
    void membersSeeTheSignalsInOrder_data();
    void membersSeeTheSignalsInOrder();
    void toggleScreenSharing_data();
    void toggleScreenSharing();
    void conferenceWithoutCall();
    void withdrawnInvitationEndsOnlyAnUnansweredCall_data();
    void withdrawnInvitationEndsOnlyAnUnansweredCall();
};

void TestConferenceModel::membersSeeTheSignalsInOrder_data() {
    QTest::addColumn<bool>("onServer");
    QTest::newRow("on the conference server") << true;
    QTest::newRow("hosted by a peer") << false;
}

void TestConferenceModel::membersSeeTheSignalsInOrder() {
    QFETCH(bool, onServer);
    // The lines outlive the peers, whose end still reaches the models.
    QStringList bobsLines, myLines, carolsLines;
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    std::shared_ptr<ConferenceModel> bobsModel, myModel, carolsModel;
    // Makes a callback that creates the model and connects the recorder in one go when the
    // conference is handed over. Connecting later would miss the first signals, among them the
    // count and state at Created that are checked below. The callback holds the model pointer and
    // the list by reference, so both must exist before it is set.
    const auto modelOf = [](std::shared_ptr<ConferenceModel> &model, QStringList &lines) {
        return [&model, &lines](const std::shared_ptr<vorlane::Conference> &conference) {
            model = ConferenceModel::create(conference);
            record(*model, lines);
        };
    };
    // Carol is a guest in both rows and gets a hook. The creator's callback is passed to
    // createOnServer() or host() instead, so bob and the application swap places between the
    // branches below.
    peers.onCarols = modelOf(carolsModel, carolsLines);
    std::shared_ptr<vorlane::Conference> conference;
    if (onServer) {
        // The application's core creates it on the switchboard's server and invites bob and carol.
        peers.onBobs = modelOf(bobsModel, bobsLines);
        conference = peers.createOnServer("Order", modelOf(myModel, myLines));
    } else {
        peers.onMine = modelOf(myModel, myLines);
        conference = peers.host("Order", true, modelOf(bobsModel, bobsLines));
    }
    // One device each for the application, bob and carol makes 3. All three models have to get
    // there before carol shares, or joining and sharing signals could mix.
    QVERIFY(conference);
    for (QStringList *lines : {&bobsLines, &myLines, &carolsLines})
        QTRY_VERIFY(lines->contains(QStringLiteral("count 3")));

    // Carol shares her screen; then the admin (the creator) removes her.
    ConferencePeers::update(peers.carolsCall(), [](vorlane::CallParams &params) {
        params.enableVideo(true);
        params.enableScreenSharing(true);
    });
    // The removal has to wait until each side has seen the sharing; otherwise the "sharing false"
    // expected before it might not appear.
    for (QStringList *lines : {&bobsLines, &myLines, &carolsLines})
        QTRY_VERIFY(lines->contains(QStringLiteral("sharing true")));
    QVERIFY(carolsModel->isLocalScreenSharing() == false); // carol's core is not the application's
    QVERIFY(myModel->isScreenSharingEnabled());
    (onServer ? myModel : bobsModel)->removeParticipant(vorlane::Address::parse("sip:carol@" + std::string(kDomain)));
    for (QStringList *lines : {&bobsLines, &myLines})
        QTRY_VERIFY(lines->contains(QStringLiteral("removed")));
    // A "removed" line may be in while its count is still to come, so the last line is awaited as
    // well. Three devices less carol's leaves 2.
    QTRY_COMPARE(myLines.last(), QStringLiteral("count 2"));
    QTRY_COMPARE(bobsLines.last(), QStringLiteral("count 2"));

    for (const QStringList *lines : {&bobsLines, &myLines, &carolsLines}) {
        // One device count right after each add or remove.
        for (int i = 0; i < lines->size(); ++i) {
            const QString &line = lines->at(i);
            if (line == "added" || line == "removed" || line == "device added" || line == "device removed") {
                // The bounds check comes first, so an add or remove at the very end fails instead
                // of reading past the list. "added", "count 2" passes; "added", "device added"
                // does not.
                QVERIFY2(i + 1 < lines->size() && lines->at(i + 1).startsWith("count "), qPrintable(lines->join(", ")));
            }
        }
        // At Created the count comes before the state.
        const int created = lines->indexOf(QStringLiteral("state 3"));
        // indexOf() gives -1 if Created was never reported. Asking for more than 0 rules that out
        // and keeps created - 1 a valid index.
        QVERIFY2(created > 0 && lines->at(created - 1).startsWith("count "), qPrintable(lines->join(", ")));
    }
    // A removed sharer: sharing false before the removal, then the new count.
    for (const QStringList *lines : {&bobsLines, &myLines}) {
        // Taking the last match picks carol's removal. The expected run is "sharing false",
        // "device removed", "count 2"; the loop above has already proved that a line follows, so
        // removal + 1 exists.
        const int removal = lines->lastIndexOf(QStringLiteral("device removed"));
        QVERIFY2(removal > 0 && lines->at(removal - 1) == "sharing false", qPrintable(lines->join(", ")));
        QCOMPARE(lines->at(removal + 1), QStringLiteral("count 2"));
    }
    QVERIFY(!myModel->isScreenSharingEnabled());
    QCOMPARE(myModel->getParticipantDeviceCount(), 2);
}

void TestConferenceModel::toggleScreenSharing_data() {
    QTest::addColumn<QString>("sharer");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("video");
    QTest::addColumn<MediaDirection>("direction");
    QTest::addColumn<bool>("expectSharing");
    QTest::addColumn<Layout>("expectLayout");
    QTest::addColumn<MediaDirection>("expectDirection");
    // Counts the updates after setup: those made by carol's sharing, where she shares, and by the
    // toggle under test.
    QTest::addColumn<int>("expectUpdates");

    // Nobody shares: on, active speaker, video on; the switch and the layout step update the call once each.
    QTest::newRow("nobody, receive-only grid") << "nobody" << Layout::Grid << true << MediaDirection::RecvOnly << true
                                               << Layout::ActiveSpeaker << MediaDirection::SendRecv << 2;
    // Layout and direction already fit here, yet the total is still 2: the layout step sends its
    // update even when the layout stays the same.
    QTest::newRow("nobody, send-and-receive") << "nobody" << Layout::ActiveSpeaker << true << MediaDirection::SendRecv
                                              << true << Layout::ActiveSpeaker << MediaDirection::SendRecv << 2;
    // Turning sharing on adds sending to the direction, so Inactive becomes SendOnly just as
    // RecvOnly became SendRecv above. Video is switched on too.
    QTest::newRow("nobody, inactive without video") << "nobody" << Layout::Grid << false << MediaDirection::Inactive
                                                    << true << Layout::ActiveSpeaker << MediaDirection::SendOnly << 2;
    // A direction that already sends is left alone, so SendOnly stays.
    QTest::newRow("nobody, send-only") << "nobody" << Layout::Grid << true << MediaDirection::SendOnly << true
                                       << Layout::ActiveSpeaker << MediaDirection::SendOnly << 2;
    // This side shares: off, the rest as it was; again the switch and the layout step.
    QTest::newRow("local sharer") << "local" << Layout::ActiveSpeaker << true << MediaDirection::SendRecv << false
                                  << Layout::ActiveSpeaker << MediaDirection::SendRecv << 2;
    // Another device shares: the switch does nothing; only carol's sharing made the layout step (grid with video).
    QTest::newRow("remote sharer, grid with video") << "remote" << Layout::Grid << true << MediaDirection::SendRecv
                                                    << false << Layout::ActiveSpeaker << MediaDirection::SendRecv << 1;
    // Without video the layout step keeps Grid, but its update still goes out, hence 1 and not 0.
    QTest::newRow("remote sharer, grid without video") << "remote" << Layout::Grid << false << MediaDirection::SendRecv
                                                       << false << Layout::Grid << MediaDirection::SendRecv << 1;
}

// Brings the call to the row's starting point, clears the records, then toggles once and compares.
// Each setup update is allowed to finish before the next step begins, so the counts can be added
// up exactly.
void TestConferenceModel::toggleScreenSharing() {
    QFETCH(QString, sharer);
    QFETCH(Layout, layout);
    QFETCH(bool, video);
    QFETCH(MediaDirection, direction);
    QFETCH(bool, expectSharing);
    QFETCH(Layout, expectLayout);
    QFETCH(MediaDirection, expectDirection);
    QFETCH(int, expectUpdates);

    QStringList lines;
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    std::shared_ptr<ConferenceModel> model;
    peers.onMine = [&](const auto &conference) {
        model = ConferenceModel::create(conference);
        record(*model, lines);
    };
    QVERIFY(peers.host("Sharing", sharer == "remote"));
    const auto call = peers.myCall();
    QVERIFY(streamsRunning(call));
    auto counter = std::make_shared<UpdateCounter>();
    call->addListener(counter);
    ConferencePeers::update(call, [&](vorlane::CallParams &params) {
        params.setConferenceVideoLayout(layout);
        params.enableVideo(video);
        params.setVideoDirection(direction);
    });
    QTRY_VERIFY(counter->updates == 1 && streamsRunning(call));
    if (sharer == "local") {
        // The switch and the layout step.
        model->toggleScreenSharing();
        QTRY_VERIFY(model->isLocalScreenSharing());
        // The starting update plus the two steps of sharing give 3. This row then measures
        // switching off.
        QTRY_VERIFY(counter->updates == 3 && streamsRunning(call));
    }
    // From here the records hold just the part under test, so the "sharing " lines of the local
    // row's setup do not count at the end.
    counter->updates = 0;
    lines.clear();
    if (sharer == "remote") {
        ConferencePeers::update(peers.carolsCall(), [](vorlane::CallParams &params) {
            params.enableVideo(true);
            params.enableScreenSharing(true);
        });
        QTRY_VERIFY(lines.contains("sharing true"));
        QTRY_COMPARE(counter->updates, 1);
        QTRY_VERIFY(streamsRunning(call));
    }

    // Started after the setup, so that the local sharer's first toggle, which logs the same text,
    // is not captured.
    LogCapture log;
    model->toggleScreenSharing();
    if (sharer == "remote") {
        // Checked at once rather than awaited: with another device sharing, the toggle returns
        // without logging, updating the call or starting to share.
        QVERIFY(log.lines().isEmpty());
        QVERIFY(streamsRunning(call));
        QVERIFY(!model->isLocalScreenSharing());
    } else {
        QTRY_VERIFY(lines.contains(expectSharing ? "sharing true" : "sharing false"));
        QTRY_COMPARE(model->isLocalScreenSharing(), expectSharing);
        QVERIFY(log.lines().filter("Toggling screen sharing").size() == 1);
    }
    QTRY_COMPARE(counter->updates, expectUpdates);
    QTRY_VERIFY(streamsRunning(call));
    const auto params = call->getParams();
    QCOMPARE(params->screenSharingEnabled(), expectSharing);
    QCOMPARE(params->getConferenceVideoLayout(), expectLayout);
    QCOMPARE(params->getVideoDirection(), expectDirection);
    // The remote rows are left out because one of them starts without video.
    if (sharer != "remote")
        QVERIFY(params->videoEnabled());
    // The sharing change reached the model once: exactly one layout step followed it.
    QCOMPARE(lines.filter("sharing ").size(), 1);
    call->removeListener(counter);
}

void TestConferenceModel::conferenceWithoutCall() {
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    // The application's core hosts: its conference has no call of its own.
    auto params = peers.fixture.core()->createConferenceParams(nullptr);
    params->setSubject("Hosted");
    const auto conference = peers.fixture.core()->createConferenceWithParams(params);
    QVERIFY(conference);
    const auto model = ConferenceModel::create(conference);
    QTRY_COMPARE(conference->getState(), vorlane::Conference::State::Created);
    // A sharing change without a call updates nothing.
    emit model->isScreenSharingEnabledChanged(true);
    emit model->isScreenSharingEnabledChanged(false);
    // Must come before the toggle. Qt Test compares the whole text, and fails the test if the
    // message does not arrive.
    QTest::ignoreMessage(QtCriticalMsg,
                         "[ConferenceModel]: Cannot toggle screen sharing because call associated to this conference "
                         "is null");
    model->toggleScreenSharing();
    QVERIFY(!model->isLocalScreenSharing());
    // The hosting core's own device is counted even though nobody was invited.
    QCOMPARE(model->getParticipantDeviceCount(), 1);
    emit model->removeListener();
    QTRY_VERIFY(!model->getListener());
}

void TestConferenceModel::withdrawnInvitationEndsOnlyAnUnansweredCall_data() {
    QTest::addColumn<bool>("onServer");
    QTest::newRow("hosted here") << false;
    // The server calls the invitee: the withdrawal is a request to it.
    QTest::newRow("on the conference server") << true;
}

void TestConferenceModel::withdrawnInvitationEndsOnlyAnUnansweredCall() {
    QFETCH(bool, onServer);
    ConferencePeers peers(kDomain);
    QVERIFY(peers.isReady());
    for (const char *user : {"dave", "erin"})
        vorlane::Switchboard::instance().addUser(kDomain, user, "secret");
    const auto conference = onServer ? peers.createOnServer("Invitations") : peers.hostHere("Invitations");
    QVERIFY(conference);
    const auto model = ConferenceModel::create(conference);
    RegisteredPeer dave, erin;
    QVERIFY(dave.start("dave", kDomain) && erin.start("erin", kDomain));
    erin.answer = true;
    const auto address = [](const RegisteredPeer &peer) { return vorlane::Address::parse(peer.uri().toStdString()); };

    // Dave does not answer: his ringing call ends, the others stay.
    model->addParticipant(address(dave));
    // Both waits are needed: dave's side must have the call and the conference must list him next
    // to the two already in, or there would be nothing to withdraw.
    QTRY_COMPARE_WITH_TIMEOUT(dave.calls.size(), 1u, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(conference->getParticipantList().size(), 3u, 15000);
    // The return value tells whether a ringing invitation was ended: 1 here, 0 once dave's call is
    // gone, and 0 for erin, who has joined.
    QCOMPARE(model->withdrawInvitation(address(dave)), 1);
    QTRY_VERIFY_WITH_TIMEOUT(dave.last()->getState() == vorlane::CallState::Released, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(conference->getParticipantList().size(), 2u, 15000);
    QCOMPARE(model->withdrawInvitation(address(dave)), 0);

    // Erin joined: withdrawing her invitation leaves her in.
    model->addParticipant(address(erin));
    // Listed while she is called; in once her call runs.
    QTRY_COMPARE_WITH_TIMEOUT(conference->getParticipantList().size(), 3u, 15000);
    // The list size is 3 from the ringing on, so it cannot show that erin is in. Her call must be
    // running and her device, the newest and so last in the list, must be Present.
    QTRY_VERIFY_WITH_TIMEOUT(!erin.calls.empty() && erin.last()->getState() == vorlane::CallState::StreamsRunning &&
                                 conference->getParticipantDeviceList().back()->getState() ==
                                     vorlane::ParticipantDevice::State::Present,
                             15000);
    QCOMPARE(model->withdrawInvitation(address(erin)), 0);
    QCOMPARE(conference->getParticipantList().size(), 3u);
    QCOMPARE(erin.last()->getState(), vorlane::CallState::StreamsRunning);
}

TOLVAR_TEST_GUILESS_MAIN(TestConferenceModel)
#include "tst_ConferenceModel.moc"
