// Action cards against the local fake: loaded and checked, and approved only when the card read again
// still has the digest the user saw while consent holds.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Generous: eight builds and test runs share the machine.
constexpr int kWait = 20000;
// The id of the fixture card that the tests ask for; the fake serves it through fixtureAction and
// the routes under "actions/".
const QString kAction = QStringLiteral("c3e6a9b2-4d5f-4a71-8c1d-2e3f4a5b6c73");
// Stands in for a well-formed id that is not the one asked for, in the "another id" row.
const QString kSummary = QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da");
// Expected error text when a card is refused as a whole: wrong id, a recap over its limits or of
// the wrong type, or a failed request.
const QString kNotLoaded = QStringLiteral("These settings could not be loaded. No changes were applied.");
// Expected error text when an approval stops at the second reading, both for a new digest and for
// consent withdrawn meanwhile.
const QString kChanged = QStringLiteral("These settings changed. Review them again before applying.");

// Builds a recap's field list. The default lengths of 5 stay well inside the limits, so a row
// changes one thing at a time: fieldsOf(201) is too many fields, fieldsOf(1, 501) is one field
// with too long a label.
QJsonArray fieldsOf(int count, int labelSize = 5, int valueSize = 5) {
    QJsonArray fields;
    for (int i = 0; i < count; ++i)
        fields.append(QJsonObject{{"label", QString(labelSize, 'l')}, {"value", QString(valueSize, 'v')}});
    return fields;
}

// Returns a copy of the action with one recap key replaced. The action comes by value and toObject
// gives a copy of the recap, so the caller's object is untouched and the changed recap has to be
// inserted again to take effect.
QJsonObject withRecap(QJsonObject action, const QString &key, const QJsonValue &value) {
    QJsonObject recap = action.value("recap").toObject();
    recap.insert(key, value);
    action.insert("recap", recap);
    return action;
}

// Route under which the fake records a posted decision. Tests look it up to prove that an approval
// was sent exactly once or not at all.
QString decisionRoute() {
    return QStringLiteral("actions/%1/decision").arg(kAction);
}
} // namespace

// Each test enters the supervisor on a freshly started bench, reads the card and then approves it
// or not. An approval takes two requests: the card is read again, and the decision is posted if
// nothing stands against it. The tests step in between those two requests through the fake's
// scripts, its stored action and its holds.
class TestZarnithSupervisorActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void load_data();
    void load();
    void loadRefusesBadIds();
    void approve();
    void digestChangedMeanwhile();
    void consentWithdrawnDuringTheCheck();
    void approvalNeedsConsent();

private:
    // Starts the bench, enters the supervisor and gives consent for sending. approvalNeedsConsent
    // does the first two steps itself, because it must begin without consent.
    bool enter();
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    // Loads the action's card and waits for it.
    QVariantMap load(const QString &id);

    // One bench for all tests of the class: created in initTestCase, started by each test and
    // stopped in cleanup.
    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisorActions::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisorActions::cleanup() {
    // Replies still held, as when consentWithdrawnDuringTheCheck fails before its own release, are
    // let go before the bench stops.
    assistant().release();
    m_bench->stop();
}

bool TestZarnithSupervisorActions::enter() {
    m_bench->start();
    return m_bench->enter() && m_bench->allowSending();
}

// The spy is set up before the request so that the signal cannot be missed. On a timeout the
// result is an empty map, in which canApply reads as false and the digest as an empty string.
QVariantMap TestZarnithSupervisorActions::load(const QString &id) {
    QSignalSpy ready(supervisor(), &ZarnithSupervisor::actionReady);
    supervisor()->action(id);
    if (!ready.wait(kWait))
        return {};
    return ready.first().first().toMap();
}

