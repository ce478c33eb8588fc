// The supervisor's conversation list: pages, search, skipped items, superseded pages and deleting.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// The three conversations that the fake lists on its own, in this order. The tests compare whole
// lists, so the order matters too.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kSecond = QStringLiteral("4a3c9d2f-7b5e-4a8c-8d3f-2e6b8c0f1d42");
const QString kThird = QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53");
const QString kNotConfirmed = QStringLiteral("Deletion was not confirmed. Try again.");

// One entry of a list reply. Id and title are JSON values rather than strings so that a row can
// have a number or null where text belongs.
QJsonObject item(const QJsonValue &id, const QJsonValue &title = QStringLiteral("Pipeline")) {
    return {{"id", id}, {"title", title}, {"channel", "text"}};
}

// The ids in the order shown. Duplicates are kept, so a comparison with an expected list also
// finds an item shown twice.
QStringList listedIds(const ZarnithSupervisor *supervisor) {
    QStringList ids;
    for (const QVariant &row : supervisor->getConversations())
        ids.append(row.toMap().value("id").toString());
    return ids;
}

// Builds a list reply. An undefined cursor leaves the key out altogether, which is how the last
// page looks; a null given by the caller would be inserted as null.
QJsonObject page(const QJsonArray &items, const QJsonValue &next = QJsonValue::Undefined) {
    QJsonObject data{{"items", items}};
    if (!next.isUndefined())
        data.insert("nextCursor", next);
    return data;
}
} // namespace

// The list is loaded with history, which starts over from the first page, and extended with
// moreHistory, which sends the cursor of the page before. Replies come from the fake's three
// conversations or from scripts queued for "history:list", and historyBusy tells when a page has
// been dealt with.
class TestZarnithSupervisorHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void skipsItems();
    void pagesThroughTheList();
    void endOfPaging_data();
    void endOfPaging();
    void searchAndChannel();
    void failedPageKeepsTheList();
    void supersededPageChangesNothing();
    void deleteOther();
    void deleteNotConfirmed_data();
    void deleteNotConfirmed();
    void deleteOpen();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    // Loads the first page and waits for it.
    bool listed(const QString &query = QString(), const QString &channel = QStringLiteral("all"));

    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisorHistory::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisorHistory::init() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    // Entering makes requests of its own. They are dropped here so that each test counts from
    // zero.
    assistant().clearCalls();
}

void TestZarnithSupervisorHistory::cleanup() {
    m_bench->stop();
}

// Waits for both a new list request and the end of loading. Idle alone could be seen before the
// request is made, and the request alone before its reply is handled. It returns true for a failed
// page too, since it asks whether the load ended and not how.
bool TestZarnithSupervisorHistory::listed(const QString &query, const QString &channel) {
    const qsizetype before = assistant().calls("history:list").size();
    supervisor()->history(query, channel);
    return TestWait::until(
        [this, before] {
            return assistant().calls("history:list").size() > before && !supervisor()->property("historyBusy").toBool();
        },
        20000);
}

void TestZarnithSupervisorHistory::skipsItems() {
    // A conversation deleted here is skipped when the server still lists it.
    supervisor()->deleteConversation(kThird);
    QTRY_VERIFY(supervisor()->deletedConversations().contains(kThird));
    // The list is loaded again after the deletion.
    QTRY_VERIFY(assistant().calls("history:list").size() == 1 && !supervisor()->property("historyBusy").toBool());

    // A UUID in capitals is valid and is listed as it was sent, not turned to lower case.
    const QString upper = QStringLiteral("6C5E1F4B-9D70-4CAE-AF5B-4A8D0E2B3F64");
    const QString longest = QStringLiteral("7d6f2a5c-0e81-4dbf-b06c-5b9e1f3c4a75");
    // Of the ten items three remain: kFirst, the upper-case id and the title of exactly 500
    // characters. Dropped are the malformed id, the deleted conversation, the second kFirst, the
    // titles that are a number or null, the title of 501 characters and the entry that is not an
    // object. A bad item does not spoil the rest of the page.
    assistant().script("history:list", 200,
                       page({item(kFirst), item("not-a-uuid"), item(kThird), item(kFirst, "Again"), item(kSecond, 42),
                             item(upper), item("8e7a3b6d-1f92-4ec0-817d-6c0f2a4d5b86", QString(501, 'x')),
                             item(longest, QString(500, 'x')), QJsonValue("not an object"),
                             item("9f8b4c7e-2a03-4fd1-928e-7d1a3b5e6c97", QJsonValue::Null)}));
    QVERIFY(listed());
    QCOMPARE(listedIds(supervisor()), QStringList({kFirst, upper, longest}));
    // Rows carry every field the server sent.
    QCOMPARE(supervisor()->getConversations().first().toMap().value("channel").toString(), QStringLiteral("text"));
}

