// The supervisor's actions part: which links of a reply may be opened, and nothing loaded or opened without
// authorization.
#include <QSignalSpy>
#include <QTest>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/replies/SupervisorActions.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "support/TestRunner.hpp"
#include "support/seams/SupervisorTestHook.hpp"

namespace {
const QString kAction = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
} // namespace

// acceptedLink is called without a supervisor, as a function of the link and the API address. The
// authorization test needs a whole supervisor, whose parts it reaches through SupervisorTestHook.
class TestSupervisorActions : public QObject {
    Q_OBJECT
private slots:
    void acceptedLink_data();
    void acceptedLink();
    void nothingWithoutAuthorization();
};

// An empty second column means the link is refused; otherwise it holds the full address that would
// be opened.
void TestSupervisorActions::acceptedLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("portal page") << "https://app.zarnith.example/app/deals/7"
                                 << "https://app.zarnith.example/app/deals/7";
    // A path that starts with a slash replaces the whole path of the API address and keeps its
    // scheme and host: "/app/api/v2" gives way to "/app/deals/7".
    QTest::newRow("portal page, relative") << "/app/deals/7"
                                           << "https://app.zarnith.example/app/deals/7";
    // The path lies below the API address itself, so it is refused although the portal page beside
    // it is accepted.
    QTest::newRow("the API below the portal") << "/app/api/v2/deals"
                                              << "";
    QTest::newRow("another https site") << "https://example.org/guide"
                                        << "https://example.org/guide";
    // Differs from the accepted guide link in its path alone, so an API path is refused on other
    // hosts too.
    QTest::newRow("another site's API") << "https://example.org/api/keys"
                                        << "";
    QTest::newRow("http") << "http://example.org/guide"
                          << "";
    // Without the line feed at its end this is the relative link accepted above.
    QTest::newRow("a control character") << "/app/deals/7\n"
                                         << "";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
}

void TestSupervisorActions::acceptedLink() {
    QFETCH(QString, link);
    QFETCH(QString, opened);
    const QUrl apiBase(QStringLiteral("https://app.zarnith.example/app/api/v2"));
    // A refused link comes back as an empty QUrl, whose toString is the empty string of the data
    // rows.
    QCOMPARE(SupervisorActions::acceptedLink(link, apiBase).toString(), opened);
}

void TestSupervisorActions::nothingWithoutAuthorization() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    // The spies have to be connected before the calls, since a signal emitted earlier would not be
    // counted.
    QSignalSpy ready(&supervisor, &ZarnithSupervisor::actionReady);
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    parts.actions->load(kAction);
    parts.actions->openPlan(kAction, QStringLiteral("workflow"));
    // Both counts are read before approve is called, because that call reports an error and its
    // signals must not be mixed up with those of load and openPlan.
    QCOMPARE(ready.count(), 0);
    QCOMPARE(changed.count(), 0);
    // An approval needs the same check as a request: it says why it does not start.
    parts.actions->approve(kAction, QStringLiteral("digest"));
    QCOMPARE(parts.access->error(), QStringLiteral("Reconnect Assistant before continuing."));
    // The refused approval must not leave the access part marked as busy.
    QVERIFY(!parts.access->isBusy());
}

TOLVAR_TEST_MAIN(TestSupervisorActions)
#include "tst_SupervisorActions.moc"
