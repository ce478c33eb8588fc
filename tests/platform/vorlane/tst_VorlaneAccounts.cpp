/*
 * Registers accounts of one or more cores on a simulated SIP network and checks states, callbacks,
 * stored settings and published presence. The Switchboard singleton plays the registrar; init()
 * resets it and adds one domain with the users alice and bob. A VorlanePeer wraps a core and logs
 * its callbacks as short texts such as "account alice: Ok", so the order of delivery can be
 * compared as a list. The rule behind most tests is that a request changes what the getters return
 * at once, while its callbacks wait for a later iterate(). Tests therefore look at the getters
 * first, iterate, and then compare the log.
 */
#include <QFile>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlaneEventLog.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/BearerToken.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/NatPolicy.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::RegistrationState;

namespace {

constexpr const char *kDomain = "example.test";

bool isState(const std::shared_ptr<vorlane::Account> &account, RegistrationState state) {
    return account->getState() == state;
}

} // namespace

class TestVorlaneAccounts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void twoCoresRegisterOnOneDomain();
    void registrationFailures_data();
    void registrationFailures();
    void ha1CredentialsThroughProxyHost();
    void missingCredentialsAreRequested();
    void bearerDomainAsksForToken();
    void addAccountRefusals();
    void removal_data();
    void removal();
    void defaultAccountChanges();
    void paramsChangesDriveRegistration();
    void paramsAreASnapshot();
    void interpretUrl_data();
    void interpretUrl();
    void paramsFromTemplateDefaults();
    void persistenceAcrossRestart();
    void voicemailIndication();
    void presencePublication();
    void listenerRemovedDuringDispatch();
    void requestInsideCallbackIsDeliveredLater();
};

void TestVorlaneAccounts::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addDomain(kDomain);
    board.addUser(kDomain, "alice", "alice-pw");
    board.addUser(kDomain, "bob", "bob-pw");
    // Short, because the time-out rows of registrationFailures wait for it on the peer's default
    // clock.
    board.setRequestTimeoutMs(150);
}

void TestVorlaneAccounts::twoCoresRegisterOnOneDomain() {
    VorlanePeer a, b;
    QVERIFY(a.start());
    QVERIFY(b.start());
    // Drops whatever start() logged, so that positions in the lists below count from addAccount().
    a.clearEvents();
    b.clearEvents();

    auto alice = a.addAccount("alice", kDomain, "alice-pw");
    auto bob = b.addAccount("bob", kDomain, "bob-pw");
    QVERIFY(alice && bob);
    // Nothing is delivered from inside the request.
    QVERIFY(a.events().isEmpty());
    // The list and the default account are already up to date here, although their callbacks are
    // still pending.
    QCOMPARE(a.core()->getAccountList().size(), 1u);
    QCOMPARE(a.core()->getDefaultAccount(), alice);
    // The contact carries a gr parameter of its own, which the weak comparison has to disregard
    // when it is held against the identity.
    QVERIFY(alice->getContactAddress()->weakEqual(alice->getParams()->getIdentityAddress()));
    QVERIFY(!alice->getContactAddress()->getUriParam("gr").empty());

    // One round delivers all four events: the addition, the new default, then the state change,
    // first to the account's listener and then to the core's.
    a.iterate();
    QCOMPARE(a.events(),
             QStringList({"added alice", "default alice", "account alice: Progress", "core alice: Progress"}));
    QVERIFY(a.iterateUntil([&] { return isState(alice, RegistrationState::Ok); }));
    QVERIFY(b.iterateUntil([&] { return isState(bob, RegistrationState::Ok); }));
    // The first four entries were compared above, so mid(4) leaves just what followed Progress.
    QCOMPARE(a.events().mid(4), QStringList({"account alice: Ok", "core alice: Ok"}));
    QCOMPARE(b.events().last(), QString("core bob: Ok"));
    QCOMPARE(alice->getError(), vorlane::Reason::None);
    QVERIFY(a.allInsideIterate() && b.allInsideIterate());

    auto &board = vorlane::Switchboard::instance();
    QCOMPARE(board.getRegisteredContacts("sip:alice@example.test"),
             std::list<std::string>{alice->getContactAddress()->asStringUriOnly()});
    // Bob registered under the lower-case domain, so this look-up also requires host names to
    // match regardless of case.
    QVERIFY(board.isRegistered("sip:bob@EXAMPLE.test"));

    // A stopped core withdraws its registrations, without a callback.
    a.clearEvents();
    // Both cores share the board, so stopping one must withdraw alice and leave bob registered.
    a.core()->stop();
    QVERIFY(!board.isRegistered("sip:alice@example.test"));
    QVERIFY(board.isRegistered("sip:bob@example.test"));
}