// "loads" says whether a card is delivered at all, "canApply" whether it may be approved. They are
// separate because a card with an unusable digest or state is still shown, while a malformed one
// is refused altogether.
void TestZarnithSupervisorActions::load_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("canApply");
    const QJsonObject action = BusinessFakeAssistant::fixtureAction(kAction);
    // Without a fixture the rows below would be built from an empty object and refused for the
    // wrong reason.
    QVERIFY(!action.isEmpty());

    QTest::newRow("pending") << 200 << action << true << true;
    QJsonObject other = action;
    // The reply is complete and valid but belongs to another id than the one requested, so it must
    // not be shown as the requested card.
    other.insert("id", kSummary);
    QTest::newRow("another id") << 200 << other << false << false;
    // The limits are tested on both sides: 200 fields load and 201 do not, and likewise a title of
    // 300 characters against one of 301.
    QTest::newRow("200 fields") << 200 << withRecap(action, "fields", fieldsOf(200)) << true << true;
    QTest::newRow("201 fields") << 200 << withRecap(action, "fields", fieldsOf(201)) << false << false;
    QTest::newRow("title of 300") << 200 << withRecap(action, "title", QString(300, 't')) << true << true;
    QTest::newRow("title of 301") << 200 << withRecap(action, "title", QString(301, 't')) << false << false;
    QTest::newRow("title not text") << 200 << withRecap(action, "title", 7) << false << false;
    QTest::newRow("label of 501") << 200 << withRecap(action, "fields", fieldsOf(1, 501)) << false << false;
    QTest::newRow("value of 8001") << 200 << withRecap(action, "fields", fieldsOf(1, 5, 8001)) << false << false;
    QTest::newRow("field not an object") << 200 << withRecap(action, "fields", QJsonArray{"x"}) << false << false;
    QJsonObject upper = action;
    // The same digest in capitals. The card loads, but the digest no longer has the accepted form,
    // so it cannot be approved.
    upper.insert("approvalDigest", action.value("approvalDigest").toString().toUpper());
    QTest::newRow("upper-case digest") << 200 << upper << true << false;
    QJsonObject shortDigest = action;
    // One character short of the 64 that a digest has; as with capitals, the card is shown without
    // the right to apply it.
    shortDigest.insert("approvalDigest", action.value("approvalDigest").toString().left(63));
    QTest::newRow("63-character digest") << 200 << shortDigest << true << false;
    QJsonObject summary = action;
    summary.insert("summaryOnly", true);
    QTest::newRow("summary only") << 200 << summary << true << false;
    QJsonObject applied = action;
    applied.insert("state", "APPLIED");
    QTest::newRow("applied") << 200 << applied << true << false;
    // The body is the valid fixture, so it is the status alone that makes this reply fail.
    QTest::newRow("server error") << 500 << action << false << false;
}

void TestZarnithSupervisorActions::load() {
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, loads);
    QFETCH(bool, canApply);
    QVERIFY(enter());
    // The scripted reply replaces the fake's own answer for this route, and therefore has to be in
    // place before the card is requested.
    assistant().script("actions/" + kAction, status, reply);
    QSignalSpy ready(supervisor(), &ZarnithSupervisor::actionReady);
    supervisor()->action(kAction);
    // A refused card gives an error and no signal. The error is awaited first, since an empty spy
    // proves nothing until the reply has been handled.
    if (!loads) {
        QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), kNotLoaded, kWait);
        QVERIFY(ready.isEmpty());
        return;
    }
    QVERIFY(ready.wait(kWait));
    const QVariantMap card = ready.first().first().toMap();
    QCOMPARE(card.value("id").toString(), kAction);
    QCOMPARE(card.value("canApply").toBool(), canApply);
    // The digest is passed on exactly as sent, including the upper-case and the 63-character ones,
    // which then merely leave canApply false.
    QCOMPARE(card.value("digest").toString(), reply.value("approvalDigest").toString());
    QCOMPARE(card.value("state").toString(), reply.value("state").toString());
    QCOMPARE(card.value("title"), reply.value("recap").toObject().value("title").toVariant());
    QCOMPARE(card.value("fields").toList().size(), reply.value("recap").toObject().value("fields").toArray().size());
    QCOMPARE(supervisor()->getError(), QString());
}

// The first three calls carry ids that must be refused before any request. The count of 1 at the
// end covers them together with the one proper load, so a single request for a bad id would raise
// it.
void TestZarnithSupervisorActions::loadRefusesBadIds() {
    QVERIFY(enter());
    assistant().clearCalls();
    supervisor()->action("not-an-id");
    // A valid id followed by a path: checking only the beginning of the id would let this reach
    // the decision route.
    supervisor()->action(kAction + "/decision");
    supervisor()->approveAction("../history", QString(64, 'a'));
    // Recap keys named like the card's own are replaced.
    QJsonObject action = withRecap(BusinessFakeAssistant::fixtureAction(kAction), "canApply", true);
    // A summary cannot be applied, so the right answer is false. If the recap's own canApply of
    // true won over the computed value, the check below would see it.
    action.insert("summaryOnly", true);
    assistant().setAction(action);
    const QVariantMap card = load(kAction);
    QVERIFY(!card.value("canApply").toBool());
    QCOMPARE(assistant().calls().size(), 1);
}

