// Reading the open conversation's messages as the views do: 1 000 loaded rows, every one with cached
// reactions, 100 of them hidden for the user; run by hand, not by ctest.
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

// Measures what a view pays to read the service's "messages" property, once with nothing changed
// and once after each reaction update. initTestCase seeds a fake server with history and hidden
// ids, then opens the room, leaving 900 visible rows. Both tests read that same open conversation,
// and the second changes its reactions as it goes. The service works against the fake held by the
// bench, so the bench must outlive it.
class MessageReadBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readMessages();
    void readAfterReactionUpdate();

private:
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void MessageReadBench::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    QJsonArray rows;
    QStringList hidden;
    // Rows run from m1000 down to m1.
    for (int i = 1000; i >= 1; --i) {
        const QString id = QStringLiteral("m%1").arg(i);
        rows.append(QJsonObject{
            {"id", id},
            {"room", 301},
            {"from", 21 + i % 3},
            {"msg", QStringLiteral("Message %1").arg(i)},
            {"files", QJsonArray()},
            {"time", timeOf(i)},
            {"status", 2},
            {"unread", false},
            {"reactions", QJsonObject{{"👍", QJsonArray{21, 22, 17}}, {"🎉", QJsonArray{23}}}},
            {"reactionVersion", 2},
            {"reactionCapabilities", QJsonObject{{"supported", true}, {"scope", "conversation"}}}});
        // Hides m10, m20 and so on up to m1000, which is 100 ids and leaves 900 rows.
        if (i % 10 == 0)
            hidden.append(id);
    }
    // History and hidden ids are in place before the service is made, so its first load already
    // meets both.
    m_bench->fake().messaging().history().setHistory("team", "301", rows);
    m_bench->fake().chatApi().messageVisibility().setHidden("team", hidden);
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    QVERIFY(MessagingProbe::openLoaded(*m_service, "301", false));
    // Waiting for exactly 900 shows that the rows are loaded and the hidden ones left out.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("messages").toList().size(), 900, 30000);
}

void MessageReadBench::cleanupTestCase() {
    m_service.reset();
}

void MessageReadBench::readMessages() {
    QVariantList messages;
    QBENCHMARK {
        messages = m_service->property("messages").toList();
    }
    QCOMPARE(messages.size(), 900);
    // Every seeded row has two emoji, so two badges are due whichever row comes first.
    QCOMPARE(m_service->reactionBadges(messages.first().toMap()).size(), 2);
}

// Every update replaces the published rows: the read after it builds them again.
void MessageReadBench::readAfterReactionUpdate() {
    constexpr int kRounds = 40;
    qint64 total = 0;
    qint64 longest = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each round addresses another message with a higher version than the seeded 2. Round 0
        // sends m1 version 3 with user 30 added, round 8 sends m9 version 11 with user 38. The new
        // reactions hold only the thumbs-up, so the second emoji is dropped.
        m_bench->fake().messaging().notify(
            "updateChatReaction", {QJsonObject{{"room", 301},
                                               {"messageId", QStringLiteral("m%1").arg(1 + round)},
                                               {"channel", "team"},
                                               {"reactions", QJsonObject{{"👍", QJsonArray{21, 22, 17, 30 + round}}}},
                                               {"reactionVersion", 3 + round}}});
        // The update is applied before the clock starts, so only the read is timed.
        QVERIFY(MessagingProbe::settle(*m_service));
        const qint64 start = threadNanoseconds();
        const QVariantList messages = m_service->property("messages").toList();
        const qint64 spent = threadNanoseconds() - start;
        total += spent;
        longest = std::max(longest, spent);
        // A reaction update must neither add nor remove rows.
        QCOMPARE(messages.size(), 900);
    }
    qInfo("read after an update: %.3f ms on average, %.3f ms at most", double(total) / kRounds / 1e6,
          double(longest) / 1e6);
    // Nanoseconds over rounds, then to milliseconds: a total of 80 000 000 ns over 40 rounds is 2
    // ms. The limit of 5 goes with the figure; this test makes no check of its own on it.
    benchFigure("message_read", "read after an update, mean", double(total) / kRounds / 1e6, "ms", "<=", 5);
}

TOLVAR_TEST_MAIN(MessageReadBench)
#include "MessageReadBench.moc"