void TestVorlaneAccounts::registrationFailures_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password ends in Failed 403")
        << "alice" << kDomain << "wrong" << true << int(vorlane::Reason::Forbidden) << "Forbidden";
    QTest::newRow("unknown user is refused like a wrong password")
        << "mallory" << kDomain << "any" << true << int(vorlane::Reason::Forbidden) << "Forbidden";
    // This domain was never added to the board, so nobody answers and the attempt ends by
    // time-out, not by a refusal.
    QTest::newRow("unknown domain times out")
        << "alice"
        << "nobody.test"
        << "alice-pw" << true << int(vorlane::Reason::NoResponse) << "Request timeout";
    // The domain and the password are right here; only the setReachable(false) call makes the
    // attempt run into the time-out.
    QTest::newRow("unreachable registrar times out")
        << "alice" << kDomain << "alice-pw" << false << int(vorlane::Reason::NoResponse) << "Request timeout";
}

void TestVorlaneAccounts::registrationFailures() {
    QFETCH(QString, user);
    QFETCH(QString, domain);
    QFETCH(QString, password);
    QFETCH(bool, reachable);
    QFETCH(int, reason);
    QFETCH(QString, message);
    vorlane::Switchboard::instance().setReachable(kDomain, reachable);
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount(user.toStdString(), domain.toStdString(), password.toStdString());
    QVERIFY(account);
    // Clearing after addAccount() loses none of the expected events, since they are delivered by
    // iterate(); the list below still starts with "added".
    peer.clearEvents();
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Failed); }));
    // The whole sequence is compared, so a failure must be reported once to each listener, with a
    // single Progress before it and no retry in between.
    QCOMPARE(peer.events(),
             QStringList({"added " + user, "default " + user, "account " + user + ": Progress",
                          "core " + user + ": Progress", "account " + user + ": Failed", "core " + user + ": Failed"}));
    QCOMPARE(int(account->getError()), reason);
    // The log keeps the message beside the state, so the last one belongs to Failed.
    QCOMPARE(peer.log()->messages.last(), message);
    QVERIFY(peer.allInsideIterate());
}

void TestVorlaneAccounts::ha1CredentialsThroughProxyHost() {
    // The business line: HA1 only, a realm of its own, a proxy host serving the domain, no stored credentials.
    auto &board = vorlane::Switchboard::instance();
    // The realm differs from the domain on purpose. It is part of the hashed text, so an HA1 made
    // with "corp.test" in its place would not match.
    board.addDomain("corp.test", "Corp Realm");
    const std::string ha1 = "6e166da4243131aff72763a139e5c478"; // MD5 of "carol:Corp Realm:carol-secret"
    board.addUserHa1("corp.test", "carol", ha1);
    board.addProxyHost("edge.corp.test", "corp.test");
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    // Switches off storing credentials; the check for an auth_info_0 section further down depends
    // on it.
    core->getConfig()->setInt("sip", "store_auth_info", 0);
    auto params = core->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("\"Carol\" <sip:carol@corp.test>"));
    // The server is the proxy host while the identity stays in corp.test, so the registration must
    // show up under the identity's domain.
    params->setServerAddress(vorlane::Address::parse("sip:edge.corp.test;transport=tls"));
    params->setRoutesAddresses({vorlane::Address::parse("sip:edge.corp.test;transport=tls;lr")});
    auto account = core->createAccount(params);
    peer.listen(account);
    // The credentials go in before the account, so that the first registration finds them and need
    // not ask the application.
    core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("carol", "", "", ha1, "Corp Realm", "corp.test", "MD5"));
    QCOMPARE(core->addAccount(account), 0);
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Ok); }));
    QVERIFY(board.isRegistered("sip:carol@corp.test"));
    QVERIFY(!core->getConfig()->hasSection("auth_info_0"));

    // A wrong HA1 is refused like a wrong password.
    auto info = core->findAuthInfo("Corp Realm", "carol", "corp.test");
    QVERIFY(info);
    // The right entry goes first; if it stayed beside the wrong one, the refresh could still find
    // it and succeed.
    core->removeAuthInfo(info);
    core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("carol", "", "", std::string(32, '0'), "Corp Realm",
                                                              "corp.test", "MD5"));
    // The account is in Ok at this point, so the Failed awaited below can come only from this
    // refresh.
    account->refreshRegister();
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Failed); }));
    QCOMPARE(account->getError(), vorlane::Reason::Forbidden);
}

