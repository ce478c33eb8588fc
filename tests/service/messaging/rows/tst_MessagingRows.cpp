// The team chat and SMS lists as row models: made on first use, each field the views read a typed role with its
// default, a new list applied row by row with the roles that changed, and the messages chosen by id.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/rows/FieldRowModel.hpp"
#include "service/messaging/rows/MessagingRows.hpp"
#include "service/messaging/rows/TeamMessageRow.hpp"
#include "support/TestRunner.hpp"

namespace {
// Lists that a test changes, read by the rows as the service's.
struct Lists {
    QVariantList users;
    QVariantList rooms;
    QVariantList parties;
    QVariantList messages;
    // One count for the four readers together: a test sees from it whether a list was read again,
    // and tells which one by what it changed just before.
    int reads = 0;

    MessagingRows::Lists readers() {
        const auto reader = [this](const QVariantList &list) {
            // The reader refers to the member list itself and not to a copy, so what a test
            // changes later is seen on the next read. It also holds this, so the Lists object must
            // stay in place and outlive the MessagingRows made from its readers. The tests declare
            // it first for that reason.
            return [this, &list] {
                ++reads;
                return list;
            };
        };
        // The order is that of the fields in MessagingRows::Lists. All four readers have the same
        // type, so two swapped ones would still compile and feed a model the wrong list.
        return {reader(users), reader(rooms), reader(parties), reader(messages)};
    }
};

// Finds the role by its name, as a view does, and reads the first column of the row. A name the
// model does not know gives -1 and so an invalid QVariant, which fails a type comparison instead
// of passing for a default.
QVariant roleValue(const QAbstractItemModel &model, int row, const QByteArray &name) {
    const int role = model.roleNames().key(name, -1);
    return role < 0 ? QVariant() : model.data(model.index(row, 0), role);
}
} // namespace

// Each test builds its own Lists and MessagingRows, so none depends on another. The change calls
// carry no data: a test alters a list, tells the rows about it, and a model that exists reads the
// whole list again through its reader.
class TestMessagingRows : public QObject {
    Q_OBJECT
private slots:
    void modelsAreMadeOnFirstUse();
    void fieldsAreTypedWithDefaults_data();
    void fieldsAreTypedWithDefaults();
    void changedRowsAnnounceTheirChangedFields();
    void newReactionsAnnounceTheMessageAlone();
    void valueAtReadsTypedFields();
    void messagesAreFilteredByText();
    void messagesWithIdsKeepTheListOrder();
    void unreadCounts_data();
    void unreadCounts();
};

// Follows the read counter: 0 after a change told before there is a model, 1 after the first
// rooms(), still 1 after the second, and 2 once a change reaches the existing model.
void TestMessagingRows::modelsAreMadeOnFirstUse() {
    Lists lists;
    lists.rooms = {QVariantMap{{"id", 5}, {"lastMsg", "Hi"}}};
    MessagingRows rows(lists.readers());
    // Told before anyone asked for the model, so it must read nothing. The room is not lost by
    // this, as the first rooms() call reads the list as it is then.
    rows.roomsChanged();
    QCOMPARE(lists.reads, 0);
    FieldRowModel *model = rows.rooms();
    // The tester listens to the model for as long as it lives and fails the test on inconsistent
    // signals or indexes, so it has to be attached before the changes it should check.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model, rows.rooms());
    QCOMPARE(lists.reads, 1);
    QCOMPARE(model->count(), 1);
    lists.rooms.append(QVariantMap{{"id", 6}});
    rows.roomsChanged();
    // The ids are numbers in the rows, but the keys are texts.
    QCOMPARE(model->keys(), QStringList({"5", "6"}));
    // The other lists stay unread until their models are asked for.
    rows.usersChanged();
    rows.messagesChanged();
    QCOMPARE(lists.reads, 2);
}

