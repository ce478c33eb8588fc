/*
 * Checks how ToolModel derives chat room parameters from the account's settings, and that a chat
 * it created is found again by address. One core and one registered account are set up once and
 * shared by the tests, while configure() rewrites the account's encryption, key server and factory
 * settings and the default_domain entry. init() puts the plain settings back before each test
 * function and data row, so a test need not undo its changes. The group test also brings up two
 * registered peers as the invited participants.
 */
#include <QSignalSpy>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "chats.test";

std::shared_ptr<vorlane::Address> address(const char *user, const char *domain = kDomain) {
    return vorlane::Address::parse(std::string("sip:") + user + "@" + domain);
}
} // namespace

class TestToolModelChats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void chatParameters_data();
    void chatParameters();
    void createdChatIsFoundAgain();
    void groupChatRoom();

private:
    void configure(bool mandatory, bool endToEnd, const QString &defaultDomain);

    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_me;
};

void TestToolModelChats::initTestCase() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(500);
    // The users have to exist before addAccount() below signs in with the same domain, name and
    // password.
    for (const char *user : {"me", "bob", "carol"})
        board.addUser(kDomain, user, "secret");
    board.addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_me = m_fixture->addAccount("me", kDomain, "secret");
    // Registration completes asynchronously, so the state is polled until the account is ready for
    // the tests.
    QTRY_COMPARE(m_me->getState(), vorlane::RegistrationState::Ok);
}

void TestToolModelChats::init() {
    configure(false, false, QString());
}

// The account parameters are edited on a clone and applied with setParams(). The endToEnd flag
// switches the key server URL and the conference factory together, so no row can have just one of
// the two.
void TestToolModelChats::configure(bool mandatory, bool endToEnd, const QString &defaultDomain) {
    auto params = m_me->getParams()->clone();
    params->setInstantMessagingEncryptionMandatory(mandatory);
    params->setQuorinServerUrl(endToEnd ? "https://keys.chats.test" : "");
    params->setConferenceFactoryAddress(endToEnd ? address("conference-factory") : nullptr);
    m_me->setParams(params);
    // The default domain lives in the core's configuration, not in the account parameters, so
    // setParams() does not cover it.
    m_fixture->core()->getConfig()->setString("app", "default_domain", defaultDomain.toStdString());
}

void TestToolModelChats::chatParameters_data() {
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("endToEnd");
    QTest::addColumn<QString>("defaultDomain");
    QTest::addColumn<QString>("remoteDomain");
    QTest::addColumn<bool>("made");
    // A row with made set to false returns before backend and securityLevel are compared, so the
    // zeros there are only fillers.
    QTest::addColumn<int>("backend");
    QTest::addColumn<int>("securityLevel");
    // With mandatory encryption the remote domain has to equal the configured default domain:
    // chats.test against chats.test gives parameters, while elsewhere.test or a missing default
    // domain gives none.
    QTest::newRow("mandatory and domain match") << true << false << kDomain << kDomain << true << 2 << 2;
    QTest::newRow("mandatory, another domain") << true << false << kDomain << "elsewhere.test" << false << 0 << 0;
    QTest::newRow("mandatory, no default domain") << true << false << "" << kDomain << false << 0 << 0;
    QTest::newRow("interop without end-to-end") << false << false << "" << kDomain << true << 1 << 0;
    // Without the mandatory flag the domains do not decide: elsewhere.test gets the same backend
    // and level as the first row, with no default domain set.
    QTest::newRow("interop with end-to-end") << false << true << ""
                                             << "elsewhere.test" << true << 2 << 2;
}

void TestToolModelChats::chatParameters() {
    QFETCH(bool, mandatory);
    QFETCH(bool, endToEnd);
    QFETCH(QString, defaultDomain);
    QFETCH(QString, remoteDomain);
    QFETCH(bool, made);
    QFETCH(int, backend);
    QFETCH(int, securityLevel);
    configure(mandatory, endToEnd, defaultDomain);
    // Availability follows the key server and factory settings alone. The first row expects false
    // here, yet still gets the same backend and security level as the end-to-end row.
    QCOMPARE(ToolModel::isEndToEndEncryptedChatAvailable(), endToEnd);
    auto remote = address("bob", remoteDomain.toUtf8().constData());
    const auto params = ToolModel::getChatRoomParams(nullptr, remote);
    QCOMPARE(bool(params), made);
    if (!made) {
        if (!mandatory)
            return;
        // No parameters, so no chat either.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("[ToolModel]: failed to create chatroom params for address ") +
                                        QString::fromStdString(remote->asStringUriOnly())));
        // The warning announced above has to appear during this call with exactly that text, since
        // QtTest fails a test whose ignored message never arrives.
        QVERIFY(!ToolModel::createChat(remote));
        return;
    }
    QVERIFY(params->chatEnabled());
    QVERIFY(!params->isGroupEnabled());
    QVERIFY(!params->audioEnabled() && !params->videoEnabled());
    QCOMPARE(params->getSubject(), std::string("Dummy subject"));
    QCOMPARE(params->getAccount(), m_me);
    QVERIFY(!params->getChatParams()->ephemeralEnabled());
    QCOMPARE(int(params->getChatParams()->getBackend()), backend);
    QCOMPARE(int(params->getSecurityLevel()), securityLevel);
}

void TestToolModelChats::createdChatIsFoundAgain() {
    const auto room = ToolModel::createChat(address("bob"));
    QVERIFY(room);
    QCOMPARE(m_fixture->model()->getLastCreatedChatRoom(), room);
    QCOMPARE(ToolModel::lookupChatForAddress(address("bob")), room);
    // carol is a user of the same domain but has no chat, so the lookup has to match the address
    // and not just return the room that exists.
    QVERIFY(!ToolModel::lookupChatForAddress(address("carol")));
}

void TestToolModelChats::groupChatRoom() {
    auto params = m_me->getParams()->clone();
    // Only the factory address is put back after init() cleared it; the key server URL stays
    // unset, unlike with configure(false, true, ...).
    params->setConferenceFactoryAddress(address("conference-factory"));
    m_me->setParams(params);
    // Declared before the iterators, so that on leaving the function the iterators are destroyed
    // first, while the peers whose cores they were given still exist.
    std::vector<std::unique_ptr<VorlanePeer>> peers;
    std::vector<std::unique_ptr<PeerIterator>> iterators;
    for (const char *user : {"bob", "carol"}) {
        auto peer = std::make_unique<VorlanePeer>();
        QVERIFY(peer->start());
        iterators.push_back(std::make_unique<PeerIterator>(peer->core()));
        auto account = peer->addAccount(user, kDomain, "secret");
        QTRY_COMPARE(account->getState(), vorlane::RegistrationState::Ok);
        // Moving the pointer leaves the peer itself in place, so the iterator made from its core
        // is not affected.
        peers.push_back(std::move(peer));
    }
    const auto room = ToolModel::createGroupChatRoom(QStringLiteral("Team"), {address("bob"), address("carol")});
    QVERIFY(room);
    QCOMPARE(m_fixture->model()->getLastCreatedChatRoom(), room);
    // The room is handed back before it has necessarily reached Created, so the state is awaited
    // for up to five seconds before subject and participants are read.
    QTRY_COMPARE_WITH_TIMEOUT(room->getState(), vorlane::ChatRoom::State::Created, 5000);
    QCOMPARE(room->getSubject(), std::string("Team"));
    // The two are bob and carol; the creator is not counted among the participants.
    QCOMPARE(int(room->getParticipants().size()), 2);
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelChats)
#include "tst_ToolModelChats.moc"