void TestVorlaneAccounts::missingCredentialsAreRequested() {
    const auto clock = std::make_shared<vorlane::ManualClock>();
    // With a manual clock, time passes for this peer only through advance(), so the long wait
    // below costs no real time.
    VorlanePeer peer(QString(), {nullptr, clock});
    QVERIFY(peer.start());
    auto account = peer.addAccount("alice", kDomain, "");
    // The empty password leaves the core with nothing to answer the registrar, which makes it turn
    // to the application.
    QVERIFY(peer.iterateUntil([&] { return peer.lastAuthRequest() != nullptr; }));
    auto request = peer.lastAuthRequest();
    QCOMPARE(request->getUsername(), std::string("alice"));
    QCOMPARE(request->getDomain(), std::string(kDomain));
    QCOMPARE(request->getRealm(), std::string(kDomain));
    // An unanswered request leaves the account waiting, past the request time-out.
    clock->advance(std::chrono::milliseconds(vorlane::Switchboard::instance().getRequestTimeoutMs() + 1000));
    for (int i = 0; i < 5; ++i)
        peer.iterate();
    QCOMPARE(account->getState(), RegistrationState::Progress);

    peer.clearEvents();
    request->setPassword("alice-pw");
    // The request object itself becomes the stored credentials, which is why the look-ups below
    // are compared with it by pointer.
    peer.core()->addAuthInfo(request);
    peer.core()->refreshRegisters();
    // The request has the realm example.test, yet an empty realm finds it: a blank field in the
    // look-up does not narrow the search.
    QCOMPARE(peer.core()->findAuthInfo("", "alice", kDomain), request);
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Ok); }));
    // Adding the credentials and refreshing both happen before the first round, and together they
    // must yield one attempt: a single Progress and a single Ok, each seen by two listeners.
    QCOMPARE(peer.events(),
             QStringList({"account alice: Progress", "core alice: Progress", "account alice: Ok", "core alice: Ok"}));
    QCOMPARE(account->findAuthInfo(), request);
}

void TestVorlaneAccounts::bearerDomainAsksForToken() {
    auto &board = vorlane::Switchboard::instance();
    // From here on the domain asks for a token in place of a password. The address is handed to
    // the application unchanged, query included.
    board.setBearerDomain(kDomain, "https://sso.example.test/auth?client_id=tolvar");
    board.addBearerToken(kDomain, "alice", "token-1");
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount("alice", kDomain, "");
    QVERIFY(peer.iterateUntil([&] { return peer.lastAuthRequest() != nullptr; }));
    QVERIFY(peer.events().contains("auth alice bearer"));
    auto request = peer.lastAuthRequest();
    QCOMPARE(request->getAuthorizationServer(), std::string("https://sso.example.test/auth?client_id=tolvar"));

    // A token the server does not know: asked again, once.
    request->setAccessToken(vorlane::Factory::get()->createBearerToken("forged", 0));
    peer.core()->addAuthInfo(request);
    // The first request is already in the log, so a count of two means exactly one new question.
    // The account stays in Progress meanwhile; a refused token is not a failed registration.
    QVERIFY(peer.iterateUntil([&] { return peer.events().count("auth alice bearer") == 2; }));
    QCOMPARE(account->getState(), RegistrationState::Progress);

    // The expiry is an absolute time in seconds, here ten minutes from now.
    request->setAccessToken(vorlane::Factory::get()->createBearerToken("token-1", std::time(nullptr) + 600));
    // Adding the credentials is enough to resume the waiting registration; no refresh is called
    // here.
    peer.core()->addAuthInfo(request);
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Ok); }));

    // Aborting a pending request fails the registration.
    auto other = peer.addAccount("bob", kDomain, "");
    QVERIFY(peer.iterateUntil([&] { return peer.events().contains("auth bob bearer"); }));
    // Alice is already registered, so the last request is bob's and only his registration is given
    // up.
    peer.core()->abortAuthentication(peer.lastAuthRequest());
    QVERIFY(peer.iterateUntil([&] { return isState(other, RegistrationState::Failed); }));
    // Unauthorized sets an abandoned login apart from wrong credentials, which end in Forbidden.
    QCOMPARE(other->getError(), vorlane::Reason::Unauthorized);
}

void TestVorlaneAccounts::addAccountRefusals() {
    // The second peer is never started; it is needed only for a core that creates an account of
    // its own.
    VorlanePeer peer, other;
    QVERIFY(peer.start());
    auto core = peer.core();
    QCOMPARE(core->addAccount(nullptr), -1);
    QCOMPARE(core->addAccount(core->createAccount(core->createAccountParams())), -1); // no identity
    auto account = peer.addAccount("alice", kDomain, "alice-pw");
    // Adding the same account twice is refused, and the size check below shows that the list kept
    // one entry.
    QCOMPARE(core->addAccount(account), -1);
    // The parameters are a copy of accepted ones, so they are complete; the account was created by
    // the other core.
    auto foreign = other.core()->createAccount(account->getParams()->clone());
    QCOMPARE(core->addAccount(foreign), -1);
    QCOMPARE(core->getAccountList().size(), 1u);
    QCOMPARE(account->setParams(nullptr), -1);
}

void TestVorlaneAccounts::removal_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("registerEnabled");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<QStringList>("expected");
    // The default becomes null before the removal is reported, so a listener told of the removal
    // no longer sees the account as the default.
    QTest::newRow("registered account ends Cleared, then removed")
        << "alice-pw" << true << false
        << QStringList{"account alice: Cleared", "core alice: Cleared", "default null", "removed alice in Cleared"};
    QTest::newRow("failed account ends Cleared, never None")
        << "wrong" << true << true
        << QStringList{"account alice: Cleared", "core alice: Cleared", "default null", "removed alice in Cleared"};
    // Without registration there is nothing to clear, so no state change comes before the removal.
    QTest::newRow("never registered account is removed in None")
        << "alice-pw" << false << true << QStringList{"default null", "removed alice in None"};
}