// Each case is one row map, the field to read and the value expected. The type of that value
// counts too: QVariant(0) asks for an int and QVariant(QString()) for an empty text, which is not
// the same as an invalid QVariant.
void TestMessagingRows::fieldsAreTypedWithDefaults_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("value");

    // Shared by several cases because it lacks from, status, pending and files, so each of them
    // has to come from its default.
    const QVariantMap sms{{"id", "s1"}, {"msg", "Hi"}, {"dir", "i"}};
    QTest::newRow("an SMS message without a sender has the empty one")
        << "messages" << sms << QByteArray("from") << QVariant(QString());
    QTest::newRow("a message without a status has 0") << "messages" << sms << QByteArray("status") << QVariant(0);
    QTest::newRow("a message without flags is neither pending nor unconfirmed")
        << "messages" << sms << QByteArray("pending") << QVariant(false);
    QTest::newRow("a message without files has the empty text")
        << "messages" << sms << QByteArray("files") << QVariant(QString());
    QTest::newRow("files given as a list stay a list")
        << "messages" << QVariantMap{{"id", "t1"}, {"files", QVariantList{"a", "b"}}} << QByteArray("files")
        << QVariant(QVariantList{"a", "b"});
    QTest::newRow("a numeric sender reads as text")
        << "messages" << QVariantMap{{"id", "t1"}, {"from", 17}} << QByteArray("from") << QVariant("17");
    // The key is there but holds a null, the form in which Qt hands over a JSON null. It has to
    // read like a missing key.
    QTest::newRow("a null time reads as the empty text")
        << "messages" << QVariantMap{{"id", "t1"}, {"time", QVariant::fromValue(nullptr)}} << QByteArray("time")
        << QVariant(QString());
    // Numbers and texts may be mixed in one list: 17 and "21" both come out as texts, in their
    // order.
    QTest::newRow("a room's member ids read as texts")
        << "rooms" << QVariantMap{{"id", 5}, {"users", QVariantList{17, "21"}}} << QByteArray("users")
        << QVariant(QStringList{"17", "21"});
    QTest::newRow("a room without members has none")
        << "rooms" << QVariantMap{{"id", 5}} << QByteArray("users") << QVariant(QStringList());
    QTest::newRow("a room type given as text reads as a number")
        << "rooms" << QVariantMap{{"id", 5}, {"roomType", "1"}} << QByteArray("roomType") << QVariant(1);
    // The flag alone would count as 1, so the 4 shows that unreadCount was the one used.
    QTest::newRow("a party's unread count wins over its flag")
        << "parties" << QVariantMap{{"phone", "+1555"}, {"unread", true}, {"unreadCount", 4}} << QByteArray("unread")
        << QVariant(4);
    QTest::newRow("a user without presence has the empty one")
        << "users" << QVariantMap{{"id", 21}, {"name", "Ann"}} << QByteArray("presence") << QVariant(QString());
    QTest::newRow("a user's agent type may come as agent_type")
        << "users" << QVariantMap{{"id", 21}, {"agent_type", "bot"}} << QByteArray("agentType") << QVariant("bot");
    QTest::newRow("a user who may not join groups")
        << "users" << QVariantMap{{"id", 21}} << QByteArray("canJoinGroups") << QVariant(false);
}

// The model is asked for while its list is still empty, so the row arrives as an insertion into a
// live model and the tester sees that too.
void TestMessagingRows::fieldsAreTypedWithDefaults() {
    QFETCH(QString, list);
    QFETCH(QVariantMap, row);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, value);
    Lists lists;
    MessagingRows rows(lists.readers());
    // A list name other than the first three falls through to the SMS parties. The choice below
    // repeats the same order, and the two must agree or the row lands in a list the model does not
    // read.
    FieldRowModel *model = list == "messages" ? rows.messages()
                           : list == "rooms"  ? rows.rooms()
                           : list == "users"  ? rows.users()
                                              : rows.smsParties();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    (list == "messages" ? lists.messages
     : list == "rooms"  ? lists.rooms
     : list == "users"  ? lists.users
                        : lists.parties) = {row};
    // All four changes are told so that the list need not be chosen a third time. Only the chosen
    // list holds a row.
    rows.messagesChanged();
    rows.roomsChanged();
    rows.usersChanged();
    rows.smsPartiesChanged();
    QCOMPARE(model->count(), 1);
    const QVariant read = roleValue(*model, 0, field);
    // Compared before the value, since two QVariants holding different number types can still be
    // equal. Without this line a false where 0 is expected could pass.
    QCOMPARE(read.metaType(), value.metaType());
    QCOMPARE(read, value);
    // The whole row stays offered as it came.
    QCOMPARE(model->data(model->index(0), KeyedRowModel::RowRole).toMap(), row);
}

