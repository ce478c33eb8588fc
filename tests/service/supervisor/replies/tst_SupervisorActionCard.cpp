// The card of an action awaiting approval: refused for another action or a recap out of bounds, and applicable only
// while pending approval, not a summary, and with a well-formed digest.
#include <QJsonArray>
#include <QTest>

#include "service/supervisor/replies/SupervisorActionCard.hpp"
#include "support/TestRunner.hpp"

namespace {
const QString kId = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
// Sixty-four lower-case 'a' characters stand for a well-formed digest. The canApply rows then
// change its case, its length or its presence, one at a time.
const QString kDigest = QString(64, QLatin1Char('a'));

// Starts from a reply that build accepts and that can be applied, then lays the given top-level
// keys over it. A row therefore names just what it breaks, and a refusal can be traced to that
// change.
QJsonObject reply(const QJsonObject &change = {}) {
    QJsonObject reply{
        {"id", kId},
        {"state", "PENDING_APPROVAL"},
        {"approvalDigest", kDigest},
        {"recap", QJsonObject{{"title", "Change business hours"},
                              {"fields", QJsonArray{QJsonObject{{"label", "Hours"}, {"value", "9-5"}}}}}}};
    // insert replaces a key that exists already, and the merge is not deep: a change of "recap"
    // replaces the whole recap, so recapWith has to supply title and fields together.
    for (auto it = change.begin(); it != change.end(); ++it)
        reply.insert(it.key(), it.value());
    return reply;
}

// A default QJsonValue is null, not undefined, so passing one as the title leaves the key in the
// recap with a null value.
QJsonObject recapWith(const QJsonValue &title, const QJsonValue &fields) {
    return {{"recap", QJsonObject{{"title", title}, {"fields", fields}}}};
}
} // namespace

class TestSupervisorActionCard : public QObject {
    Q_OBJECT
private slots:
    void refused_data();
    void refused();
    void canApply_data();
    void canApply();
};

// A row holds a full reply and whether build should make a card of it. Apart from the first row
// and the one at the title limit, each breaks a single rule and keeps the rest valid.
void TestSupervisorActionCard::refused_data() {
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("built");
    const QJsonArray oneField{QJsonObject{{"label", "Hours"}, {"value", "9-5"}}};
    QTest::newRow("as sent") << reply() << true;
    // Again a well-formed id, so the refusal can come only from its not being the id asked for.
    QTest::newRow("another action") << reply({{"id", "4a3c9d2f-7b5e-4a8c-8d3f-2e6b8c0f1d42"}}) << false;
    // Together with the next row this pins the limit as inclusive: kMaxTitle characters pass and
    // one more is refused.
    QTest::newRow("title at its limit") << reply(recapWith(QString(SupervisorActionCard::kMaxTitle, 'x'), oneField))
                                        << true;
    QTest::newRow("title too long") << reply(recapWith(QString(SupervisorActionCard::kMaxTitle + 1, 'x'), oneField))
                                    << false;
    QTest::newRow("no title") << reply(recapWith(QJsonValue(), oneField)) << false;
    QTest::newRow("fields not a list") << reply(recapWith("Title", QJsonObject{})) << false;
    QJsonArray many;
    // The loop runs from 0 to kMaxFields inclusive, so the list ends up one field over the limit.
    for (int n = 0; n <= SupervisorActionCard::kMaxFields; ++n)
        many.append(QJsonObject{{"label", "L"}, {"value", "V"}});
    QTest::newRow("too many fields") << reply(recapWith("Title", many)) << false;
    QTest::newRow("a field not an object") << reply(recapWith("Title", QJsonArray{"Hours: 9-5"})) << false;
    // The number 9 is not turned into "9": a field's value has to be a string already.
    QTest::newRow("a number value") << reply(recapWith("Title",
                                                       QJsonArray{QJsonObject{{"label", "Hours"}, {"value", 9}}}))
                                    << false;
    QTest::newRow("label too long")
        << reply(recapWith("Title", QJsonArray{QJsonObject{{"label", QString(SupervisorActionCard::kMaxLabel + 1, 'x')},
                                                           {"value", "9-5"}}}))
        << false;
}

void TestSupervisorActionCard::refused() {
    QFETCH(QJsonObject, reply);
    QFETCH(bool, built);
    const QVariantMap card = SupervisorActionCard::build(reply, kId);
    // build reports a refusal by returning an empty map, so an empty card is the same as one not
    // built.
    QCOMPARE(!card.isEmpty(), built);
    if (built) {
        QCOMPARE(card.value("id").toString(), kId);
        // Equal counts show that no field was dropped on the way into the card.
        QCOMPARE(card.value("fields").toList().size(),
                 reply.value("recap").toObject().value("fields").toArray().size());
    }
}

// The rows leave the id and the recap alone, so a card is built for all of them and only its
// canApply value differs. The column is called change because a local variable named reply would
// hide the helper of that name.
void TestSupervisorActionCard::canApply_data() {
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<bool>("canApply");
    QTest::newRow("pending approval") << QJsonObject{} << true;
    QTest::newRow("applied already") << QJsonObject{{"state", "APPLIED"}} << false;
    QTest::newRow("a summary only") << QJsonObject{{"summaryOnly", true}} << false;
    QTest::newRow("upper-case digest") << QJsonObject{{"approvalDigest", QString(64, 'A')}} << false;
    QTest::newRow("short digest") << QJsonObject{{"approvalDigest", QString(63, 'a')}} << false;
    QTest::newRow("no digest") << QJsonObject{{"approvalDigest", QJsonValue()}} << false;
}

void TestSupervisorActionCard::canApply() {
    QFETCH(QJsonObject, change);
    QFETCH(bool, canApply);
    const QVariantMap card = SupervisorActionCard::build(reply(change), kId);
    // toBool of a missing key is false, so without this check a refused card would pass the rows
    // that expect false.
    QVERIFY(!card.isEmpty());
    QCOMPARE(card.value("canApply").toBool(), canApply);
    // The digest is carried over as it came even where it makes the card inapplicable. For the
    // null digest both sides read as an empty string.
    QCOMPARE(card.value("digest").toString(), reply(change).value("approvalDigest").toString());
    QCOMPARE(card.value("title").toString(), QStringLiteral("Change business hours"));
}

TOLVAR_TEST_GUILESS_MAIN(TestSupervisorActionCard)
#include "tst_SupervisorActionCard.moc"