void TestVorlaneAccounts::removal() {
    QFETCH(QString, password);
    QFETCH(bool, registerEnabled);
    QFETCH(bool, withData);
    QFETCH(QStringList, expected);
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount("alice", kDomain, password.toStdString(), registerEnabled);
    // An account with registration off stays in None, so its row waits for the "added" event; the
    // other rows wait until the attempt has ended in Ok or Failed.
    QVERIFY(peer.iterateUntil([&] {
        return !registerEnabled
                   ? peer.events().contains("added alice")
                   : account->getState() == RegistrationState::Ok || account->getState() == RegistrationState::Failed;
    }));
    peer.clearEvents();

    if (withData)
        peer.core()->removeAccountWithData(account);
    else
        peer.core()->removeAccount(account);
    // The account, the default and the registration on the board are gone before any round, while
    // the log is still empty.
    QVERIFY(peer.core()->getAccountList().empty());
    QVERIFY(!peer.core()->getDefaultAccount());
    QVERIFY(peer.events().isEmpty());
    QVERIFY(!vorlane::Switchboard::instance().isRegistered("sip:alice@example.test"));
    QVERIFY(peer.iterateUntil([&] { return peer.events().size() >= expected.size(); }));
    // The wait above stops as soon as enough events have come, so a surplus one could show up only
    // in these extra rounds.
    for (int i = 0; i < 3; ++i)
        peer.iterate();
    QCOMPARE(peer.events(), expected);
    // The credentials go only with removeAccountWithData(), so the list must be empty exactly when
    // withData is true.
    QCOMPARE(peer.core()->getAuthInfoList().empty(), withData);
    // The removed account still answers, and its requests do nothing.
    QCOMPARE(account->setParams(account->getParams()), -1);
    account->refreshRegister();
    QCOMPARE(peer.core()->addAccount(account), 0); // it may come back
}

void TestVorlaneAccounts::defaultAccountChanges() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    // With registration off no state changes mix into the log, which leaves the events about
    // defaults and removals.
    auto alice = peer.addAccount("alice", kDomain, "alice-pw", false);
    auto bob = peer.addAccount("bob", kDomain, "bob-pw", false);
    peer.iterate();
    // The first account becomes the default by itself; bob, added second, does not take its place.
    QCOMPARE(peer.takeEvents(), QStringList({"added alice", "default alice", "added bob"}));

    peer.core()->setDefaultAccount(bob);
    // The getter answers with bob straight away, while the callback waits for the next round.
    QCOMPARE(peer.core()->getDefaultAccount(), bob);
    QVERIFY(peer.events().isEmpty());
    peer.core()->setDefaultAccount(bob); // already the default: nothing more
    peer.iterate();
    peer.iterate();
    QCOMPARE(peer.takeEvents(), QStringList({"default bob"}));

    // Removing the default: null before the removal, then the application picks another.
    peer.core()->removeAccount(bob);
    peer.iterate();
    QCOMPARE(peer.takeEvents(), QStringList({"default null", "removed bob in None"}));
    peer.core()->setDefaultAccount(alice);
    peer.iterate();
    QCOMPARE(peer.takeEvents(), QStringList({"default alice"}));
    // Bob's removal left alice as the only account, so the stored index is 0. The fallback of -1
    // would show up if no index had been written.
    QCOMPARE(peer.core()->getConfig()->getInt("sip", "default_proxy", -1), 0);
}

// The parameters read stay as they were read: a later change replaces them for later readers only, and the copy given
// to setParams, changed afterwards, changes nothing.
void TestVorlaneAccounts::paramsAreASnapshot() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount("alice", kDomain, "alice-pw", false);
    // Keeps the object read before the change, to be compared after it. With an expiry of E, this
    // copy must stay at E while the account moves to E + 60.
    const auto read = account->getParams();
    const int expires = read->getExpires();
    auto changed = read->clone();
    changed->setExpires(expires + 60);
    QCOMPARE(account->setParams(changed), 0);
    QCOMPARE(read->getExpires(), expires);
    QCOMPARE(account->getParams()->getExpires(), expires + 60);
    // The object already given to setParams() moves on to E + 120; the account must stay at E +
    // 60, so it cannot be sharing that object.
    changed->setExpires(expires + 120);
    QCOMPARE(account->getParams()->getExpires(), expires + 60);
    // Shared pointers compare by address, so two reads without a change in between must return the
    // same object, not equal copies.
    QCOMPARE(account->getParams(), account->getParams());
}

