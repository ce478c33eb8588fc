// The listening pass: which answers grant it, one request for many waiters, forgetting it, and going online.
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "support/TestRunner.hpp"

namespace {
const QString kDomain = QStringLiteral("zarnith.example");
const QString kUrl = QStringLiteral("https://mcp.zarnith.example/mcp");
// The well-formed token is the prefix followed by 43 characters. The row with k7mcp_short keeps
// the prefix and is still refused, so the prefix alone is not enough.
const QString kToken = QStringLiteral("k7mcp_") + QString(43, QLatin1Char('a'));

// The server's side: the completions asked for, answered by the test.
struct Server {
    // Each entry is a request not answered yet, so the size tells how many the pass has sent since
    // the last answer was taken.
    QList<PassCompletion> pending;
    // Rises when the pass tells the server that a held pass is over, which forget(true) does and
    // forget(false) does not.
    int ended = 0;
    void install(AssistantPass &pass) {
        // Both functions capture this Server by pointer, so it must stay where it is for as long
        // as the pass may call them.
        pass.setFunctions([this](PassCompletion done) { pending.append(std::move(done)); }, [this] { ++ended; });
    }
    // Needs a pending request, since takeFirst() must not be called on an empty list. The entry is
    // removed before it is called, so a request made from inside the answer would be counted as a
    // new one.
    void grant(int expires = 3600) { pending.takeFirst()(200, kUrl, kToken, expires, {}); }
};
} // namespace

// Each test installs a Server in the pass, which collects the completions instead of sending
// anything. The test then answers them when it chooses, so late answers, shared requests and
// refusals can be played out step by step without a network or real waiting; setClock() moves the
// time.
class TestAssistantPass : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void answerDecidesThePass_data();
    void answerDecidesThePass();
    void waitersShareOneRequest();
    void forgetEndsAHeldPassAndDropsALateAnswer();
    void goingOnlineAsksWhileEnabled();
    void refusalEndsRunsFirst();
    void toolServerUrl_data();
    void toolServerUrl();

private:
    QTemporaryDir m_settingsDir;
};

void TestAssistantPass::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestAssistantPass::init() {
    QSettings().clear();
    // Going online asks for a pass only while the assistant is enabled, so the tests start with it
    // switched on after the clear.
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
}

void TestAssistantPass::answerDecidesThePass_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("expires");
    QTest::addColumn<QString>("error");
    QTest::addColumn<AssistantPass::State>("state");
    QTest::addColumn<bool>("hasNotice");
    using S = AssistantPass::State;
    QTest::newRow("granted") << 200 << kUrl << kToken << 3600 << QString() << S::Held << false;
    // This row and the next three answer 200 but carry something unacceptable. The pass ends in
    // None and not Refused, and the user is told nothing.
    QTest::newRow("another host is refused")
        << 200 << "https://mcp.other.example/mcp" << kToken << 3600 << QString() << S::None << false;
    QTest::newRow("plain http is refused")
        << 200 << "http://mcp.zarnith.example/mcp" << kToken << 3600 << QString() << S::None << false;
    QTest::newRow("a malformed token is refused")
        << 200 << kUrl << "k7mcp_short" << 3600 << QString() << S::None << false;
    // 119 seconds is too short to accept, while refusalEndsRunsFirst() is granted a pass of 200
    // seconds, so the limit lies between the two.
    QTest::newRow("a pass about to expire is refused") << 200 << kUrl << kToken << 119 << QString() << S::None << false;
    // The status is 409 here and in the next row. The error text alone separates a connection that
    // may be asked for again from one that is refused with a notice.
    QTest::newRow("an expired connection is asked for again")
        << 409 << QString() << QString() << 0 << "connection_expired" << S::None << false;
    QTest::newRow("a revoked connection is refused")
        << 409 << QString() << QString() << 0 << "connection_revoked" << S::Refused << true;
    QTest::newRow("a team member is refused")
        << 403 << QString() << QString() << 0 << "owner_only" << S::Refused << true;
    QTest::newRow("a server without passes")
        << 404 << QString() << QString() << 0 << QString() << S::Unavailable << false;
}

void TestAssistantPass::answerDecidesThePass() {
    QFETCH(int, status);
    QFETCH(QString, url);
    QFETCH(QString, token);
    QFETCH(int, expires);
    QFETCH(QString, error);
    QFETCH(AssistantPass::State, state);
    QFETCH(bool, hasNotice);
    const AssistantSettings settings;
    AssistantPass pass(kDomain, settings, nullptr);
    Server server;
    server.install(pass);
    // The marker tells a signal that never came from one that came with empty text. Both count as
    // no notice below.
    QString notice = QStringLiteral("unchanged");
    connect(&pass, &AssistantPass::noticed, this, [&notice](const QString &text) { notice = text; });
    QList<bool> answers;
    pass.request([&answers](bool ok) { answers.append(ok); });
    QCOMPARE(server.pending.size(), 1);
    server.pending.takeFirst()(status, url, token, expires, error);

    // Comparing the whole list also checks that the waiter was called exactly once, with true only
    // for a held pass.
    QCOMPARE(answers, QList<bool>{state == AssistantPass::State::Held});
    QCOMPARE(pass.state(), state);
    QCOMPARE(pass.valid(), state == AssistantPass::State::Held);
    QCOMPARE(pass.token().isEmpty(), state != AssistantPass::State::Held);
    QCOMPARE(!notice.isEmpty() && notice != QStringLiteral("unchanged"), hasNotice);
    // A refusal waits a minute before the next request.
    if (state != AssistantPass::State::Held) {
        pass.request([](bool) {});
        QCOMPARE(server.pending.size(), 0);
    }
}