// Room 5 gets a new lastMsg and its first unread count, while latest and room 6 stay as they were.
// Exactly one signal for row 0 must follow, naming the changed fields and no others.
void TestMessagingRows::changedRowsAnnounceTheirChangedFields() {
    Lists lists;
    lists.rooms = {QVariantMap{{"id", 5}, {"lastMsg", "Hi"}, {"latest", "2026-01-01T10:00:00Z"}},
                   QVariantMap{{"id", 6}, {"lastMsg", "Yes"}}};
    MessagingRows rows(lists.readers());
    FieldRowModel *model = rows.rooms();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies are made after the model has been filled, so they count only what the later
    // changes cause.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // toMap() gives a copy, so the edited map has to be put back into the list before the change
    // is told.
    QVariantMap room = lists.rooms.at(0).toMap();
    room.insert("lastMsg", "Later");
    room.insert("unread", 2);
    lists.rooms[0] = room;
    rows.roomsChanged();
    // The room keeps its id and therefore its key, so the row is updated in place. A reset would
    // make views drop their state.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QList<int> roles = changed.at(0).at(2).value<QList<int>>();
    // The order of the roles in the signal is left open, so both lists are sorted before they are
    // compared.
    std::sort(roles.begin(), roles.end());
    // RowRole belongs to every such change, because the whole row differs as soon as one key does.
    // unread is in the list because it went from its default 0 to 2.
    QList<int> expected{KeyedRowModel::RowRole, model->roleOf("lastMsg"), model->roleOf("unread")};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(roles, expected);

    // A change of a key no field reads announces the row alone.
    changed.clear();
    room.insert("serverOnly", true);
    lists.rooms[0] = room;
    rows.roomsChanged();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{KeyedRowModel::RowRole});
}

// Reactions are part of the row map but of no typed field, so a new one must announce RowRole
// alone. Views bound to the text or to typed are then not updated for it.
void TestMessagingRows::newReactionsAnnounceTheMessageAlone() {
    Lists lists;
    QVariantMap message{{"id", "a"}, {"msg", "Hi"}, {"status", 1}};
    lists.messages = {message};
    MessagingRows rows(lists.readers());
    FieldRowModel *model = rows.messages();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // The list holds its own copy of the map, so this insertion reaches the model only with the
    // assignment and the change call that follow.
    message.insert("reactions", QVariantMap{{"👍", QVariantList{17}}});
    lists.messages = {message};
    rows.messagesChanged();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{KeyedRowModel::RowRole});
    // A new status changes the field and the typed message with it.
    changed.clear();
    message.insert("status", 3);
    lists.messages = {message};
    rows.messagesChanged();
    QCOMPARE(changed.count(), 1);
    QList<int> roles = changed.at(0).at(2).value<QList<int>>();
    std::sort(roles.begin(), roles.end());
    // typed bundles the fields into one value, so it changes with status: three roles for a single
    // changed key.
    QList<int> expected{KeyedRowModel::RowRole, model->roleOf("status"), model->roleOf("typed")};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(roles, expected);
}

// valueAt reads by row number and field name and gives the same typed values and defaults as the
// roles. It falls back to the raw row for undeclared keys and gives an invalid QVariant for a row
// outside the list.
void TestMessagingRows::valueAtReadsTypedFields() {
    Lists lists;
    lists.messages = {QVariantMap{{"id", "a"}, {"time", "2026-01-01T10:00:00Z"}, {"extra", 3}},
                      QVariantMap{{"id", "b"}}};
    MessagingRows rows(lists.readers());
    FieldRowModel *model = rows.messages();
    QCOMPARE(model->valueAt(0, "time"), QVariant("2026-01-01T10:00:00Z"));
    QCOMPARE(model->valueAt(1, "time"), QVariant(QString()));
    QCOMPARE(model->valueAt(1, "status"), QVariant(0));
    // A key no field declares reads as the row holds it.
    QCOMPARE(model->valueAt(0, "extra"), QVariant(3));
    // An undeclared key has no default, so a row without it gives an invalid QVariant, unlike the
    // missing time above, which gives an empty text.
    QVERIFY(!model->valueAt(1, "extra").isValid());
    // The list has two rows, so 2 is the first number past its end. Even a declared field gives no
    // default there.
    QVERIFY(!model->valueAt(2, "time").isValid());
    // Every field at once, as the bubble reads them.
    const TeamMessageRow typed = model->valueAt(0, "typed").value<TeamMessageRow>();
    QCOMPARE(typed.m_id, QString("a"));
    QCOMPARE(typed.m_time, QString("2026-01-01T10:00:00Z"));
    // The second row has only its id, so this also shows that typed carries the defaults for the
    // rest.
    QCOMPARE(model->valueAt(1, "typed").value<TeamMessageRow>(), TeamMessageRow::of({{"id", "b"}}));
    QVERIFY(!model->valueAt(-1, "time").isValid());
}