void TestZarnithSupervisorActions::approve() {
    QVERIFY(enter());
    const QVariantMap card = load(kAction);
    QVERIFY(card.value("canApply").toBool());
    const QString digest = card.value("digest").toString();
    QSignalSpy ready(supervisor(), &ZarnithSupervisor::actionReady);
    assistant().clearCalls();
    supervisor()->approveAction(kAction, digest);
    // Busy is set within the call itself, before any reply, so a second approval can be held off
    // from the start.
    QVERIFY(supervisor()->getBusy());
    QVERIFY(ready.wait(kWait));
    const QVariantMap applied = ready.first().first().toMap();
    QCOMPARE(applied.value("state").toString(), QStringLiteral("APPLIED"));
    QVERIFY(!applied.value("canApply").toBool());
    QCOMPARE(applied.value("statusText").toString(), QStringLiteral("Applied"));
    QVERIFY(!supervisor()->getBusy());
    const auto decisions = assistant().calls(decisionRoute());
    QCOMPARE(decisions.size(), 1);
    QCOMPARE(decisions.first().method, QByteArray("POST"));
    // The whole body is compared, so an additional key would fail as well. The digest sent is the
    // one the user saw on the card.
    QCOMPARE(decisions.first().body, (QJsonObject{{"decision", "approve"}, {"approvalDigest", digest}}));
    // The conversation is read again.
    QTRY_VERIFY_WITH_TIMEOUT(!assistant().calls("history:read").isEmpty(), kWait);
    QCOMPARE(supervisor()->getError(), QString());
}

// The user approves with the old digest while the server already has a new one. The second reading
// finds the difference, shows the new card and posts no decision.
void TestZarnithSupervisorActions::digestChangedMeanwhile() {
    QVERIFY(enter());
    const QVariantMap card = load(kAction);
    QJsonObject changed = BusinessFakeAssistant::fixtureAction(kAction);
    const QString newDigest = QString(64, 'b');
    changed.insert("approvalDigest", newDigest);
    // Set after the first load, so that the card in hand still has the old digest.
    assistant().setAction(changed);
    QSignalSpy ready(supervisor(), &ZarnithSupervisor::actionReady);
    supervisor()->approveAction(kAction, card.value("digest").toString());
    QVERIFY(ready.wait(kWait));
    QCOMPARE(ready.first().first().toMap().value("digest").toString(), newDigest);
    // The new card can be approved in its turn, but that takes a new approval with the new digest.
    QVERIFY(ready.first().first().toMap().value("canApply").toBool());
    QCOMPARE(supervisor()->getError(), kChanged);
    QVERIFY(!supervisor()->getBusy());
    QVERIFY(assistant().calls(decisionRoute()).isEmpty());
    QCOMPARE(assistant().actionOf(kAction).value("state").toString(), QStringLiteral("PENDING_APPROVAL"));
}

void TestZarnithSupervisorActions::consentWithdrawnDuringTheCheck() {
    QVERIFY(enter());
    const QVariantMap card = load(kAction);
    // Placed after the first load, so the reply held back is that of the second reading, made by
    // approveAction.
    assistant().hold("actions/" + kAction);
    supervisor()->approveAction(kAction, card.value("digest").toString());
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("actions/" + kAction), 1, kWait);
    supervisor()->allowAI(false);
    // The withdrawal must be saved before the held reply is released; otherwise the reply could
    // arrive while consent still stood.
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->isConsentSaving(), kWait);
    assistant().release();
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), kChanged, kWait);
    QVERIFY(!supervisor()->getBusy());
    // A decision sent late would be missed by an immediate check, so the bench first comes to
    // rest.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    QVERIFY(assistant().calls(decisionRoute()).isEmpty());
}

void TestZarnithSupervisorActions::approvalNeedsConsent() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    const QVariantMap card = load(kAction);
    assistant().clearCalls();
    supervisor()->approveAction(kAction, card.value("digest").toString());
    // The refusal comes at once, without waiting for a reply, and leaves the supervisor free for
    // the next attempt.
    QCOMPARE(supervisor()->getError(), QStringLiteral("Allow AI sharing before sending a message or starting voice."));
    QVERIFY(!supervisor()->getBusy());
    // With consent given the same approval goes through.
    QVERIFY(m_bench->allowSending());
    supervisor()->approveAction(kAction, card.value("digest").toString());
    QTRY_COMPARE_WITH_TIMEOUT(assistant().calls(decisionRoute()).size(), 1, kWait);
    // The first request recorded is the reading of the card, which shows that the decision is not
    // posted ahead of it.
    QCOMPARE(assistant().calls().first().route, "actions/" + kAction);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorActions)
#include "tst_ZarnithSupervisorActions.moc"
