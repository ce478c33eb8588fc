// Reports of an assistant reply: what is refused before sending, one report id for a repeat, the text cut to what
// a report carries, and the confirmation that must name the report.
#include <QJsonObject>
#include <QTest>

#include "service/supervisor/replies/SupervisorReports.hpp"
#include "support/TestRunner.hpp"

namespace {
const QString kConversation = QStringLiteral("00000000-0000-4000-8000-000000000001");

// A conversation with one message of each role. Only "m2", the assistant's, can be reported, and
// its text is what the report must carry.
QVariantList rows() {
    return {QVariantMap{{"id", "m1"}, {"role", "user"}, {"text", "question"}},
            QVariantMap{{"id", "m2"}, {"role", "assistant"}, {"text", "answer"}}};
}

// Takes the place of the network: the function given to SupervisorReports stores each body and its
// completion instead of sending them. A test can then look at what was sent and answer later, in
// the order it chooses.
struct Server {
    // bodies and pending are declared before reports because its function appends to them. Members
    // are destroyed in reverse order, so they also outlive it.
    QList<QJsonObject> bodies;
    QList<JsonCompletion> pending;
    QStringList outcomes;
    // The function captures this, so a Server has to stay at the address where it was built.
    SupervisorReports reports{[this](const QJsonObject &body, JsonCompletion done) {
                                  bodies.append(body);
                                  pending.append(std::move(done));
                              },
                              nullptr};
    // With reports as both sender and context, the connection ends when reports is destroyed,
    // which happens before outcomes goes away.
    Server() {
        QObject::connect(&reports, &SupervisorReports::outcome, &reports,
                         [this](const QString &text) { outcomes.append(text); });
    }
};
} // namespace

class TestSupervisorReports : public QObject {
    Q_OBJECT
private slots:
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void repeatKeepsItsId();
    void reportedTextCut_data();
    void reportedTextCut();
};

// An empty outcome means the refusal is silent. In these rows only details over the limit get a
// message, as the user can act on that one.
void TestSupervisorReports::refusedBeforeSending_data() {
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("an unknown reason") << "m2"
                                       << "boring" << QString() << QString();
    QTest::newRow("the user's own message") << "m1"
                                            << "unsafe" << QString() << QString();
    QTest::newRow("no such message") << "m9"
                                     << "unsafe" << QString() << QString();
    // The limit counts bytes. An 'x' is one byte in UTF-8, so 2001 of them are one over.
    QTest::newRow("details too long") << "m2"
                                      << "other" << QString(2001, QLatin1Char('x'))
                                      << "Please shorten the report details to 2,000 bytes.";
}

void TestSupervisorReports::refusedBeforeSending() {
    QFETCH(QString, messageId);
    QFETCH(QString, reason);
    QFETCH(QString, details);
    QFETCH(QString, outcome);
    Server server;
    server.reports.report(kConversation, rows(), messageId, reason, details);
    QVERIFY(server.bodies.isEmpty());
    // An empty expectation becomes an empty list, since a list holding one empty string would not
    // equal a list without outcomes.
    QCOMPARE(server.outcomes, outcome.isEmpty() ? QStringList() : QStringList{outcome});
}

// Sends the same report twice and then one with another reason and no details, all for the same
// message. The id must stay for the repeat and change for the third, so it depends on more than
// the message.
void TestSupervisorReports::repeatKeepsItsId() {
    Server server;
    server.reports.report(kConversation, rows(), QStringLiteral("m2"), QStringLiteral("incorrect"),
                          QStringLiteral(" wrong date "));
    server.reports.report(kConversation, rows(), QStringLiteral("m2"), QStringLiteral("incorrect"),
                          QStringLiteral(" wrong date "));
    server.reports.report(kConversation, rows(), QStringLiteral("m2"), QStringLiteral("unsafe"), {});
    QCOMPARE(server.bodies.size(), 3);
    const QJsonObject first = server.bodies.first();
    // The details were given as " wrong date " and arrive trimmed, while the text is taken from
    // the row "m2" and not passed by the caller.
    QCOMPARE(first.value(QStringLiteral("details")).toString(), QStringLiteral("wrong date"));
    QCOMPARE(first.value(QStringLiteral("text")).toString(), QStringLiteral("answer"));
    QCOMPARE(first.value(QStringLiteral("conversationId")).toString(), kConversation);
    const QString id = first.value(QStringLiteral("reportId")).toString();
    QCOMPARE(server.bodies.at(1).value(QStringLiteral("reportId")).toString(), id);
    QVERIFY(server.bodies.at(2).value(QStringLiteral("reportId")).toString() != id);

    // Confirmed only when the answer names the report.
    server.pending.takeFirst()(200, {{"accepted", true}, {"reportId", id}});
    // The completions are answered in the order of sending. The second body carries the same id as
    // the first, so "accepted" with a different reportId is not a confirmation.
    server.pending.takeFirst()(200, {{"accepted", true}, {"reportId", "another"}});
    server.pending.takeFirst()(500, {});
    QCOMPARE(server.outcomes, (QStringList{QStringLiteral("Report received."),
                                           QStringLiteral("The report was not confirmed. Try again."),
                                           QStringLiteral("The report was not confirmed. Try again.")}));
    // After a reset the same message, reason and details get a new id, so the earlier one is no
    // longer remembered.
    server.reports.reset();
    server.reports.report(kConversation, rows(), QStringLiteral("m2"), QStringLiteral("incorrect"),
                          QStringLiteral(" wrong date "));
    QVERIFY(server.bodies.last().value(QStringLiteral("reportId")).toString() != id);
}

// The expected length is in UTF-16 units, as QString::size counts them, which matters for the
// surrogate pair in the last row.
void TestSupervisorReports::reportedTextCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::newRow("short text kept") << QStringLiteral("fine") << 4;
    // 8000 ASCII characters are 8000 bytes, well under the byte limit, so the character limit
    // alone decides here.
    QTest::newRow("long text cut to 8000 characters") << QString(9000, QLatin1Char('a')) << 8000;
    // Three bytes each: 8000 characters would be 24000 bytes; 500 characters go at a time.
    QTest::newRow("wide text cut to 16000 bytes") << QString(8000, QChar(0x20AC)) << 5000;
    // The last character is outside the basic plane and takes two units, so the text has 8001. A
    // plain cut at 8000 would keep its first half; that half is dropped too, which leaves 7999.
    QTest::newRow("no half of a pair at the end")
        << QString(7999, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") << 7999;
}

void TestSupervisorReports::reportedTextCut() {
    QFETCH(QString, text);
    QFETCH(int, characters);
    const QString cut = SupervisorReports::reportedText(text);
    QCOMPARE(cut.size(), characters);
    // For the wide text, steps of 500 lead from 8000 to 5500 characters, which is still 16500
    // bytes; the next step, 5000, is 15000 bytes and fits.
    QVERIFY(cut.toUtf8().size() <= 16000);
    // back must not be called on an empty string, so emptiness is tested first.
    QVERIFY(cut.isEmpty() || !cut.back().isHighSurrogate());
}

TOLVAR_TEST_MAIN(TestSupervisorReports)
#include "tst_SupervisorReports.moc"
