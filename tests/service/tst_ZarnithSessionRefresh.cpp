// The single-flight token refresh, driven through its own send function.
#include <QJsonDocument>
#include <QTest>

#include "service/ZarnithSessionRefresh.hpp"
#include "support/TestRunner.hpp"

namespace {
using Result = ZarnithSessionRefresh::Result;

// The tokens held before each refresh. Their refresh token is what a result falls back on when the
// answer brings none.
const QJsonObject kTokens{{"access_token", "old-access"}, {"refresh_token", "old-refresh"}};
} // namespace

// No network is used: each test passes a send function that either stores the completion, to be
// answered later by hand, or answers at once. This gives exact control over which requests fall
// into a running exchange. resultOf() is static and is tested by itself, apart from any flight.
class TestZarnithSessionRefresh : public QObject {
    Q_OBJECT
private slots:
    void resultOfAnAnswer_data();
    void resultOfAnAnswer();
    void waitersShareOneExchangeInOrder();
    void cancelDropsTheWaitersAndTheLateAnswer();
    void nextRequestAfterAnAnswerStartsAgain();
};

void TestZarnithSessionRefresh::resultOfAnAnswer_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("resultStatus");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("refresh");
    QTest::newRow("new tokens")
        << 200 << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"a2","refresh_token":"r2"}}})") << true
        << 200 << "a2"
        << "r2";
    // Any 2xx status can succeed, and the result keeps it: 201 stays 201. The access token is
    // replaced while the old refresh token is carried over.
    QTest::newRow("no refresh token keeps the old one")
        << 201 << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"a2"}}})") << true << 201 << "a2"
        << "old-refresh";
    QTest::newRow("empty refresh token keeps the old one")
        << 200 << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"a2","refresh_token":""}}})") << true
        << 200 << "a2"
        << "old-refresh";
    // A 2xx answer without usable tokens is reported as 502, so callers don't see a failed result
    // with a success status. Two spaces count as no token.
    QTest::newRow("blank access token") << 200
                                        << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"  "}}})")
                                        << false << 502 << ""
                                        << "";
    // The string "true" isn't the JSON boolean true, so the answer counts as failed although it
    // carries a token.
    QTest::newRow("success not true") << 200
                                      << QByteArray(R"({"success":"true","data":{"tokens":{"access_token":"a2"}}})")
                                      << false << 502 << ""
                                      << "";
    QTest::newRow("no tokens") << 200 << QByteArray(R"({"success":true,"data":{}})") << false << 502 << ""
                               << "";
    QTest::newRow("refused") << 401 << QByteArray(R"({"success":false})") << false << 401 << ""
                             << "";
    // Status 0 stands for no reply and is passed on unchanged, not turned into 502.
    QTest::newRow("no reply") << 0 << QByteArray() << false << 0 << ""
                              << "";
}

void TestZarnithSessionRefresh::resultOfAnAnswer() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(int, resultStatus);
    QFETCH(QString, access);
    QFETCH(QString, refresh);
    const Result result = ZarnithSessionRefresh::resultOf(status, body, kTokens);
    QCOMPARE(result.success, success);
    QCOMPARE(result.status, resultStatus);
    QCOMPARE(result.tokens.value("access_token").toString(), access);
    QCOMPARE(result.tokens.value("refresh_token").toString(), refresh);
    // Only a refused exchange passes its body on.
    QCOMPARE(result.body, status >= 200 && status <= 299 ? QByteArray() : body);
}

void TestZarnithSessionRefresh::waitersShareOneExchangeInOrder() {
    ZarnithSessionRefresh refresh;
    QList<ZarnithSessionRefresh::SendCompletion> sends;
    QJsonObject applied;
    QStringList calls;
    // Storing the completion keeps the exchange in flight until the test calls it, so the later
    // requests have to join it.
    const auto send = [&sends](ZarnithSessionRefresh::SendCompletion done) { sends.append(std::move(done)); };
    // Each request brings its own apply function, yet only one may run, as the list of calls
    // checked below shows.
    for (const QString name : {"first", "second", "third"})
        refresh.request(
            kTokens, send, [&](const QJsonObject &tokens) { applied = tokens, calls.append("apply"); },
            [&calls, name](const Result &result) {
                QVERIFY(result.success);
                calls.append(name);
            });
    QCOMPARE(sends.size(), 1);
    QVERIFY(refresh.isInFlight());
    // The answer is handled within this call, so the checks can follow without the event loop.
    sends.first()(200, R"({"success":true,"data":{"tokens":{"access_token":"a2"}}})");
    // The tokens are applied once and before any waiter hears of them, so a waiter can use the new
    // tokens at once. The waiters follow in the order of their requests.
    QCOMPARE(calls, QStringList({"apply", "first", "second", "third"}));
    QCOMPARE(applied.value("refresh_token").toString(), QStringLiteral("old-refresh"));
    QVERIFY(!refresh.isInFlight());
    // A repeated answer of the same exchange changes nothing.
    sends.first()(200, R"({"success":true,"data":{"tokens":{"access_token":"a3"}}})");
    // Still four entries: the repeated answer neither applied "a3" nor called a waiter again.
    QCOMPARE(calls.size(), 4);
}

void TestZarnithSessionRefresh::cancelDropsTheWaitersAndTheLateAnswer() {
    ZarnithSessionRefresh refresh;
    QList<ZarnithSessionRefresh::SendCompletion> sends;
    int applied = 0;
    int completed = 0;
    const auto send = [&sends](ZarnithSessionRefresh::SendCompletion done) { sends.append(std::move(done)); };
    refresh.request(
        kTokens, send, [&applied](const QJsonObject &) { ++applied; }, [&completed](const Result &) { ++completed; });
    refresh.request(
        kTokens, send, [&applied](const QJsonObject &) { ++applied; }, [&completed](const Result &) { ++completed; });
    // Cancelling drops both waiters without calling them, not even with a failure.
    refresh.cancel();
    QVERIFY(!refresh.isInFlight());
    // The completion of the cancelled exchange can still arrive. Though it carries valid tokens,
    // they must not be applied.
    sends.first()(200, R"({"success":true,"data":{"tokens":{"access_token":"a2"}}})");
    QCOMPARE(applied, 0);
    QCOMPARE(completed, 0);

    // A request after the cancel starts a fresh exchange.
    refresh.request(
        kTokens, send, [&applied](const QJsonObject &) { ++applied; },
        [&completed](const Result &result) { completed += result.status == 401 ? 1 : 100; });
    QCOMPARE(sends.size(), 2);
    // Answers the second exchange; the first entry in sends belongs to the cancelled one.
    sends.last()(401, "{}");
    QCOMPARE(applied, 0);
    QCOMPARE(completed, 1);
}

void TestZarnithSessionRefresh::nextRequestAfterAnAnswerStartsAgain() {
    ZarnithSessionRefresh refresh;
    int sent = 0;
    int completed = 0;
    // Answers inside the send call, so the exchange is already over when request() returns.
    const auto send = [&sent](ZarnithSessionRefresh::SendCompletion done) {
        ++sent;
        done(502, QByteArray());
    };
    // The apply function is left empty, as a 502 brings no tokens to apply.
    refresh.request(kTokens, send, {}, [&completed](const Result &) { ++completed; });
    refresh.request(kTokens, send, {}, [&completed](const Result &) { ++completed; });
    // Nothing was in flight at the second request, so it sent its own exchange. A failed answer
    // therefore doesn't block later ones.
    QCOMPARE(sent, 2);
    QCOMPARE(completed, 2);
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithSessionRefresh)
#include "tst_ZarnithSessionRefresh.moc"