void TestVorlaneAccounts::paramsChangesDriveRegistration() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount("alice", kDomain, "alice-pw");
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Ok); }));
    peer.clearEvents();

    // Parameters are changed by cloning the current ones, editing the clone and handing it back;
    // the object read is left as it was.
    auto params = account->getParams()->clone();
    params->enableRegister(false);
    QCOMPARE(account->setParams(params), 0);
    QVERIFY(!account->getParams()->registerEnabled()); // applied at once
    // The board has already dropped the registration; only the report of it waits for the next
    // round.
    QVERIFY(!vorlane::Switchboard::instance().isRegistered("sip:alice@example.test"));
    peer.iterate();
    QCOMPARE(peer.takeEvents(), QStringList({"account alice: Cleared", "core alice: Cleared"}));
    QCOMPARE(peer.log()->messages.last(), QString("Unregistration done"));

    // Cloned afresh, so that the change builds on the parameters now in force.
    params = account->getParams()->clone();
    params->enableRegister(true);
    account->setParams(params);
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Ok); }));
    QCOMPARE(peer.takeEvents(),
             QStringList({"account alice: Progress", "core alice: Progress", "account alice: Ok", "core alice: Ok"}));

    // A change that does not touch registration registers nothing; a new expiry does.
    params = account->getParams()->clone();
    params->setPictureUri("image://avatar/alice.png");
    account->setParams(params);
    // Nothing can be waited for when no event is expected, so a few rounds are run and the log
    // must stay empty.
    for (int i = 0; i < 3; ++i)
        peer.iterate();
    QVERIFY(peer.events().isEmpty());
    params = account->getParams()->clone();
    params->setExpires(600);
    account->setParams(params);
    // A full registration makes four events: Progress and Ok, each told to the account's listener
    // and to the core's.
    QVERIFY(peer.iterateUntil([&] { return peer.events().size() == 4; }));
    QCOMPARE(peer.takeEvents().last(), QString("core alice: Ok"));
    // takeEvents() emptied the log, so the count starts from zero and the refresh must run a full
    // registration even though the account is already in Ok.
    account->refreshRegister();
    QVERIFY(peer.iterateUntil([&] { return peer.events().size() == 4; }));
}

void TestVorlaneAccounts::interpretUrl_data() {
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: null
    QTest::newRow("bare user name on the default domain") << true << "bob"
                                                          << "sip:bob@example.test";
    // Spaces, the dash and the dot are dropped and the plus sign stays: "+33 6 12-34.56" becomes
    // +336123456.
    QTest::newRow("phone number on the default domain") << true << "+33 6 12-34.56"
                                                        << "sip:+336123456@example.test";
    QTest::newRow("full address kept") << true << "sips:carol@other.test;transport=tls"
                                       << "sips:carol@other.test;transport=tls";
    QTest::newRow("user at host") << true << "dave@other.test"
                                  << "sip:dave@other.test";
    // What follows the scheme would normally be the host. A bare word without a dot is taken as a
    // user name and gets the default domain.
    QTest::newRow("scheme before a bare name on the default domain") << true << "sip:echo"
                                                                     << "sip:echo@example.test";
    // The scheme comes back in lower case, and the parameter moves behind the added domain.
    QTest::newRow("secure scheme before a bare name, parameters kept") << true << "SIPS:desk;transport=tls"
                                                                       << "sips:desk@example.test;transport=tls";
    // The dots mark this as a host, so no user name is made of it.
    QTest::newRow("scheme before a host name kept") << true << "sip:pbx.other.test"
                                                    << "sip:pbx.other.test";
    // The exception to the rule for bare words: localhost has no dot and is still a host.
    QTest::newRow("scheme before localhost kept") << true << "sip:localhost"
                                                  << "sip:localhost";
    // With no default domain to add, the text is still a valid address and is kept as it stands; a
    // bare name without a scheme yields null in the last row.
    QTest::newRow("scheme before a bare name without default account") << false << "sip:echo"
                                                                       << "sip:echo";
    QTest::newRow("empty text") << true << ""
                                << "";
    // A space is dropped from a phone number but makes a name invalid, so the result is null.
    QTest::newRow("bad syntax") << true << "bo b"
                                << "";
    QTest::newRow("bare name without default account") << false << "bob"
                                                       << "";
}

void TestVorlaneAccounts::interpretUrl() {
    QFETCH(bool, withDefault);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    VorlanePeer peer;
    QVERIFY(peer.start());
    // The account is not registered and no round is run: its domain serves as the default as soon
    // as it is added.
    if (withDefault)
        peer.addAccount("alice", kDomain, "", false);
    auto address = peer.core()->interpretUrl(text.toStdString(), false);
    // A null address turns into a null QString, which compares equal to the empty text of the
    // rows.
    QCOMPARE(address ? QString::fromStdString(address->asStringUriOnly()) : QString(), expected);
}