void TestZarnithSupervisorHistory::pagesThroughTheList() {
    // One conversation per page turns the three into three pages, with the cursors "page-1" and
    // "page-2" between them.
    assistant().setListPageSize(1);
    QSignalSpy history(supervisor(), &ZarnithSupervisor::historyChanged);
    QVERIFY(listed());
    QCOMPARE(listedIds(supervisor()), QStringList({kFirst}));
    QVERIFY(supervisor()->property("historyMore").toBool());
    QVERIFY(history.count() >= 2);

    supervisor()->moreHistory();
    QVERIFY(supervisor()->property("historyBusy").toBool());
    // A second call while the page loads does nothing.
    supervisor()->moreHistory();
    QTRY_VERIFY(!supervisor()->property("historyBusy").toBool());
    supervisor()->moreHistory();
    // Pages are added at the end, so the list grows and keeps what was loaded before.
    QTRY_COMPARE(listedIds(supervisor()), QStringList({kFirst, kSecond, kThird}));
    QTRY_VERIFY(!supervisor()->property("historyBusy").toBool());
    QVERIFY(!supervisor()->property("historyMore").toBool());
    const auto calls = assistant().calls("history:list");
    // One request for each page. Had the second moreHistory during loading not been ignored, there
    // would be four.
    QCOMPARE(calls.size(), 3);
    QVERIFY(!calls[0].body.contains("before"));
    QCOMPARE(calls[1].body.value("before").toString(), QStringLiteral("page-1"));
    QCOMPARE(calls[2].body.value("before").toString(), QStringLiteral("page-2"));
    // Without a further page there is nothing more to load.
    supervisor()->moreHistory();
    QVERIFY(!supervisor()->property("historyBusy").toBool());
}

// The third page's cursor decides whether paging goes on. One that was already used would lead
// round in a circle, and one over 4096 characters is not accepted; in both cases the list simply
// ends.
void TestZarnithSupervisorHistory::endOfPaging_data() {
    QTest::addColumn<QString>("third");
    QTest::addColumn<bool>("more");
    QTest::newRow("the cursor just sent") << "c2" << false;
    QTest::newRow("a cursor used before") << "c1" << false;
    QTest::newRow("4097 characters") << QString(4097, 'c') << false;
    QTest::newRow("4096 characters") << QString(4096, 'c') << true;
}

void TestZarnithSupervisorHistory::endOfPaging() {
    QFETCH(QString, third);
    QFETCH(bool, more);
    // The three replies are used up in order. The first request has no cursor, the second sends c1
    // and the third sends c2, so a third page answering "c2" repeats the cursor just sent and "c1"
    // the one before it.
    assistant().script("history:list", 200, page({item(kFirst)}, "c1"));
    assistant().script("history:list", 200, page({item(kSecond)}, "c2"));
    assistant().script("history:list", 200, page({item(kThird)}, third));
    QVERIFY(listed());
    for (int step = 0; step < 2; ++step) {
        QVERIFY(supervisor()->property("historyMore").toBool());
        supervisor()->moreHistory();
        QTRY_VERIFY(!supervisor()->property("historyBusy").toBool());
    }
    // The items of the third page are kept even when its cursor is refused; only the paging stops.
    QCOMPARE(listedIds(supervisor()), QStringList({kFirst, kSecond, kThird}));
    QCOMPARE(supervisor()->property("historyMore").toBool(), more);
}

void TestZarnithSupervisorHistory::searchAndChannel() {
    QVERIFY(listed(QString(300, 'q')));
    // A search text is cut to 200 characters instead of being refused, so the 300 typed here still
    // lead to a request.
    QCOMPARE(assistant().calls("history:list").last().body.value("query").toString(), QString(200, 'q'));
    QVERIFY(supervisor()->getConversations().isEmpty());

    QVERIFY(listed(QStringLiteral("nordhavn"), QStringLiteral("voice")));
    QCOMPARE(listedIds(supervisor()), QStringList({kSecond}));
    // Compared as a whole: a new search must not carry a cursor left from an earlier list.
    QCOMPARE(assistant().calls("history:list").last().body,
             QJsonObject({{"action", "list"}, {"query", "nordhavn"}, {"channel", "voice"}}));

    // A channel outside the three, in any case, sends nothing.
    const qsizetype sent = assistant().calls().size();
    supervisor()->history(QString(), QStringLiteral("Voice"));
    QVERIFY(!supervisor()->property("historyBusy").toBool());
    QVERIFY(listed());
    // The only request added is that of the listed() call above; "Voice" with a capital caused
    // none.
    QCOMPARE(assistant().calls().size(), sent + 1);
}

// A failed load must not cost the user the list already on screen. Both kinds of failure are
// tried: an error status, and a status of 200 whose items are not an array.
void TestZarnithSupervisorHistory::failedPageKeepsTheList() {
    QVERIFY(listed());
    const QVariantList before = supervisor()->getConversations();
    assistant().script("history:list", 500, {});
    QVERIFY(listed());
    QCOMPARE(supervisor()->getError(), QStringLiteral("Conversation history could not be loaded. Try again."));
    QCOMPARE(supervisor()->errorKind(), 2);
    QCOMPARE(supervisor()->getConversations(), before);
    assistant().script("history:list", 200, {{"items", "none"}});
    QVERIFY(listed());
    QCOMPARE(supervisor()->errorKind(), 2);
    // The next good page clears the list's error.
    QVERIFY(listed());
    // The fake answers normally again because the scripted replies are used up.
    QCOMPARE(supervisor()->getError(), QString());
    QCOMPARE(supervisor()->getConversations(), before);
}

