#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <malloc.h>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kPhone = QStringLiteral("15552013344");

// Processor time of the whole process (service and fake) in milliseconds.
double processorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

QString compact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The process's resident memory in MiB, once what the heap freed is handed back to the system.
double residentMiB() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
} // namespace

// What the messaging socket takes from its server: a message past the cap closes the socket before it is held,
// and the service connects again; a flood of notifications is applied in batches on a live socket.
class TestTolvarMessagingLimits : public QObject {
    Q_OBJECT
private slots:
    void oversizedMessageClosesTheSocket();
    void hundredMegabyteFrameIsRefusedAtTheCap();
    void smsNotificationFloodIsAppliedInBatches();
    void smsFloodLeavesNoMemoryBehind();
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

// One frame announcing 100 MB: the service's socket refuses it (the socket's own test shows how) and connects again.
void TestTolvarMessagingLimits::hundredMegabyteFrameIsRefusedAtTheCap() {
    ServiceBench bench;
    QVERIFY(bench.isReady());
    auto service = bench.makeService();
    QVERIFY(ServiceBench::signInDemo(*service));
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 20000);
    QVERIFY(MessagingProbe::settle(*service));
    BusinessFakeMessaging &messaging = bench.fake().messaging();
    const int connections = int(messaging.handshakes().size());
    {
        // A notification that would schedule a reload, were it taken.
        const QString head = QStringLiteral(R"({"jsonrpc":"2.0","method":"updateChatUnreads","params":[{"pad":")");
        const QString tail = QStringLiteral(R"("}]})");
        QString text(100 * 1000 * 1000, QLatin1Char('x'));
        text.replace(0, head.size(), head);
        text.replace(text.size() - tail.size(), tail.size(), tail);
        messaging.sendOneFrame(text);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!service->isConnected(), 20000);
    QVERIFY(!service->isReloadScheduled());
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 30000);
    QCOMPARE(int(messaging.handshakes().size()), connections + 1);
    service->signOut();
    messaging.drop();
}

// 10,000 SMS notifications in one second, every fifth a repeat of the one before, for the conversation on screen:
// each new message is merged and shown, the repeats change nothing, the rows are built again once per batch rather
// than once per notification, and the socket stays open.
void TestTolvarMessagingLimits::smsNotificationFloodIsAppliedInBatches() {
    ServiceBench bench;
    QVERIFY(bench.isReady());
    auto service = bench.makeVisibleService();
    QVERIFY(service);
    QVERIFY(MessagingProbe::openLoaded(*service, kPhone, true));
    BusinessFakeMessaging &messaging = bench.fake().messaging();
    const qsizetype shownBefore = service->property("messages").toList().size();
    const int connections = int(messaging.handshakes().size());

    constexpr int kBursts = 10;
    constexpr int kPerBurst = 1000;
    QStringList frames;
    frames.reserve(kBursts * kPerBurst);
    int distinct = 0;
    for (int i = 0; i < kBursts * kPerBurst; ++i) {
        if (i % 5 == 4) {
            frames.append(frames.last());
            continue;
        }
        const QJsonObject payload{
            {"id", QStringLiteral("flood-%1").arg(distinct)},
            {"phone", "(555) 201-3344"},
            {"dir", "i"},
            {"msg", QStringLiteral("Flood %1").arg(distinct)},
            {"time", QDateTime::fromMSecsSinceEpoch(1796000000000 + distinct, Qt::UTC).toString(Qt::ISODateWithMs)},
            {"status", 2}};
        frames.append(compact({{"jsonrpc", "2.0"}, {"method", "newSmsMessage"}, {"params", QJsonArray{payload}}}));
        ++distinct;
    }

    QSignalSpy changed(service.get(), &TolvarService::changed);
    const double cpuStart = processorMs();
    // A burst of a thousand every 100 ms: 10,000 a second.
    int burst = 0;
    QTimer pace;
    pace.setInterval(100);
    connect(&pace, &QTimer::timeout, this, [&] {
        for (int i = 0; i < kPerBurst; ++i)
            messaging.send(frames.at(burst * kPerBurst + i));
        if (++burst == kBursts)
            pace.stop();
    });
    pace.start();
    const auto floodShown = [&] {
        qsizetype count = 0;
        for (const QVariant &row : service->property("messages").toList())
            count += row.toMap().value("id").toString().startsWith(QLatin1String("flood-"));
        return count;
    };
    const bool applied = TestWait::until([&] { return burst == kBursts && floodShown() == distinct; }, 120000);
    const double cpuMs = processorMs() - cpuStart;
    const qsizetype rebuilds = changed.size();
    qInfo().noquote() << QStringLiteral("flood: %1 frames, %2 messages applied, %3 changes announced, %4 ms of "
                                        "processor time (service and fake)")
                             .arg(frames.size())
                             .arg(floodShown())
                             .arg(rebuilds)
                             .arg(cpuMs, 0, 'f', 0);

    QVERIFY(applied);
    QCOMPARE(service->property("messages").toList().size(), shownBefore + distinct);
    QVERIFY(service->isConnected());
    QCOMPARE(int(messaging.handshakes().size()), connections);
    // At least ten notifications to a batch on average.
    QVERIFY2(rebuilds <= frames.size() / 10, qPrintable(QString::number(rebuilds)));
    service->signOut();
    messaging.drop();
}