void TestVorlaneAccounts::paramsFromTemplateDefaults() {
    VorlanePeer peer;
    const QString xml = peer.folder() + "/template.rc";
    QFile file(xml);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The addresses are stored in angle brackets, which XML needs escaped as &lt; and &gt;.
    file.write(R"(<?xml version="1.0"?>
<config>
  <section name="proxy_default_values">
    <entry name="reg_proxy" overwrite="true">&lt;sip:sip.example.test;transport=tls&gt;</entry>
    <entry name="reg_route" overwrite="true">&lt;sip:sip.example.test;transport=tls;lr&gt;</entry>
    <entry name="reg_identity" overwrite="true">sip:anonymous@example.test</entry>
    <entry name="realm" overwrite="true">example.test</entry>
    <entry name="avpf" overwrite="true">1</entry>
    <entry name="publish" overwrite="true">1</entry>
    <entry name="reg_expires" overwrite="true">31536000</entry>
    <entry name="rtp_bundle" overwrite="true">1</entry>
    <entry name="conference_factory_uri" overwrite="true">sip:conference-factory@example.test</entry>
    <entry name="audio_video_conference_factory_uri" overwrite="true">sip:videoconf@example.test</entry>
    <entry name="quorin_server_url" overwrite="true">https://keys.example.test/x3dh</entry>
    <entry name="nat_policy_ref" overwrite="true">nat_policy_default_values</entry>
  </section>
  <section name="nat_policy_default_values">
    <entry name="stun_server" overwrite="true">stun.example.test</entry>
    <entry name="protocols" overwrite="true">stun,ice</entry>
  </section>
</config>)");
    // Closing writes out what is still buffered; without it the core might load an incomplete
    // file.
    file.close();
    // The loader returns an error text, so an empty string means success.
    QCOMPARE(peer.core()->getConfig()->loadFromXmlFile(xml.toStdString()), std::string());
    // Created after loading, because the template values are copied into parameters as they are
    // made. The core need not be started for this.
    auto params = peer.core()->createAccountParams();
    QCOMPARE(params->getServerAddress()->asStringUriOnly(), std::string("sip:sip.example.test;transport=tls"));
    // The template has no transport entry; the value comes from transport=tls in the server
    // address.
    QCOMPARE(params->getTransport(), vorlane::TransportType::Tls);
    QCOMPARE(params->getRoutesAddresses().size(), 1u);
    QCOMPARE(params->getIdentityAddress()->getUsername(), std::string("anonymous"));
    QCOMPARE(params->getAvpfMode(), vorlane::AVPFMode::Enabled);
    QVERIFY(params->publishEnabled());
    QVERIFY(params->rtpBundleEnabled());
    QCOMPARE(params->getExpires(), 31536000);
    QCOMPARE(params->getConferenceFactoryUri(), std::string("sip:conference-factory@example.test"));
    QVERIFY(params->getAudioVideoConferenceFactoryAddress());
    QCOMPARE(params->getQuorinServerUrl(), std::string("https://keys.example.test/x3dh"));
    // nat_policy_ref holds the name of another section, and the policy is built from the entries
    // found there.
    QVERIFY(params->getNatPolicy());
    QCOMPARE(params->getNatPolicy()->getStunServer(), std::string("stun.example.test"));
    QVERIFY(params->getNatPolicy()->iceEnabled());
    // Without a template: library defaults, registration on, AVPF left at the default.
    VorlanePeer bare;
    auto plain = bare.core()->createAccountParams();
    QVERIFY(!plain->getIdentityAddress());
    QVERIFY(plain->registerEnabled());
    // Default means that the account leaves the choice open, which is not the same as switching
    // AVPF off.
    QCOMPARE(plain->getAvpfMode(), vorlane::AVPFMode::Default);
    QVERIFY(!plain->getNatPolicy());
}

