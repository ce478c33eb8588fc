#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/business/ServiceBench.hpp"

// What the messaging socket takes from its server: a message past the cap closes the socket before it is held,
// and the service connects again.
class TestTolvarMessagingLimits : public QObject {
    Q_OBJECT
private slots:
    void oversizedMessageClosesTheSocket();
};

void TestTolvarMessagingLimits::oversizedMessageClosesTheSocket() {
    ServiceBench bench;
    QVERIFY(bench.isReady());
    auto service = bench.makeService();
    QVERIFY(ServiceBench::signInDemo(*service));
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 20000);
    // 16 MiB in one message: twice the cap.
    bench.fake().messaging().send(QString(16 * 1024 * 1024, QLatin1Char('x')));
    QTRY_VERIFY_WITH_TIMEOUT(!service->isConnected(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 30000);
    service->signOut();
    bench.fake().messaging().drop();
}

TOLVAR_TEST_MAIN(TestTolvarMessagingLimits)
#include "tst_TolvarMessagingLimits.moc"
