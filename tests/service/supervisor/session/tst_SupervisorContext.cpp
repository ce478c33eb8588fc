// The supervisor's context: which API bases make it available, and its request road (refused at once while
// unavailable, answers of an older context dropped, a refusal announced before its completion).
#include <QJsonObject>
#include <QTest>

#include "service/supervisor/session/SupervisorContext.hpp"
#include "support/TestRunner.hpp"

namespace {
// Hosts are given to `check` as a list. The rows use both entries, and a host outside it is
// refused even with the right scheme and path.
const QStringList kHosts{QStringLiteral("crm.zarnith.example"), QStringLiteral("eu.crm.zarnith.example")};
}

class TestSupervisorContext : public QObject {
    Q_OBJECT
private slots:
    void availability_data();
    void availability();
    void requestRoad();
};

// Each refused row breaks one condition and keeps the others, so it fails for that reason alone.
// `base` is expected in refused rows too: the address is still filled in when the context is
// unavailable.
void TestSupervisorContext::availability_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("base");
    // Accepted with "/app" before "/api/v2"; the next two rows are accepted without it.
    QTest::newRow("the portal's API") << "https://crm.zarnith.example/app/api/v2" << true << true
                                      << "https://crm.zarnith.example/app/api/v2";
    // Both slashes go, not just one, so a path can be appended to the base without doubling them.
    QTest::newRow("trailing slashes cut")
        << "https://eu.crm.zarnith.example/api/v2//" << true << true << "https://eu.crm.zarnith.example/api/v2";
    // Naming the default https port is allowed and stays in the base as written, while 8443 below
    // is refused.
    QTest::newRow("port 443 named") << "https://crm.zarnith.example:443/api/v2" << true << true
                                    << "https://crm.zarnith.example:443/api/v2";
    QTest::newRow("a team member") << "https://crm.zarnith.example/api/v2" << false << false
                                   << "https://crm.zarnith.example/api/v2";
    QTest::newRow("plain http") << "http://crm.zarnith.example/api/v2" << true << false
                                << "http://crm.zarnith.example/api/v2";
    QTest::newRow("another host") << "https://crm.other.example/api/v2" << true << false
                                  << "https://crm.other.example/api/v2";
    QTest::newRow("another port") << "https://crm.zarnith.example:8443/api/v2" << true << false
                                  << "https://crm.zarnith.example:8443/api/v2";
    QTest::newRow("another path") << "https://crm.zarnith.example/api/v3" << true << false
                                  << "https://crm.zarnith.example/api/v3";
    QTest::newRow("user information") << "https://me@crm.zarnith.example/api/v2" << true << false
                                      << "https://me@crm.zarnith.example/api/v2";
    QTest::newRow("a query") << "https://crm.zarnith.example/api/v2?x=1" << true << false
                             << "https://crm.zarnith.example/api/v2?x=1";
}

void TestSupervisorContext::availability() {
    QFETCH(QString, url);
    QFETCH(bool, owner);
    QFETCH(bool, available);
    QFETCH(QString, base);
    const SupervisorContext::Check check =
        SupervisorContext::check(QUrl(url), QStringLiteral("owner@example.com"), owner, kHosts);
    QCOMPARE(check.available, available);
    QCOMPARE(check.base.toString(), base);
    // Without an account name the result is unavailable in each row, including those that are
    // available with one.
    QVERIFY(!SupervisorContext::check(QUrl(url), QString(), owner, kHosts).available);
}

void TestSupervisorContext::requestRoad() {
    SupervisorContext context;
    QList<int> statuses;
    const auto record = [&statuses](int status, const QJsonObject &) { statuses.append(status); };
    // Nothing is installed yet, so there is no sender to pass this to. The 403 is already there on
    // the next line, which shows that the completion runs inside `send`.
    context.send(QStringLiteral("identity"), {}, false, record);
    QCOMPARE(statuses, QList<int>{403});

    // Completions are kept instead of answered, so the test decides when each reply arrives and
    // what happens in between.
    QList<JsonCompletion> pending;
    QStringList events;
    connect(&context, &SupervisorContext::unauthorized, this, [&events] { events.append(QStringLiteral("left")); });
    const SupervisorContext::Check check = SupervisorContext::check(
        QUrl(QStringLiteral("https://crm.zarnith.example/api/v2")), QStringLiteral("owner"), true, kHosts);
    // The check itself is an available one; it doesn't match because it hasn't been installed yet.
    QVERIFY(!context.matches(check, QStringLiteral("owner")));
    context.install(
        check, QStringLiteral("owner"),
        [&pending](const QString &, const QJsonObject &, bool, JsonCompletion done) { pending.append(done); }, {}, {});
    QVERIFY(context.matches(check, QStringLiteral("owner")));
    // The same address under another account is a different context, so both parts have to agree.
    QVERIFY(!context.matches(check, QStringLiteral("another")));
    const auto note = [&events](int status, const QJsonObject &) { events.append(QString::number(status)); };
    // All three are sent under the same context, before any reply, so only the moment of the
    // answer sets them apart.
    context.send(QStringLiteral("supervisor"), {}, false, note);
    context.send(QStringLiteral("supervisor"), {}, false, note);
    context.send(QStringLiteral("supervisor"), {}, false, note);
    pending.takeFirst()(200, {});
    // Adds two events: "left" from the signal, then "401" from the completion. Listeners thus
    // learn of the lost access before the caller handles its failed request.
    pending.takeFirst()(401, {});
    // Makes the third request belong to an older context. Its 200 is then dropped without calling
    // `note`, which is why the list below ends at "401".
    context.advance();
    pending.takeFirst()(200, {});
    QCOMPARE(events, (QStringList{QStringLiteral("200"), QStringLiteral("left"), QStringLiteral("401")}));
}

TOLVAR_TEST_MAIN(TestSupervisorContext)
#include "tst_SupervisorContext.moc"