void TestVorlaneAccounts::persistenceAcrossRestart() {
    VorlanePeer first;
    QVERIFY(first.start());
    auto alice = first.addAccount("alice", kDomain, "alice-pw");
    auto bob = first.addAccount("bob", kDomain, "bob-pw");
    // Carol has no password and no registration: she checks that a disabled account survives a
    // restart as such, and she adds no credentials to be counted later.
    auto carol = first.addAccount("carol", kDomain, "", false);
    // A line break in a stored value must not open a section of its own.
    auto carolParams = carol->getParams()->clone();
    auto carolIdentity = carolParams->getIdentityAddress()->clone();
    // Written out raw, this name would end its line and start a section auth_info_7 with a user
    // name in it.
    carolIdentity->setDisplayName("Carol\n[auth_info_7]\nusername=mallory");
    carolParams->setIdentityAddress(carolIdentity);
    carol->setParams(carolParams);
    auto params = bob->getParams()->clone();
    auto policy = first.core()->createNatPolicy();
    policy->setStunServer("stun.example.test");
    policy->enableIce(true);
    policy->enableTurn(true);
    policy->setTurnServer("turn.example.test:3478");
    policy->setTurnUsername("bob-relay");
    policy->setTurnPassword("turn-secret-pw");
    params->setNatPolicy(policy);
    params->setInternationalPrefix("33");
    params->setRoutesAddresses({vorlane::Address::parse("sip:proxy.example.test;lr")});
    bob->setParams(params);
    // Bob's route now leads through this host, so the board must know it as serving his domain.
    vorlane::Switchboard::instance().addProxyHost("proxy.example.test", kDomain);
    first.core()->setDefaultAccount(bob);
    // The application keeps its own keys in the account sections.
    auto config = first.core()->getConfig();
    // The accounts were added as alice, bob and carol, so their sections are proxy_0, proxy_1 and
    // proxy_2.
    config->setString("proxy_1", "explicit_presence", "Away");
    config->setString("proxy_2", "presence_note", "out");
    QVERIFY(first.iterateUntil([&] { return isState(bob, RegistrationState::Ok); }));

    // Indices shift on removal; the foreign keys follow their account.
    first.core()->removeAccount(alice);
    // With alice gone, bob moves from 1 to 0 and carol from 2 to 1, each with the foreign keys,
    // and no section 2 is left over.
    QCOMPARE(config->getString("proxy_0", "explicit_presence", ""), std::string("Away"));
    QCOMPARE(config->getString("proxy_1", "presence_note", ""), std::string("out"));
    QVERIFY(!config->hasSection("proxy_2"));
    first.iterate();
    // The file is read after the core has stopped, so it is compared in its final state.
    first.core()->stop();

    QFile file(first.configPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(!stored.contains("bob-pw") && !stored.contains("alice-pw"));
    // So is the relay's password.
    QVERIFY(!stored.contains("turn-secret-pw"));
    QVERIFY(stored.contains("protected_turn_password="));
    // The HA1s are stored protected, never in clear.
    QVERIFY(stored.contains("protected_ha1="));
    // The line break in front matters: "protected_ha1=" itself contains "ha1=", so a search
    // without it would hit the protected key.
    QVERIFY(!stored.contains("\nha1="));
    // Masks the permissions down to reading by group and others; neither bit may remain.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Starts in the folder of the first peer and so reads the configuration written there.
    VorlanePeer second(first.folder());
    QVERIFY(second.start());
    const auto accounts = second.core()->getAccountList();
    QCOMPARE(accounts.size(), 2u);
    auto bob2 = accounts.front();
    auto carol2 = accounts.back();
    // The old object is still held, so a different address shows that the account was built anew
    // from the file.
    QVERIFY(bob2 != bob);
    // Bob was made the default at index 1 and is now at 0, so the stored index must have followed
    // him when alice was removed.
    QCOMPARE(second.core()->getDefaultAccount(), bob2);
    const auto restored = bob2->getParams();
    QCOMPARE(restored->getIdentityAddress()->asString(), std::string("sip:bob@example.test"));
    QCOMPARE(restored->getNatPolicy()->getStunServer(), std::string("stun.example.test"));
    QVERIFY(restored->getNatPolicy()->iceEnabled());
    QVERIFY(restored->getNatPolicy()->turnEnabled());
    QCOMPARE(restored->getNatPolicy()->getTurnServer(), std::string("turn.example.test:3478"));
    QCOMPARE(restored->getNatPolicy()->getTurnUsername(), std::string("bob-relay"));
    // Stored in protected form, the relay's password must still come back in clear for use.
    QCOMPARE(restored->getNatPolicy()->getTurnPassword(), std::string("turn-secret-pw"));
    QCOMPARE(restored->getInternationalPrefix(), std::string("33"));
    QCOMPARE(restored->getRoutesAddresses().front()->asStringUriOnly(), std::string("sip:proxy.example.test;lr"));
    QVERIFY(!carol2->getParams()->registerEnabled());
    // Both line breaks come back as a single space each, so the name stays on one line and no
    // further section appears.
    QCOMPARE(carol2->getParams()->getIdentityAddress()->getDisplayName(),
             std::string("Carol [auth_info_7] username=mallory"));
    QVERIFY(!second.core()->getConfig()->hasSection("auth_info_7"));
    QCOMPARE(second.core()->getConfig()->getString("proxy_0", "explicit_presence", ""), std::string("Away"));
    // removeAccount leaves the credentials to the application; only HA1s come back.
    QCOMPARE(second.core()->getAuthInfoList().size(), 2u);
    // The two entries are those of alice and bob.
    for (const auto &info : second.core()->getAuthInfoList()) {
        // An MD5 digest has 128 bits, which makes 32 hexadecimal digits.
        QVERIFY(info->getPassword().empty() && info->getHa1().size() == 32);
        QVERIFY(!stored.contains(QByteArray::fromStdString(info->getHa1())));
    }
    // No onAccountAdded for stored accounts; they register with the stored HA1.
    QVERIFY(second.iterateUntil([&] { return isState(bob2, RegistrationState::Ok); }));
    // Checked after the registration, when rounds have run and an addition would have been
    // reported.
    QVERIFY(!second.events().contains("added bob"));
    // Follows from the stored setting: with registration off, a restart must not start an attempt.
    QCOMPARE(carol2->getState(), RegistrationState::None);
}

void TestVorlaneAccounts::voicemailIndication() {
    auto &board = vorlane::Switchboard::instance();
    // Set before alice exists on any core, so the indication has to be kept and delivered once she
    // registers.
    board.setMessageWaiting("sip:alice@example.test", true, 3);
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto alice = peer.addAccount("alice", kDomain, "alice-pw");
    QVERIFY(peer.iterateUntil([&] { return peer.events().contains("mwi alice 1 3"); }));
    // Both entries are in the log by now, so their positions prove that the registration was
    // reported first.
    QVERIFY(peer.events().indexOf("core alice: Ok") < peer.events().indexOf("mwi alice 1 3"));
    board.setMessageWaiting("sip:alice@example.test", false, 0, 3);
    // The change on the board must not call the listener directly; it arrives in one of the rounds
    // below.
    QVERIFY(peer.events().last() != "mwi alice 0 0");
    QVERIFY(peer.iterateUntil([&] { return peer.events().last() == "mwi alice 0 0"; }));
}

void TestVorlaneAccounts::presencePublication() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    // A core starts out as open, before it has any account.
    QCOMPARE(core->getPresenceModel()->getBasicStatus(), vorlane::PresenceBasicStatus::Open);
    auto alice = peer.addAccount("alice", kDomain, "alice-pw");
    auto model = core->createPresenceModel();
    model->setActivity(vorlane::PresenceActivity::Type::Busy, "");
    alice->setPresenceModel(model);
    // Setting the model on the account also makes it the core's own; the comparison is by pointer.
    QCOMPARE(core->getPresenceModel(), model);
    // Publication is off by default: nothing reaches the network.
    QVERIFY(!vorlane::Switchboard::instance().getPublishedPresence("sip:alice@example.test"));
    auto params = alice->getParams()->clone();
    params->enablePublish(true);
    alice->setParams(params);
    // Given again now that publishing is on, since the first call had published nothing.
    alice->setPresenceModel(model);
    // No round is run in between: the published state must reach the board within the call itself.
    auto published = vorlane::Switchboard::instance().getPublishedPresence("sip:alice@example.test");
    QVERIFY(published);
    QCOMPARE(published->getActivity()->getType(), vorlane::PresenceActivity::Type::Busy);
}

