// Rendering one assistant reply: 4 KB of Markdown with headings, a list, a table and ten links (one
// image, one public-media link, one unsafe link); run by hand, not by ctest.
#include <QTest>
#include <limits>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "service/supervisor/replies/ZarnithAssistantRichText.hpp"
#include "support/TestRunner.hpp"

// The reply is built once and shared: formatReply gives a timing to read, while budget can fail.
class AssistantReplyBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formatReply();
    void budget();

private:
    QString m_reply;
};

// Qt Test runs this before the other slots, so both measurements find m_reply filled.
void AssistantReplyBench::initTestCase() {
    m_reply = QStringLiteral("## Follow-ups for this week\n\nHere is what needs your attention:\n\n");
    // One arg fills both places of %1, so the item for deal 3 also links to deal 3.
    for (int i = 0; i < 7; ++i)
        m_reply += QStringLiteral("- **Deal %1**: the [renewal quote](https://app.zarnith.example/app/deals/%1) "
                                  "waits for the customer's answer since Monday.\n")
                       .arg(i);
    m_reply += QStringLiteral("\n![Pipeline chart](https://app.zarnith.example/app/charts/pipeline.png)\n\n"
                              "Watch the [product tour](https://media.zarnith.example/s/"
                              "0123456789abcdef0123456789abcdef) and ignore [this](http://old.example/).\n\n"
                              "| Stage | Deals | Value |\n|---|---|---|\n");
    const QString filler = QStringLiteral(
        "The onboarding call was moved to Thursday; the notes of the last meeting mention pricing questions. ");
    int row = 0;
    // Six table rows come first, such as stage 2 with 6 deals and 2400 EUR, then filler without
    // line breaks until the text has at least 4000 characters.
    while (m_reply.size() < 4000) {
        if (row < 6)
            m_reply += QStringLiteral("| Stage %1 | %2 | %3 EUR |\n").arg(row).arg(row * 3).arg(row * 1200);
        else
            m_reply += filler;
        ++row;
    }
    // The filler is 100 characters long, so the loop ends at 4099 at most and this cuts no more
    // than three characters, never a link.
    m_reply.truncate(4096);
    const QVariantMap reply = ZarnithAssistantRichText::renderReply(m_reply, QStringLiteral("media.zarnith.example"));
    // The text holds ten links: seven deals, the image, the tour and the plain http one. Nine are
    // expected in the list.
    QCOMPARE(reply.value("links").toList().size(), 9);
}

void AssistantReplyBench::formatReply() {
    const QString host = QStringLiteral("media.zarnith.example");
    QBENCHMARK {
        const QVariantMap reply = ZarnithAssistantRichText::renderReply(m_reply, host);
        Q_UNUSED(reply);
    }
}

void AssistantReplyBench::budget() {
    const QString host = QStringLiteral("media.zarnith.example");
    // The budget of one call in this thread's processor time; the best of a few runs.
    qint64 best = std::numeric_limits<qint64>::max();
    // Other load can only add to a run's time, so the smallest of the ten is the steadiest figure.
    for (int run = 0; run < 10; ++run) {
        const qint64 start = threadNanoseconds();
        const QVariantMap reply = ZarnithAssistantRichText::renderReply(m_reply, host);
        // The clock is read before the check below, which therefore stays out of the time.
        best = std::min(best, threadNanoseconds() - start);
        QVERIFY(!reply.isEmpty());
    }
    qInfo("best of 10: %.3f ms", double(best) / 1e6);
    // Reported before the check, which leaves the function on failure, so a figure over the target
    // is still printed. The target of 2 ms and the 2'000'000 ns below are the same limit and must
    // change together.
    benchFigure("assistant_reply", "4 KB reply as rich text, best of 10", double(best) / 1e6, "ms", "<=", 2);
    QVERIFY2(best <= 2'000'000, qPrintable(QStringLiteral("%1 ms").arg(double(best) / 1e6)));
}

TOLVAR_TEST_MAIN(AssistantReplyBench)
#include "AssistantReplyBench.moc"
