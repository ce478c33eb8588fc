#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "core/participant/ParticipantList.hpp"
#include "core/participant/ParticipantProxy.hpp"
#include "support/MapListModelTester.hpp"
#include "support/TestRunner.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "participant-list.test";
constexpr int kTimeoutMs = 20000;

QString userOf(const QString &address) {
    return address.section(QLatin1Char('@'), 0, 0).section(QLatin1Char(':'), -1);
}

// The user names of the rows in the model's order, e.g. "carol bob me".
QString users(const QAbstractItemModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        std::unique_ptr<ParticipantGui> gui(model.data(model.index(row, 0), 0).value<ParticipantGui *>());
        names << (gui ? userOf(gui->getCore()->getSipAddress()) : QStringLiteral("?"));
    }
    return names.join(QLatin1Char(' '));
}

QSharedPointer<ParticipantCore> rowOf(const ParticipantList &list, const QString &user) {
    for (const auto &participant : list.getSharedList<ParticipantCore>())
        if (participant && userOf(participant->getSipAddress()) == user)
            return participant;
    return nullptr;
}

std::shared_ptr<vorlane::Participant> participantOf(const std::shared_ptr<vorlane::Conference> &conference,
                                                    const QString &user) {
    for (const auto &participant : conference->getParticipantList())
        if (QString::fromStdString(participant->getAddress()->getUsername()) == user)
            return participant;
    return nullptr;
}

bool ringingOrRunning(const std::shared_ptr<vorlane::Call> &call) {
    const auto state = call ? call->getState() : vorlane::CallState::Released;
    return state != vorlane::CallState::End && state != vorlane::CallState::Released &&
           state != vorlane::CallState::Error;
}

} // namespace

class TestParticipantList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheConference();
    void invitations_data();
    void invitations();
    void withoutConferenceOnlyPlaceholders();
    void removalLeavesWithTheRebuild();

private:
    void followCall(ParticipantProxy &proxy, CallGui &call);

    QTranslator m_translator;
    std::unique_ptr<ConferencePeers> m_peers;
    std::shared_ptr<vorlane::Conference> m_conference;
    QSharedPointer<CallCore> m_callCore;
};

void TestParticipantList::initTestCase() {
    // The call object's texts.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    m_peers = std::make_unique<ConferencePeers>(kDomain);
    QVERIFY(m_peers->isReady());
    for (const char *user : {"dave", "erin", "frank"})
        vorlane::Switchboard::instance().addUser(kDomain, user, "secret");
    // This side hosts: bob joins first, carol after him.
    m_conference = m_peers->hostHere("Team");
    QVERIFY(m_conference);
    m_callCore = CallCore::create(m_peers->myCallWith(m_peers->bob));
    QVERIFY(m_callCore->getConferenceCore());
}

void TestParticipantList::cleanupTestCase() {
    m_callCore.reset();
    m_conference.reset();
    m_peers.reset();
}

void TestParticipantList::followCall(ParticipantProxy &proxy, CallGui &call) {
    proxy.setCurrentCall(&call);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.getCount(), int(m_conference->getParticipantList().size()) + 1, kTimeoutMs);
}

void TestParticipantList::followsTheConference() {
    ParticipantProxy proxy;
    const auto list = proxy.getList();
    const auto proxyTester = handleListModelTester(&proxy);
    const auto listTester = handleListModelTester(list.get());
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy calls(&proxy, &ParticipantProxy::currentCallChanged);

    CallGui call(m_callCore);
    followCall(proxy, call);
    QCOMPARE(proxy.getCurrentCall(), &call);
    QCOMPARE(calls.count(), 1);
    QCOMPARE(users(*list), QStringLiteral("bob carol me"));
    QCOMPARE(users(proxy), QStringLiteral("carol bob me"));
    QVERIFY(rowOf(*list, QStringLiteral("me"))->getIsMe());

    // The same call again does nothing; another handle of it clears and rebuilds the rows. A rebuild starts with a
    // reset at once, so it is looked for before any event runs: a conference event still on its way may rebuild the
    // rows meanwhile, as it should.
    const int before = resets.count();
    proxy.setCurrentCall(&call);
    QCOMPARE(resets.count(), before);
    QCOMPARE(calls.count(), 1);
    CallGui again(m_callCore);
    proxy.setCurrentCall(&again);
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), before + 2, kTimeoutMs);
    QCOMPARE(users(proxy), QStringLiteral("carol bob me"));

    // Hiding this user still lists every participant; only a change is announced.
    QSignalSpy showMe(&proxy, &ParticipantProxy::showMeChanged);
    proxy.setShowMe(false);
    proxy.setShowMe(false);
    QCOMPARE(showMe.count(), 1);
    QVERIFY(!proxy.getShowMe());
    QCOMPARE(users(proxy), QStringLiteral("carol bob me"));
    proxy.setShowMe(true);
    QCOMPARE(showMe.count(), 2);

    // Bob gains the admin role, then loses it: the library follows, and the rows with its report.
    for (const bool admin : {true, false}) {
        const int resetsBefore = resets.count();
        proxy.setParticipantAdminStatus(rowOf(*list, QStringLiteral("bob")).get(), admin);
        QTRY_COMPARE_WITH_TIMEOUT(participantOf(m_conference, QStringLiteral("bob"))->isAdmin(), admin, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(rowOf(*list, QStringLiteral("bob"))->getIsAdmin(), admin, kTimeoutMs);
        QVERIFY(resets.count() > resetsBefore);
        QVERIFY(!participantOf(m_conference, QStringLiteral("carol"))->isAdmin());
    }
    // A role change of nobody reaches nobody.
    proxy.setParticipantAdminStatus(nullptr, true);

    // Without a call the rows stay.
    proxy.setCurrentCall(nullptr);
    QCOMPARE(calls.count(), 3);
    QCoreApplication::processEvents();
    QCOMPARE(proxy.getCount(), 3);
}

