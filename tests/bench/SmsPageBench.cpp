// Publishing one loaded SMS page merged with the SMS cache, as a history reply does; run by hand, not
// by ctest.
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <limits>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"

namespace {
constexpr int kPageRows = 1000;
constexpr int kCachedRows = 500;
const QString kPhone = QStringLiteral("15552013344");
} // namespace

class SmsPageBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void publishPage();

private:
    std::unique_ptr<TolvarService> m_service;
    QJsonArray m_page;
};

void SmsPageBench::initTestCase() {
    m_service = std::make_unique<TolvarService>(TolvarServiceConfig(), nullptr);
    // The server sends the page newest first.
    for (int i = kPageRows - 1; i >= 0; --i)
        m_page.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)},
                                  {"phone", "(555) 201-3344"},
                                  {"did", "15550102000"},
                                  {"dir", i % 3 == 0 ? "o" : "i"},
                                  {"msg", QStringLiteral("Message number %1 of the conversation").arg(i)},
                                  {"files", i % 10 == 0 ? "https://chat.zarnith.example/f/a.png" : ""},
                                  {"time", timeOf(i)},
                                  {"status", 1 + i % 2},
                                  {"unread", i % 4 == 0}});
    // Half of the cached messages are on the page with a higher status, half are own sends after it.
    for (int i = 0; i < kCachedRows; ++i) {
        const int index = i < kCachedRows / 2 ? i * 4 : kPageRows + i;
        m_service->mergeMessage({{"id", QStringLiteral("m%1").arg(index)},
                                 {"phone", kPhone},
                                 {"did", "15550102000"},
                                 {"dir", "o"},
                                 {"msg", QStringLiteral("Sent %1").arg(index)},
                                 {"time", timeOf(index)},
                                 {"status", 3},
                                 {"pending", false}});
    }
    // Other conversations' cached messages are not walked.
    for (int i = 0; i < kCachedRows; ++i)
        m_service->mergeMessage({{"id", QStringLiteral("o%1").arg(i)}, {"phone", "15559990000"}, {"status", 2}});
}

void SmsPageBench::cleanupTestCase() {
    m_service.reset();
}

void SmsPageBench::publishPage() {
    QVariantList rows;
    QBENCHMARK {
        rows = m_service->smsPage(m_page, kPhone);
    }
    QCOMPARE(rows.size(), kPageRows + kCachedRows / 2);
    QCOMPARE(rows.first().toMap().value("id").toString(), QStringLiteral("m0"));
    QCOMPARE(rows.last().toMap().value("id").toString(), QStringLiteral("m%1").arg(kPageRows + kCachedRows - 1));

    // The budget of one page in this thread's processor time, so other work on a busy machine does not
    // count; the best of a few runs.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        const qint64 start = threadNanoseconds();
        rows = m_service->smsPage(m_page, kPhone);
        best = std::min(best, threadNanoseconds() - start);
    }
    qInfo("best of 5: %.2f ms", double(best) / 1e6);
    benchFigure("sms_page", "publishing a loaded page of 1000 rows, best of 5", double(best) / 1e6, "ms", "<=", 10);
    QVERIFY2(best <= 10'000'000, qPrintable(QStringLiteral("%1 ms").arg(double(best) / 1e6)));
}

TOLVAR_TEST_MAIN(SmsPageBench)
#include "SmsPageBench.moc"