void TestAssistantPass::waitersShareOneRequest() {
    const AssistantSettings settings;
    AssistantPass pass(kDomain, settings, nullptr);
    Server server;
    server.install(pass);
    int granted = 0;
    for (int i = 0; i < 3; ++i)
        pass.request([&granted](bool ok) { granted += ok; });
    // The second and third calls joined the request already under way.
    QCOMPARE(server.pending.size(), 1);
    server.grant();
    // Each true adds one, so 3 means that a single answer reached all three waiters with a grant.
    QCOMPARE(granted, 3);
    // A held pass answers at once, until the clock passes its renewal time.
    pass.request([&granted](bool ok) { granted += ok; });
    QCOMPARE(granted, 4);
    QCOMPARE(server.pending.size(), 0);
    // The clock counts in milliseconds: 3600 seconds is 3,600,000 ms, the full life of the pass
    // just granted.
    const qint64 later = pass.now() + 3600 * 1000;
    pass.setClock([later] { return later; });
    // Validity follows from the clock at the moment of asking; no timer or event has to run first.
    QVERIFY(!pass.valid());
    pass.request([](bool) {});
    QCOMPARE(server.pending.size(), 1);
}

void TestAssistantPass::forgetEndsAHeldPassAndDropsALateAnswer() {
    const AssistantSettings settings;
    AssistantPass pass(kDomain, settings, nullptr);
    Server server;
    server.install(pass);
    bool answered = false;
    pass.request([&answered](bool) { answered = true; });
    // The request is still open here, so there is a waiter to drop and an answer yet to come.
    pass.forget(true);
    QCOMPARE(server.ended, 0); // nothing was held
    // The server still holds the old completion and calls it with a good grant. The pass has to
    // recognise it as belonging to a forgotten request: the waiter stays uncalled and the state
    // stays None.
    server.grant();
    QVERIFY(!answered);
    QCOMPARE(pass.state(), AssistantPass::State::None);

    // Forgetting brings no waiting time, unlike a refusal: the next request goes out at once, or
    // grant() would have nothing to answer.
    pass.request([](bool) {});
    server.grant();
    QVERIFY(pass.valid());
    // Drops a held pass without telling the server, so the counter stays at 0. The same steps with
    // true raise it to 1.
    pass.forget(false);
    QCOMPARE(server.ended, 0);
    pass.request([](bool) {});
    server.grant();
    pass.forget(true);
    QCOMPARE(server.ended, 1);
    QVERIFY(pass.token().isEmpty());
}

void TestAssistantPass::goingOnlineAsksWhileEnabled() {
    AssistantSettings settings;
    AssistantPass pass(kDomain, settings, nullptr);
    Server server;
    server.install(pass);
    QSignalSpy online(&pass, &AssistantPass::onlineChanged);
    QSignalSpy changed(&pass, &AssistantPass::changed);
    pass.setOnline(true);
    // Repeating the same value is no change, so it gives neither a second signal nor a second
    // request.
    pass.setOnline(true);
    QCOMPARE(online.count(), 1);
    QCOMPARE(server.pending.size(), 1);
    server.grant();
    // Once for the waiter of going online, once for the answer.
    QCOMPARE(changed.count(), 2);

    // Three things are cleared for the last check. The held pass goes, since it would make a
    // request needless; the pass goes offline, so that the next setOnline(true) is a real change;
    // and the assistant is switched off, which is then the one reason left for not asking.
    pass.forget(false);
    pass.setOnline(false);
    settings.setEnabled(false);
    pass.setOnline(true);
    QCOMPARE(server.pending.size(), 0);
}

void TestAssistantPass::refusalEndsRunsFirst() {
    const AssistantSettings settings;
    AssistantPass pass(kDomain, settings, nullptr);
    Server server;
    server.install(pass);
    pass.request([](bool) {});
    server.grant(200);
    QList<AssistantPass::State> seen;
    // The state is read while the signal is being sent, not afterwards. This records whether
    // listeners can still act under the old pass.
    connect(&pass, &AssistantPass::dropping, this, [&] { seen.append(pass.state()); });
    // Renewal is due at once for so short a pass; the server refuses it.
    const qint64 later = pass.now() + 200 * 1000;
    pass.setClock([later] { return later; });
    pass.request([](bool) {});
    server.pending.takeFirst()(409, {}, {}, 0, QStringLiteral("connection_revoked"));
    // One signal, sent while the pass was still held. Only after it does the state become Refused,
    // so runs can be ended before the pass is gone.
    QCOMPARE(seen, QList<AssistantPass::State>{AssistantPass::State::Held});
    QCOMPARE(pass.state(), AssistantPass::State::Refused);
}

void TestAssistantPass::toolServerUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the tool server") << kUrl << true;
    QTest::newRow("a regional tool server") << "https://mcp.eu.zarnith.example/mcp" << true;
    // The host begins with the right name but ends in another domain, so comparing only the start
    // of the address would accept it.
    QTest::newRow("a look-alike domain") << "https://mcp.zarnith.example.evil.example/mcp" << false;
    QTest::newRow("user information") << "https://user@mcp.zarnith.example/mcp" << false;
    QTest::newRow("another port") << "https://mcp.zarnith.example:8443/mcp" << false;
    QTest::newRow("another path") << "https://mcp.zarnith.example/other" << false;
    QTest::newRow("a query") << "https://mcp.zarnith.example/mcp?x=1" << false;
}

void TestAssistantPass::toolServerUrl() {
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    const AssistantSettings settings;
    // No functions are installed: judging an address needs neither a request nor a held pass.
    const AssistantPass pass(kDomain, settings, nullptr);
    QCOMPARE(pass.isToolServerUrl(url), accepted);
}

TOLVAR_TEST_MAIN(TestAssistantPass)
#include "tst_AssistantPass.moc"
