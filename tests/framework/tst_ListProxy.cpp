/*
 * Exercises a list model of shared QObject pointers, mostly through a subclass that answers with
 * its own item type, and a second model that holds plain variants. The helpers build numbered
 * items and read the numbers back, so a test can compare the whole order of a list in one line.
 * Signal spies check which rows each change announces, while a model tester attached to the list
 * checks that the announcements agree with its contents.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "framework/ListProxy.hpp"
#include "framework/VariantList.hpp"
#include "support/TestRunner.hpp"

namespace {
class Item : public QObject {
    Q_OBJECT
public:
    explicit Item(int number)
        : m_number(number) {}
    int m_number;
};

class OtherItem : public QObject {
    Q_OBJECT
};

// Like every XList, answers role 0 with its own item type.
class ItemList : public ListProxy {
    Q_OBJECT
public:
    // An invalid answer from the base passes through unchanged, so a wrong role or row stays
    // invalid. An object of another type gives a valid variant that holds a null Item pointer.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        const QVariant object = ListProxy::data(index, role);
        return object.isValid() ? QVariant::fromValue(qobject_cast<Item *>(object.value<QObject *>())) : object;
    }
};

// With deleteLater as the deleter, dropping the last reference only schedules the deletion, so the
// object survives until the event loop handles it.
QSharedPointer<Item> makeItem(int number) {
    return QSharedPointer<Item>(new Item(number), &QObject::deleteLater);
}

// Items are numbered from 0, so each number equals the item's row in the returned list.
QList<QSharedPointer<QObject>> makeItems(int count) {
    QList<QSharedPointer<QObject>> items;
    for (int i = 0; i < count; ++i)
        items << makeItem(i);
    return items;
}

// An entry that is not an Item comes back as a null pointer and is shown as -1, which keeps the
// result as long as the list. A real item numbered -1 looks the same.
QList<int> numbers(const ListProxy &list) {
    QList<int> result;
    for (const auto &item : list.getSharedList<Item>())
        result << (item ? item->m_number : -1);
    return result;
}
} // namespace

class TestListProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rolesAndData();
    void removeRows_data();
    void removeRows();
    void addAndPrependNotifyTheirRows();
    void typedAccess();
    void removeByObject();
    void countFollowsRows();
    void variantListModel();
};

void TestListProxy::initTestCase() {
    // Role 0 carries the item object for QML ("$modelData"), where the model tester expects a
    // display text: give items a text form for it.
    QMetaType::registerConverter<Item *, QString>(
        [](Item *item) { return item ? QString::number(item->m_number) : QString(); });
}

void TestListProxy::rolesAndData() {
    // The base answers role 0 with the item's QObject.
    ListProxy base;
    base.add(makeItems(1));
    QCOMPARE(base.data(base.index(0), 0).value<QObject *>(), base.getAt(0).get());

    ItemList list;
    // The tester follows the model's signals from here on and fails the test on an inconsistency,
    // so it is attached before the first row is added.
    QAbstractItemModelTester tester(&list);
    QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{0, "$modelData"}}));
    list.add(makeItems(2));
    const QModelIndex first = list.index(0);
    QCOMPARE(list.data(first, 0).value<Item *>(), list.getAt(0).get());
    // An unknown role, a row just past the end and an invalid index all give an invalid variant.
    QVERIFY(!list.data(first, 1).isValid());
    QVERIFY(!list.data(list.index(2), 0).isValid());
    QVERIFY(!list.data(QModelIndex(), 0).isValid());
    QVERIFY(list.getAt(-1).isNull());
    QVERIFY(list.getAt(2).isNull());
}

void TestListProxy::removeRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<int>>("remaining");
    // The list has rows 0 to 3. Removing three from row 2 would need row 4, and the request is
    // refused as a whole instead of being cut down to the two rows that exist.
    QTest::newRow("range past the end") << 2 << 3 << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("last three rows") << 1 << 3 << true << QList<int>{0};
    // Removing nothing counts as success, but no rowsRemoved signal may follow.
    QTest::newRow("nothing") << 1 << 0 << true << QList<int>{0, 1, 2, 3};
    QTest::newRow("negative row") << -1 << 1 << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("negative count") << 1 << -1 << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("everything") << 0 << 4 << true << QList<int>{};
}

void TestListProxy::removeRows() {
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QList<int>, remaining);
    ItemList list;
    QAbstractItemModelTester tester(&list);
    list.add(makeItems(4));
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QCOMPARE(list.removeRows(row, count), result);
    QCOMPARE(numbers(list), remaining);
    // A range is announced once, not row by row.
    QCOMPARE(removed.count(), result && count > 0 ? 1 : 0);
    if (!removed.isEmpty()) {
        QCOMPARE(removed.at(0).at(1).toInt(), row);
        // The last row in the signal is inclusive: row 1 with count 3 gives 1 to 3.
        QCOMPARE(removed.at(0).at(2).toInt(), row + count - 1);
    }
}

void TestListProxy::addAndPrependNotifyTheirRows() {
    ItemList list;
    QAbstractItemModelTester tester(&list);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    // Empty lists must not announce an insertion, since there is no valid row range to report.
    list.add(QList<QSharedPointer<QObject>>{});
    list.prepend(QList<QSharedPointer<QObject>>{});
    QCOMPARE(inserted.count(), 0);

    list.add(QList<QSharedPointer<QObject>>{makeItem(1), makeItem(2)});
    list.add(QSharedPointer<QObject>(makeItem(3)));
    list.prepend(QList<QSharedPointer<QObject>>{makeItem(-2), makeItem(-1)});
    list.prepend(QSharedPointer<QObject>(makeItem(-3)));
    QCOMPARE(numbers(list), (QList<int>{-3, -2, -1, 1, 2, 3}));
    // First and last row of each insertion in call order: two items into the empty list, one
    // appended at row 2, two put in front, then one more in front. A prepended list keeps its own
    // order, so -2 stays before -1.
    const QList<QPair<int, int>> expected{{0, 1}, {2, 2}, {0, 1}, {0, 0}};
    QCOMPARE(inserted.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(inserted.at(i).at(1).toInt(), expected.at(i).first);
        QCOMPARE(inserted.at(i).at(2).toInt(), expected.at(i).second);
    }
}

void TestListProxy::typedAccess() {
    ItemList list;
    QAbstractItemModelTester tester(&list);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.add(QList<QSharedPointer<Item>>{makeItem(1), makeItem(2)});
    // Adding a typed list also reports changed data, starting one row before the new ones. The
    // first call has no earlier row and reports 0 to 1; the second inserts row 2 and reports 1 to
    // 2, so the former last row is refreshed too.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
    list.add(QList<QSharedPointer<Item>>{makeItem(3)});
    QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(1).at(1).toModelIndex().row(), 2);
    // A foreign type is accepted into the list, but typed access to its row gives null, just as a
    // row past the end does.
    list.add(QSharedPointer<QObject>(new OtherItem(), &QObject::deleteLater));

    QCOMPARE(numbers(list), (QList<int>{1, 2, 3, -1}));
    QCOMPARE(list.getAt<Item>(1)->m_number, 2);
    QVERIFY(list.getAt<Item>(3).isNull());
    QVERIFY(list.getAt<Item>(9).isNull());

    auto [item, row] = list.findItem(list.getAt(2).get());
    QCOMPARE(row, 2);
    QCOMPARE(item, list.getAt(2));
    // The search only compares addresses, so an object on the stack will do; no shared pointer
    // ever owns it.
    Item stranger(9);
    QCOMPARE(list.findItem(&stranger).second, -1);
    QVERIFY(list.findItem(&stranger).first.isNull());

    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    list.resetData(QList<QSharedPointer<Item>>{makeItem(7)});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(numbers(list), QList<int>{7});
    // Without an argument the reset leaves the list empty.
    list.resetData();
    QCOMPARE(list.rowCount(), 0);
}

void TestListProxy::removeByObject() {
    ItemList list;
    QAbstractItemModelTester tester(&list);
    list.add(makeItems(3));
    QObject *second = list.getAt(1).get();
    QVERIFY(list.remove(second));
    QCOMPARE(numbers(list), (QList<int>{0, 2}));

    Item stranger(9);
    // The count in the warning is 2 because one of the three items has already been removed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Item not found. Unable to remove Item : .*, Count= 2"));
    QVERIFY(!list.remove(&stranger));
    // The cast selects the raw pointer overload; a bare nullptr would also fit a shared pointer.
    QVERIFY(!list.remove(static_cast<QObject *>(nullptr)));
    QVERIFY(list.remove(list.getAt(0)));
    QCOMPARE(numbers(list), QList<int>{2});
}

void TestListProxy::countFollowsRows() {
    ItemList list;
    QAbstractItemModelTester tester(&list);
    QSignalSpy count(&list, &Proxy::countChanged);
    list.add(makeItems(3));
    // The literal 0 is a row number here, as an exact int match wins over a null pointer
    // conversion.
    list.remove(0);
    list.clearData();
    // Each call signals once, however many rows it touches: three added, one removed, the rest
    // cleared.
    QCOMPARE(count.count(), 3);
    QCOMPARE(list.property("count").toInt(), 0);
    QCOMPARE(list.property("length").toInt(), 0);

    QSignalSpy updating(&list, &ListProxy::isUpdatingChanged);
    list.setUpdating(true);
    list.setUpdating(false);
    QCOMPARE(updating.count(), 2);
    QVERIFY(!list.isUpdating());
}

void TestListProxy::variantListModel() {
    VariantList list;
    QAbstractItemModelTester tester(&list);
    QSignalSpy changed(&list, &VariantList::modelChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    const QVariantList values{1, "two", 3.0};
    list.setProperty("model", values);
    list.setModel(values);
    // Setting equal values again still resets the model and signals, so both calls count, whether
    // made through the property or the setter.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(list.getModel(), values);
    QCOMPARE(list.data(list.index(1), 0), QVariant("two"));
    QVERIFY(!list.getAt(3).isValid());
    QCOMPARE(list.getCount(), 3);
}

TOLVAR_TEST_GUILESS_MAIN(TestListProxy)
#include "tst_ListProxy.moc"