void TestZarnithSupervisorHistory::supersededPageChangesNothing() {
    assistant().hold("history:list");
    supervisor()->history(QStringLiteral("lindqvist"));
    QTRY_COMPARE(assistant().heldCount("history:list"), 1);
    QVERIFY(supervisor()->property("historyBusy").toBool());

    // A newer search is answered first; the older page, answered after it, is disregarded.
    assistant().clear("history:list");
    // Taking back the hold lets this search be answered while the older one is still waiting.
    QVERIFY(listed(QStringLiteral("nordhavn")));
    QCOMPARE(listedIds(supervisor()), QStringList({kSecond}));
    assistant().release();
    // The late reply has to be handled before the list is compared; otherwise the check could pass
    // merely because it came too early.
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(listedIds(supervisor()), QStringList({kSecond}));
    QVERIFY(!supervisor()->property("historyBusy").toBool());
}

// Deleting a conversation that is not open leaves the open one alone. After the confirmation the
// list is loaded again, and the notification status is read once.
void TestZarnithSupervisorHistory::deleteOther() {
    QVERIFY(listed());
    const QString open = supervisor()->getConversationId();
    supervisor()->deleteConversation(kSecond);
    QVERIFY(supervisor()->getBusy());
    QTRY_VERIFY(!supervisor()->getBusy());
    QTRY_COMPARE(listedIds(supervisor()), QStringList({kFirst, kThird}));
    QVERIFY(assistant().isDeleted(kSecond));
    QCOMPARE(supervisor()->getConversationId(), open);
    QCOMPARE(supervisor()->getError(), QString());
    QTRY_VERIFY(assistant().calls("notifications:status").size() == 1);
    QCOMPARE(assistant().calls("history:delete").first().body,
             QJsonObject({{"action", "delete"}, {"conversationId", kSecond}}));
}

// A deletion counts only if the status is good, "deleted" is the boolean true and the id is the
// one requested. Each row breaks one of these and leaves the others intact.
void TestZarnithSupervisorHistory::deleteNotConfirmed_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("data");
    QTest::newRow("another id") << 200 << QJsonObject{{"deleted", true}, {"id", kFirst}};
    QTest::newRow("not deleted") << 200 << QJsonObject{{"deleted", false}, {"id", kSecond}};
    QTest::newRow("deleted as text") << 200 << QJsonObject{{"deleted", "true"}, {"id", kSecond}};
    QTest::newRow("server error") << 500 << QJsonObject{{"deleted", true}, {"id", kSecond}};
}

void TestZarnithSupervisorHistory::deleteNotConfirmed() {
    QFETCH(int, status);
    QFETCH(QJsonObject, data);
    QVERIFY(listed());
    assistant().script("history:delete", status, data);
    supervisor()->deleteConversation(kSecond);
    QTRY_COMPARE(supervisor()->getError(), kNotConfirmed);
    QVERIFY(!supervisor()->getBusy());
    // Not the kind 2 that a failed list load gives, so a later good page is not what this error
    // waits for.
    QCOMPARE(supervisor()->errorKind(), 0);
    QCOMPARE(listedIds(supervisor()), QStringList({kFirst, kSecond, kThird}));
    // The id must not be remembered as deleted, because that would hide a conversation which still
    // exists on the server.
    QVERIFY(!supervisor()->deletedConversations().contains(kSecond));
}

void TestZarnithSupervisorHistory::deleteOpen() {
    supervisor()->openConversation(kFirst);
    QTRY_VERIFY(supervisor()->getConversationReady() && supervisor()->getConversationId() == kFirst);
    // Waits for the messages to be there, so that the count of 0 after the deletion shows that
    // they were removed.
    QTRY_COMPARE(supervisor()->getMessages()->rowCount(), 3);
    // The draft is typed before the deletion, as unsent text that must survive the change of
    // conversation.
    supervisor()->setDraft(QStringLiteral("One more question"));
    supervisor()->deleteConversation(kFirst);
    // The user goes on in a new, empty conversation that keeps the draft.
    QTRY_VERIFY(supervisor()->getConversationId() != kFirst);
    QVERIFY(supervisor()->deletedConversations().contains(kFirst));
    QCOMPARE(supervisor()->getMessages()->rowCount(), 0);
    // Ready once the move to the new conversation is saved.
    QTRY_VERIFY(supervisor()->getConversationReady() && !supervisor()->getBusy());
    QCOMPARE(supervisor()->property("draft").toString(), QStringLiteral("One more question"));
    QTRY_COMPARE(listedIds(supervisor()), QStringList({kSecond, kThird}));
    // A deleted conversation cannot be opened again.
    const QString fresh = supervisor()->getConversationId();
    supervisor()->openConversation(kFirst);
    QCOMPARE(supervisor()->getConversationId(), fresh);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorHistory)
#include "tst_ZarnithSupervisorHistory.moc"