// Tens of thousands of pushed SMS messages of other numbers, each with its own id, while an SMS conversation is open:
// the cache keeps a bounded number of them and the process's memory returns close to where it stood.
void TestTolvarMessagingLimits::smsFloodLeavesNoMemoryBehind() {
    ServiceBench bench;
    QVERIFY(bench.isReady());
    auto service = bench.makeVisibleService();
    QVERIFY(service);
    QVERIFY(MessagingProbe::openLoaded(*service, kPhone, true));
    BusinessFakeMessaging &messaging = bench.fake().messaging();
    const QVariantList shownBefore = service->property("messages").toList();
    const qsizetype cachedBefore = service->smsCacheSize();
    const double residentBefore = residentMiB();

    constexpr int kBursts = 40;
    constexpr int kPerBurst = 1000;
    const QString text(400, QLatin1Char('m'));
    const auto frame = [&text](int index) {
        const QJsonObject payload{
            {"id", QStringLiteral("flood-%1").arg(index)},
            {"phone", QStringLiteral("(555) 300-%1").arg(index % 500, 4, 10, QLatin1Char('0'))},
            {"dir", "o"},
            {"msg", text},
            {"time", QDateTime::fromMSecsSinceEpoch(1796000000000 + index, Qt::UTC).toString(Qt::ISODateWithMs)},
            {"status", 2}};
        return compact({{"jsonrpc", "2.0"}, {"method", "newSmsMessage"}, {"params", QJsonArray{payload}}});
    };
    // Frames the fake keeps no copy of, so that what stays is the service's.
    for (int burst = 0; burst < kBursts; ++burst) {
        for (int i = 0; i < kPerBurst; ++i)
            messaging.sendOneFrame(frame(burst * kPerBurst + i));
        const QString last = QStringLiteral("flood-%1").arg((burst + 1) * kPerBurst - 1);
        QVERIFY(TestWait::until([&] { return service->smsStatusFloor(last) == 2; }, 60000));
    }
    const qsizetype cachedRightAfter = service->smsCacheSize();
    const double residentRightAfter = residentMiB();
    QVERIFY(MessagingProbe::settle(*service));
    QTRY_VERIFY_WITH_TIMEOUT(!service->isReloadScheduled(), 20000);
    QVERIFY(MessagingProbe::settle(*service));
    const qsizetype cachedAfter = service->smsCacheSize();
    const double residentAfter = residentMiB();
    qInfo().noquote() << QStringLiteral("sms flood of %1: cached %2 before, %3 right after, %4 after; resident "
                                        "%5 MiB before, %6 MiB right after, %7 MiB after")
                             .arg(kBursts * kPerBurst)
                             .arg(cachedBefore)
                             .arg(cachedRightAfter)
                             .arg(cachedAfter)
                             .arg(residentBefore, 0, 'f', 1)
                             .arg(residentRightAfter, 0, 'f', 1)
                             .arg(residentAfter, 0, 'f', 1);

    QVERIFY2(cachedAfter <= cachedBefore + SmsMessageCache::kOtherLimit, qPrintable(QString::number(cachedAfter)));
    QVERIFY2(residentAfter - residentBefore < 24.0, qPrintable(QString::number(residentAfter - residentBefore)));
    // The open conversation shows what it showed: the flood was of other numbers.
    QCOMPARE(service->property("messages").toList().size(), shownBefore.size());
    QVERIFY(service->isConnected());
    service->signOut();
    messaging.drop();
}

TOLVAR_TEST_MAIN(TestTolvarMessagingLimits)
#include "tst_TolvarMessagingLimits.moc"
