// The switchboard's network description and the refresh of a registered account.
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::RegistrationState;

namespace {

// Gives the MD5 of the text as lower-case hex. Callers pass "user:realm:password" joined by
// colons, so a change in any of the three parts gives another digest.
std::string ha1(const char *text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toStdString();
}

// An account "sip:1001@lines.test" registered through "edge.lines.test" with an HA1 credential.
std::shared_ptr<vorlane::Account> addLine(VorlanePeer &peer, const std::string &digest) {
    const auto core = peer.core();
    const auto factory = vorlane::Factory::get();
    auto params = core->createAccountParams();
    params->setIdentityAddress(factory->createAddress("sip:1001@lines.test"));
    params->setServerAddress(factory->createAddress("sip:edge.lines.test;transport=tls"));
    params->setRoutesAddresses({factory->createAddress("sip:edge.lines.test;transport=tls;lr")});
    auto account = core->createAccount(params);
    // Only the digest is handed over and the password places stay empty. The realm "lines" has to
    // equal the middle part hashed into the digest.
    core->addAuthInfo(factory->createAuthInfo("1001", "", "", digest, "lines", "lines.test", "MD5"));
    // The listener is attached before the account joins the core, so state changes that start with
    // the adding are recorded too.
    peer.listen(account);
    core->addAccount(account);
    return account;
}

} // namespace

// Qt Test runs the slots in the order declared here, and that order matters: initTestCase() sets
// the environment before a core exists, and the first test then starts the first core of the
// process. The refresh test depends on the same description, as it registers a line that only
// network.json defines.
class TestVorlaneSwitchboardDescription : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void environmentFileLoadedForTheFirstCore();
    void unusableDescriptions_data();
    void unusableDescriptions();
    void refreshOfARegisteredAccount();

private:
    QTemporaryDir m_dir;
};

void TestVorlaneSwitchboardDescription::initTestCase() {
    // Each test class runs in a process of its own: no core has joined the switchboard yet.
    const QString path = m_dir.filePath("network.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The domain is written as "Lines.Test" while the accounts use "lines.test", so registering
    // works only if the case of a domain name is ignored. The digest is the one the tests pass to
    // addLine().
    file.write(QByteArray(R"({"domains": [{"domain": "Lines.Test", "realm": "lines", "proxyHosts": ["edge.lines.test"],
                              "users": [{"user": "1001", "authUsername": "1001", "ha1": ")") +
               QByteArray::fromStdString(ha1("1001:lines:line-pw")) + R"("}]}]})");
    file.close();
    // Has to be set before a test starts a core. The file is closed by then, so its whole content
    // is on disk when it is read.
    qputenv(vorlane::Switchboard::kDescriptionVariable, path.toUtf8());
}

void TestVorlaneSwitchboardDescription::environmentFileLoadedForTheFirstCore() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = addLine(peer, ha1("1001:lines:line-pw"));
    QVERIFY(peer.iterateUntil([&] { return account->getState() == RegistrationState::Ok; }));
    QVERIFY(vorlane::Switchboard::instance().isRegistered("sip:1001@lines.test"));

    // Another HA1 is refused.
    VorlanePeer other;
    QVERIFY(other.start());
    // Same user and realm, only the password part differs, so the refusal can come from nothing
    // but the digest.
    auto wrong = addLine(other, ha1("1001:lines:other"));
    QVERIFY(other.iterateUntil([&] { return wrong->getState() == RegistrationState::Failed; }));
}

void TestVorlaneSwitchboardDescription::unusableDescriptions_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("domain=lines.test");
    // The key is "domain" instead of "domains": valid JSON, but without the list.
    QTest::newRow("no domain list") << QByteArray(R"({"domain": "late.test"})");
    // The first entry is complete and only the second lacks its name. Registering at late.test
    // afterwards shows whether the good entry was kept although the file was refused.
    QTest::newRow("a domain without name") << QByteArray(R"({"domains": [{"domain": "late.test"}, {"realm": "x"}]})");
}

void TestVorlaneSwitchboardDescription::unusableDescriptions() {
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath("bad.json");
    QFile file(path);
    // The rows share bad.json, so each one must start from an empty file or the tail of a longer
    // earlier row would stay behind.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    auto &board = vorlane::Switchboard::instance();
    // An unserved domain should fail after about 300 ms, well within the 10 seconds allowed below.
    // The board is shared by the process and the value is not put back, so the refresh test runs
    // with it as well.
    board.setRequestTimeoutMs(300);
    QVERIFY(!board.loadDescription(path.toStdString()));
    QVERIFY(!board.loadDescription(m_dir.filePath("missing.json").toStdString()));

    // Nothing of a refused file was added: the domain stays unserved.
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount("alice", "late.test", "pw");
    QVERIFY(peer.iterateUntil([&] { return account->getState() == RegistrationState::Failed; }, 10000));
}

void TestVorlaneSwitchboardDescription::refreshOfARegisteredAccount() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = addLine(peer, ha1("1001:lines:line-pw"));
    QVERIFY(peer.iterateUntil([&] { return account->getState() == RegistrationState::Ok; }));
    // Drops the events of the first registration, so that the count of four below covers the
    // refresh alone.
    peer.clearEvents();

    account->refreshRegister();
    // Two states, each told once by the account and once by the core, make four events. The
    // comparison that follows also fixes their order: account before core for each state.
    QVERIFY(peer.iterateUntil([&] { return peer.events().size() == 4; }));
    QCOMPARE(peer.takeEvents(),
             QStringList({"account 1001: Refreshing", "core 1001: Refreshing", "account 1001: Ok", "core 1001: Ok"}));

    // An account still registering reports Progress again.
    auto params = account->getParams()->clone();
    params->setExpires(600);
    // The changed parameters take the account out of its settled state, so the refresh in the next
    // line meets a registration under way and Progress is reported instead of Refreshing.
    account->setParams(params);
    account->refreshRegister();
    // The state alone would not do, as Ok may still stand from the registration before. The four
    // events show that a new round has passed.
    QVERIFY(
        peer.iterateUntil([&] { return account->getState() == RegistrationState::Ok && peer.events().size() >= 4; }));
    QCOMPARE(peer.events().first(), QString("account 1001: Progress"));
    QVERIFY(!peer.events().contains("account 1001: Refreshing"));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSwitchboardDescription)
#include "tst_VorlaneSwitchboardDescription.moc"