void TestParticipantList::invitations_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("alreadyCalled");
    QTest::addColumn<bool>("placeholder");

    QTest::newRow("a listed participant by user name adds nothing") << "bob"
                                                                    << "bob" << true << false << false;
    QTest::newRow("a listed participant with name and port adds nothing")
        << "carol" << QStringLiteral("\"Caro\" <sip:carol@%1:5060>").arg(kDomain) << true << false << false;
    QTest::newRow("a new address joins and stays after its time")
        << "dave" << QStringLiteral("sip:dave@%1").arg(kDomain) << true << false << true;
    QTest::newRow("an invitee who never answers leaves with the invitation")
        << "erin" << QStringLiteral("sip:erin@%1").arg(kDomain) << false << false << true;
    QTest::newRow("a call already running: a placeholder and no invitation")
        << "frank" << QStringLiteral("sip:frank@%1").arg(kDomain) << true << true << true;
    QTest::newRow("a text that is no address is not invited") << ""
                                                              << "not an address" << true << false << false;
}

void TestParticipantList::invitations() {
    QFETCH(QString, user);
    QFETCH(QString, text);
    QFETCH(bool, answers);
    QFETCH(bool, alreadyCalled);
    QFETCH(bool, placeholder);

    ParticipantProxy proxy;
    const auto list = proxy.getList();
    const auto tester = handleListModelTester(list.get());
    CallGui call(m_callCore);
    followCall(proxy, call);
    const QString before = users(proxy);

    // A peer that may be called; the listed ones are already in the conference.
    std::unique_ptr<RegisteredPeer> peer;
    if (!user.isEmpty() && !rowOf(*list, user)) {
        peer = std::make_unique<RegisteredPeer>();
        QVERIFY(peer->start(user.toUtf8().constData(), kDomain));
        peer->answer = answers;
    }
    std::shared_ptr<vorlane::Call> ownCall;
    if (alreadyCalled) {
        ownCall = m_peers->fixture.core()->inviteAddressWithParams(vorlane::Address::parse(text.toStdString()),
                                                                   m_peers->fixture.core()->createCallParams(nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(ownCall->getState() == vorlane::CallState::StreamsRunning, kTimeoutMs);
    }
    const std::size_t callsReceived = peer ? peer->calls.size() : 0;
    // The others wait their invitation's time out: a second for an invitee who is called (the call reaches it
    // within), a tenth of one where no call is sent. A join is given the product's time, and once it is seen the
    // test ends the invitation itself. The invitation counts seconds of a tenth of one here.
    const bool joins = answers && !alreadyCalled;
    ParticipantCore::setInvitationSecond(std::chrono::milliseconds(100));
    const auto productSecond = qScopeGuard([] { ParticipantCore::setInvitationSecond(std::chrono::seconds(1)); });
    list->setInvitationTimeout(joins ? 300 : alreadyCalled ? 1 : 10);

    if (text == QLatin1String("not an address"))
        QTest::ignoreMessage(QtWarningMsg, "[ParticipantList]: Cannot invite `not an address`: not an address");
    proxy.addAddress(text);
    if (!placeholder) {
        QCoreApplication::processEvents();
        QCOMPARE(users(proxy), before);
        return;
    }
    // The placeholder at once, first as the newest; held by a handle as a view would hold it.
    QCOMPARE(users(proxy), user + QLatin1Char(' ') + before);
    auto invited = rowOf(*list, user);
    ParticipantGui handle(invited);
    QSignalSpy timedOut(invited.get(), &ParticipantCore::invitationTimeout);

    if (joins) {
        // The rebuild replaces the placeholder by the participant the library reports.
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(*list, user) && rowOf(*list, user) != invited, kTimeoutMs);
        QVERIFY(rowOf(*list, user)->getCreationTime().isValid());
        // The invitee answered: only then is the invitation's time up.
        QTRY_VERIFY_WITH_TIMEOUT(m_peers->myCallWith(*peer) &&
                                     m_peers->myCallWith(*peer)->getState() == vorlane::CallState::StreamsRunning,
                                 kTimeoutMs);
        QCOMPARE(timedOut.count(), 0);
        emit invited->invitationTimeout(invited.get());
        QCOMPARE(timedOut.count(), 1);
        QCoreApplication::processEvents();
        QVERIFY(participantOf(m_conference, user));
        QVERIFY(ringingOrRunning(m_peers->myCallWith(*peer)));
        QCOMPARE(users(proxy), user + QLatin1Char(' ') + before);
        // Back to the fixture's three.
        QCOMPARE(m_conference->removeParticipant(participantOf(m_conference, user)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(users(proxy), before, kTimeoutMs);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), 1, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(users(proxy), before, kTimeoutMs);
    if (alreadyCalled) {
        // Nothing was sent, and the user's own call is not touched.
        QCOMPARE(peer->calls.size(), callsReceived);
        QCOMPARE(ownCall->getState(), vorlane::CallState::StreamsRunning);
        QVERIFY(!participantOf(m_conference, user));
        ownCall->terminate();
        QTRY_VERIFY_WITH_TIMEOUT(!ringingOrRunning(ownCall), kTimeoutMs);
    } else {
        // The invitee was called and the call is withdrawn unanswered.
        QCOMPARE(peer->calls.size(), callsReceived + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!ringingOrRunning(peer->last()), kTimeoutMs);
        QVERIFY(!participantOf(m_conference, user));
    }
    QCOMPARE(m_conference->getParticipantList().size(), 2u);
}

void TestParticipantList::withoutConferenceOnlyPlaceholders() {
    ParticipantProxy proxy;
    const auto tester = handleListModelTester(&proxy);
    const int calls = m_peers->fixture.core()->getCallsNb();
    // Each text has its own presence check: the third is the first under another spelling.
    proxy.addAddresses({QStringLiteral("sip:dave@%1").arg(kDomain), QStringLiteral("sip:erin@%1").arg(kDomain),
                        QStringLiteral("<sip:dave@%1>").arg(kDomain)});
    QCOMPARE(users(*proxy.getList()), QStringLiteral("dave erin"));
    QCOMPARE(proxy.getCount(), 2);
    QVERIFY(proxy.getList()->contains(QStringLiteral("erin")));
    QVERIFY(!proxy.getList()->contains(QStringLiteral("frank")));
    QCoreApplication::processEvents();
    QCOMPARE(m_peers->fixture.core()->getCallsNb(), calls);
}

void TestParticipantList::removalLeavesWithTheRebuild() {
    ParticipantProxy proxy;
    const auto list = proxy.getList();
    const auto tester = handleListModelTester(list.get());
    CallGui call(m_callCore);
    followCall(proxy, call);
    proxy.removeParticipant(nullptr);

    // A placeholder removed by hand leaves at once, and its invitation with it.
    RegisteredPeer erin;
    QVERIFY(erin.start("erin", kDomain));
    proxy.addAddress(QStringLiteral("sip:erin@%1").arg(kDomain));
    QCOMPARE(users(proxy), QStringLiteral("erin carol bob me"));
    proxy.removeParticipant(rowOf(*list, QStringLiteral("erin")).get());
    QCOMPARE(users(proxy), QStringLiteral("carol bob me"));
    QTRY_VERIFY_WITH_TIMEOUT(!participantOf(m_conference, QStringLiteral("erin")), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(erin.calls.empty() || !ringingOrRunning(erin.last()), kTimeoutMs);

    // Once the conference lists an invitee as called, the row is the conference's: removing it cancels the call,
    // and the row goes with the rebuild.
    RegisteredPeer frank;
    QVERIFY(frank.start("frank", kDomain));
    proxy.addAddress(QStringLiteral("sip:frank@%1").arg(kDomain));
    const auto placeholder = rowOf(*list, QStringLiteral("frank"));
    QTRY_VERIFY_WITH_TIMEOUT(!frank.calls.empty() && frank.last()->getState() == vorlane::CallState::IncomingReceived &&
                                 rowOf(*list, QStringLiteral("frank")) &&
                                 rowOf(*list, QStringLiteral("frank")) != placeholder,
                             kTimeoutMs);
    proxy.removeParticipant(rowOf(*list, QStringLiteral("frank")).get());
    QTRY_COMPARE_WITH_TIMEOUT(users(proxy), QStringLiteral("carol bob me"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!ringingOrRunning(frank.last()), kTimeoutMs);

    // Carol's row stays until the conference reports her removal.
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    proxy.removeParticipant(rowOf(*list, QStringLiteral("carol")).get());
    QCOMPARE(users(proxy), QStringLiteral("carol bob me"));
    QTRY_COMPARE_WITH_TIMEOUT(users(proxy), QStringLiteral("bob me"), kTimeoutMs);
    QVERIFY(!resets.isEmpty());
    QVERIFY(!participantOf(m_conference, QStringLiteral("carol")));
}

TOLVAR_TEST_GUILESS_MAIN(TestParticipantList)
#include "tst_ParticipantList.moc"
