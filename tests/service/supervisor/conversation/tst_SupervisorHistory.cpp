// The assistant's conversation list: which rows a page keeps, the cursor that ends the list once seen, answers
// that come too late, and the row model following the list.
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "framework/list/KeyedRowModel.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "support/TestRunner.hpp"

namespace {
QString id(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

QJsonObject item(const QString &conversation, const QString &title = QStringLiteral("A chat")) {
    return {{QStringLiteral("id"), conversation}, {QStringLiteral("title"), title}};
}

// Without a second argument nextCursor is sent as an empty string, which stands for the last page.
QJsonObject page(const QJsonArray &items, const QString &next = {}) {
    return {{QStringLiteral("items"), items}, {QStringLiteral("nextCursor"), next}};
}

// The server's side: the bodies sent, answered by the test.
struct Server {
    QList<QJsonObject> bodies;
    QList<JsonCompletion> pending;
    // Declared before history, which receives it in its initializer: members are built in this
    // order and destroyed in reverse, so it exists for as long as history does. The same holds for
    // the two lists the lambda fills.
    SupervisorDeletedConversations deleted;
    SupervisorHistory history{[this](const QJsonObject &body, JsonCompletion done) {
                                  bodies.append(body);
                                  pending.append(std::move(done));
                              },
                              deleted, nullptr};
    // Answers the oldest waiting request first, so a test with two requests open decides by its
    // calls which one gets which reply. A request must be waiting, as takeFirst() needs a
    // non-empty list.
    void answer(const QJsonObject &reply, int status = 200) { pending.takeFirst()(status, reply); }
};

QStringList ids(const QVariantList &rows) {
    QStringList list;
    for (const QVariant &row : rows)
        list.append(row.toMap().value(QStringLiteral("id")).toString());
    return list;
}
} // namespace

class TestSupervisorHistory : public QObject {
    Q_OBJECT
private slots:
    void pageKeepsOnlyUsableRows();
    void cursorSeenEndsTheList();
    void lateAnswersDropped();
    void failureLeavesTheRows();
};

void TestSupervisorHistory::pageKeepsOnlyUsableRows() {
    Server server;
    // Checks the model's signals and indexes at each change from here on and reports a breach as a
    // failure of this test.
    QAbstractItemModelTester tester(server.history.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Remembered as deleted before the page arrives, so that the row for id(3) is filtered out on
    // reading.
    server.deleted.remember(id(3), {});
    server.history.load(QStringLiteral("report"), QStringLiteral("text"));
    QVERIFY(server.history.isBusy());
    QCOMPARE(server.bodies.last().value(QStringLiteral("query")).toString(), QStringLiteral("report"));
    // Of the seven rows only id(1) and id(2) stay. Dropped in turn are the malformed id, the
    // repeated id(1), the deleted id(3), the title of 501 characters and the title that is a
    // number.
    server.answer(
        page({item(id(1)), item(QStringLiteral("not-an-id")), item(id(1)), item(id(3)),
              item(id(4), QString(501, QLatin1Char('x'))), QJsonObject{{"id", id(5)}, {"title", 5}}, item(id(2))}));
    QVERIFY(!server.history.isBusy());
    QCOMPARE(ids(server.history.rows()), (QStringList{id(1), id(2)}));
    QCOMPARE(server.history.model()->rowCount(), 2);

    // Forgetting takes the row out of the list and out of the model together, with no request to
    // the server.
    server.history.forget(id(1).toUpper());
    QCOMPARE(ids(server.history.rows()), QStringList{id(2)});
    QCOMPARE(server.history.model()->rowCount(), 1);
    // A channel outside the three sends nothing.
    server.history.load({}, QStringLiteral("sms"));
    QVERIFY(server.pending.isEmpty());
}

void TestSupervisorHistory::cursorSeenEndsTheList() {
    Server server;
    server.history.load({}, QStringLiteral("all"));
    server.answer(page({item(id(1))}, QStringLiteral("c1")));
    QVERIFY(server.history.hasMore());
    server.history.more();
    server.history.more(); // one page at a time
    QCOMPARE(server.pending.size(), 1);
    QCOMPARE(server.bodies.last().value(QStringLiteral("before")).toString(), QStringLiteral("c1"));
    // The second page repeats id(1), as can happen when a list shifts between two requests. The
    // known row keeps its place and only id(2) is appended.
    server.answer(page({item(id(2)), item(id(1))}, QStringLiteral("c2")));
    QCOMPARE(ids(server.history.rows()), (QStringList{id(1), id(2)}));
    server.history.more();
    // The server points back at a page already read: the list ends there.
    server.answer(page({item(id(3))}, QStringLiteral("c1")));
    QVERIFY(!server.history.hasMore());
    QCOMPARE(ids(server.history.rows()), (QStringList{id(1), id(2), id(3)}));
    // A new search starts from the first page again.
    server.history.reload();
    // The same c1 counts as new here because reload() forgets the cursors already seen. The new
    // page also replaces the three old rows instead of adding to them.
    server.answer(page({item(id(9))}, QStringLiteral("c1")));
    QVERIFY(server.history.hasMore());
    QCOMPARE(ids(server.history.rows()), QStringList{id(9)});
}

void TestSupervisorHistory::lateAnswersDropped() {
    Server server;
    QSignalSpy loaded(&server.history, &SupervisorHistory::loaded);
    server.history.load({}, QStringLiteral("all"));
    // Starts while the first request is still unanswered, so two completions are waiting and the
    // first is now out of date.
    server.history.load(QStringLiteral("b"), QStringLiteral("all"));
    // This reply goes to the replaced request, so its row must not show up. The next one belongs
    // to the current request and fills the list.
    server.answer(page({item(id(1))}));
    QVERIFY(server.history.rows().isEmpty());
    server.answer(page({item(id(2))}));
    QCOMPARE(ids(server.history.rows()), QStringList{id(2)});
    server.history.load({}, QStringLiteral("all"));
    // A reset also outdates the request still under way: its reply adds no row, and the list is
    // not left busy.
    server.history.reset();
    server.answer(page({item(id(3))}));
    QVERIFY(server.history.rows().isEmpty());
    QVERIFY(!server.history.isBusy());
    // Three replies came in, but only the one for the current request may be announced.
    QCOMPARE(loaded.count(), 1);
}

void TestSupervisorHistory::failureLeavesTheRows() {
    Server server;
    QSignalSpy failed(&server.history, &SupervisorHistory::failed);
    server.history.load({}, QStringLiteral("all"));
    server.answer(page({item(id(1))}, QStringLiteral("c1")));
    server.history.more();
    // The status is 200, but items is a string and not an array, so the page counts as failed. The
    // rows read before stay, and busy is cleared.
    server.answer({{QStringLiteral("items"), QStringLiteral("none")}});
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ids(server.history.rows()), QStringList{id(1)});
    QVERIFY(!server.history.isBusy());
    // The failed page must not use up the cursor: more() has to send a request again, or there
    // would be nothing for the next line to answer.
    server.history.more();
    // An error status is the second way to fail, and it raises failed once more.
    server.answer({}, 500);
    QCOMPARE(failed.count(), 2);
}

TOLVAR_TEST_MAIN(TestSupervisorHistory)
#include "tst_SupervisorHistory.moc"