void TestMessagingRows::messagesAreFilteredByText() {
    Lists lists;
    lists.messages = {QVariantMap{{"id", "a"}, {"msg", "Harbour office"}}, QVariantMap{{"id", "b"}, {"msg", "Keys"}},
                      QVariantMap{{"id", "c"}}};
    MessagingRows rows(lists.readers());
    FieldRowModel *model = rows.messages();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->roleName(), QString("message"));
    // Spaces around the text and its case do not count: "  HARBOUR " finds "Harbour office". The
    // message without msg does not match and must not upset the search.
    model->setFilterText("  HARBOUR ");
    QCOMPARE(model->keys(), QStringList{"a"});
    // Row numbers count the filtered rows.
    QCOMPARE(roleValue(*model, 0, "msg"), QVariant("Harbour office"));
    // An empty filter brings all rows back in the order of the list.
    model->setFilterText(QString());
    QCOMPARE(model->keys(), QStringList({"a", "b", "c"}));
}

// The ids are asked for as "c", "7", "missing", yet the rows come back as 7, then c: the list
// decides the order, and an id it does not hold is skipped. The messages model has not been asked
// for here.
void TestMessagingRows::messagesWithIdsKeepTheListOrder() {
    Lists lists;
    lists.messages = {QVariantMap{{"id", 7}}, QVariantMap{{"id", "b"}}, QVariantMap{{"id", "c"}}};
    MessagingRows rows(lists.readers());
    const QVariantList chosen = rows.messagesWithIds({"c", "7", "missing"});
    QCOMPARE(chosen.size(), 2);
    // The id matched as the text "7", but the row returned still holds the number it came with.
    QCOMPARE(chosen.at(0).toMap().value("id"), QVariant(7));
    QCOMPARE(chosen.at(1).toMap().value("id"), QVariant("c"));
    QVERIFY(rows.messagesWithIds({}).isEmpty());
}

// unreadCount decides whenever it is there and not null, even when it is 0. Only otherwise is
// unread looked at, where true counts as one and a text may hold the number.
void TestMessagingRows::unreadCounts_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<int>("count");
    QTest::newRow("unreadCount wins") << QVariantMap{{"unreadCount", 2}, {"unread", 0}} << 2;
    QTest::newRow("unreadCount 0 hides unread") << QVariantMap{{"unreadCount", 0}, {"unread", 3}} << 0;
    QTest::newRow("a null unreadCount leaves unread")
        << QVariantMap{{"unreadCount", QVariant::fromValue(nullptr)}, {"unread", 3}} << 3;
    QTest::newRow("unread true counts one") << QVariantMap{{"unread", true}} << 1;
    QTest::newRow("unread false") << QVariantMap{{"unread", false}} << 0;
    QTest::newRow("neither") << QVariantMap{} << 0;
    // A fraction is not rounded: 2.5 gives 0, not 2 or 3.
    QTest::newRow("not whole") << QVariantMap{{"unreadCount", 2.5}} << 0;
    QTest::newRow("negative") << QVariantMap{{"unreadCount", -1}} << 0;
    QTest::newRow("text") << QVariantMap{{"unread", "4"}} << 4;
    QTest::newRow("other text") << QVariantMap{{"unread", "many"}} << 0;
}

void TestMessagingRows::unreadCounts() {
    QFETCH(QVariantMap, row);
    QFETCH(int, count);
    QCOMPARE(MessagingRows::unreadOf(row), count);
}

TOLVAR_TEST_GUILESS_MAIN(TestMessagingRows)
#include "tst_MessagingRows.moc"