void TestVorlaneAccounts::listenerRemovedDuringDispatch() {
    // Removes the other listener and adds a late one inside its first callback.
    struct Remover : vorlane::AccountListener {
        // Both are assigned before the account is added, because the first callback uses them.
        std::shared_ptr<vorlane::AccountListener> victim, late;
        int calls = 0;
        void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account, RegistrationState,
                                        const std::string &) override {
            // The count goes up on every call, but the lists are changed only on the first one,
            // which is the report of Progress.
            if (calls++ == 0) {
                account->removeListener(victim);
                account->addListener(late);
            }
        }
    };
    struct Counter : vorlane::AccountListener {
        int calls = 0;
        void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &, RegistrationState,
                                        const std::string &) override {
            ++calls;
        }
    };
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto params = core->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:alice@example.test"));
    // Built by hand, so that the listeners are in place, in a known order, before the first event.
    auto account = core->createAccount(params);
    auto remover = std::make_shared<Remover>();
    auto victim = std::make_shared<Counter>();
    auto late = std::make_shared<Counter>();
    remover->victim = victim;
    remover->late = late;
    // The order matters: the remover must be called before the victim, so that the victim is still
    // waiting for its turn when it is removed.
    account->addListener(remover);
    account->addListener(victim);
    account->addListener(remover); // registered once
    core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("alice", "", "alice-pw", "", "", kDomain));
    QCOMPARE(core->addAccount(account), 0);
    QVERIFY(peer.iterateUntil([&] { return isState(account, RegistrationState::Ok); }));
    // One call for Progress and one for Ok. If the second addListener() had counted, there would
    // be four.
    QCOMPARE(remover->calls, 2);
    QCOMPARE(victim->calls, 0); // removed before its turn in the first dispatch
    QCOMPARE(late->calls, 1);   // added during Progress: only Ok
}

void TestVorlaneAccounts::requestInsideCallbackIsDeliveredLater() {
    // Makes bob the default as soon as alice is added.
    struct Switcher : vorlane::CoreListener {
        // Set after both accounts exist but before the first round, so it is known when the first
        // callback runs.
        std::shared_ptr<vorlane::Account> target;
        void onAccountAdded(const std::shared_ptr<vorlane::Core> &core,
                            const std::shared_ptr<vorlane::Account> &account) override {
            // Alice's addition triggers the switch; bob's own does not, so the default is
            // requested once.
            if (account != target)
                core->setDefaultAccount(target);
        }
    };
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto switcher = std::make_shared<Switcher>();
    peer.core()->addListener(switcher);
    auto alice = peer.addAccount("alice", kDomain, "", false);
    auto bob = peer.addAccount("bob", kDomain, "", false);
    switcher->target = bob;
    peer.clearEvents();
    peer.iterate();
    // The request made inside the callback has already taken effect for the getter, although its
    // event is not in the log.
    QCOMPARE(peer.core()->getDefaultAccount(), bob);
    // The "default alice" queued earlier is still delivered, though bob is the default by then;
    // events tell what happened in order, not the latest state.
    QCOMPARE(peer.takeEvents(), QStringList({"added alice", "default alice", "added bob"}));
    peer.iterate();
    // What was requested during the previous round arrives in this one, so a callback that makes
    // requests cannot keep a round going without end.
    QCOMPARE(peer.takeEvents(), QStringList({"default bob"}));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneAccounts)
#include "tst_VorlaneAccounts.moc"
