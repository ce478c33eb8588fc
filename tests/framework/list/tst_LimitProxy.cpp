/*
 * Checks a proxy that caps how many rows of a list are shown, together with the sorting and
 * filtering proxy beneath it. The chain runs from ItemList, which holds the items, through a
 * nested SortFilterList, which filters and orders them, to ItemProxy, which applies the limit to
 * what is left. Filter settings enter at the outer proxy and travel down, while insertions,
 * removals and resets start in the list and travel up. init() builds the chain with a model tester
 * at each of the three levels, and cleanup() takes it apart.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "framework/list/LimitProxy.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/list/SortFilterProxy.hpp"
#include "support/TestRunner.hpp"

namespace {
// The name is built from the number, so a filter text selects by digits: among 0 to 11, "1"
// matches item1, item10 and item11.
class Item : public QObject {
    Q_OBJECT
public:
    explicit Item(int number)
        : m_number(number)
        , m_name(QStringLiteral("item%1").arg(number)) {}
    int m_number;
    QString m_name;
};

// With deleteLater as the deleter, an item that loses its last reference is destroyed from the
// event loop and not in the middle of a model change.
QSharedPointer<Item> makeItem(int number) {
    return QSharedPointer<Item>(new Item(number), &QObject::deleteLater);
}

// The XList of the fixture: role 0 answers the item.
class ItemList : public ListProxy {
    Q_OBJECT
public:
    explicit ItemList(QObject *parent = nullptr)
        : ListProxy(parent) {}
    // Wraps the pointer again as Item *, the type for which initTestCase() registers a text
    // converter. An invalid value is passed on as it is; converting it would give a valid variant
    // holding a null pointer.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        const QVariant object = ListProxy::data(index, role);
        return object.isValid() ? QVariant::fromValue(qobject_cast<Item *>(object.value<QObject *>())) : object;
    }
    // Collects the items and adds them in one call. sortFilterProxyBasics() depends on this when
    // it expects one countChanged for three items.
    void fill(const QList<int> &numbers) {
        QList<QSharedPointer<Item>> items;
        for (int number : numbers)
            items << makeItem(number);
        add(items);
    }
};

QList<int> range(int count) {
    QList<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers << i;
    return numbers;
}

// The XProxy of the fixture: its nested list filters by name (filter text) and, with filter type 1,
// keeps even numbers only; rows are ordered by number.
class ItemProxy : public LimitProxy {
    Q_OBJECT
public:
    // The casts of the source model are unchecked, so this class can only work on an ItemList.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
            : SortFilterProxy(list, order) {}

    protected:
        // Text and type must both accept a row. Testing the remainder against 0 also drops
        // negative odd numbers, since -1 % 2 is -1 in C++. An empty text is contained in every
        // name.
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override {
            auto item = static_cast<ItemList *>(sourceModel())->getAt<Item>(sourceRow);
            if (!item || (m_filterType == 1 && item->m_number % 2 != 0))
                return false;
            return item->m_name.contains(m_filterText);
        }
        // Compares numbers and not the names, by which item10 would come before item2.
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override {
            auto list = static_cast<ItemList *>(sourceModel());
            return list->getAt<Item>(left.row())->m_number < list->getAt<Item>(right.row())->m_number;
        }
    };

    // The given model does not become the direct source: it is wrapped in a new SortFilterList,
    // and that is what sourceModel() returns afterwards.
    void setSourceModel(QAbstractItemModel *model) override {
        setSortFilterList(new SortFilterList(model, Qt::AscendingOrder));
    }
    // The cast holds once setSourceModel() has run. A later call puts another nested list in
    // place, so the result must be fetched again.
    [[nodiscard]] SortFilterProxy *nested() const { return static_cast<SortFilterProxy *>(sourceModel()); }
};

// Returns the numbers in display order, so one comparison covers filter, order and limit together.
QList<int> shown(const LimitProxy &proxy) {
    QList<int> numbers;
    for (const QVariant &value : proxy.getAll())
        numbers << value.value<Item *>()->m_number;
    return numbers;
}
} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test function and each
// row of a data table, so no list or limit carries over.
class TestLimitProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void limitsAndDisplayMore_data();
    void limitsAndDisplayMore();
    void setterRules();
    void insertionAtTheLimitGrowsIt();
    void haveMoreFollowsRowsBeyondTheLimit();
    void listResetIsOneReset();
    void listChangesMoveOnlyTheirRows();
    void filterTextAndTypeReachTheNestedList();
    void filterChangeKeepsTheLimit();
    void newNestedListKeepsFilter();
    void sortFilterProxyBasics();

private:
    ItemList *m_list = nullptr;
    ItemProxy *m_proxy = nullptr;
    QAbstractItemModelTester *m_listTester = nullptr;
    QAbstractItemModelTester *m_proxyTester = nullptr;
    QAbstractItemModelTester *m_nestedTester = nullptr;
};

void TestLimitProxy::initTestCase() {
    // Role 0 carries the item for QML; the model tester wants a display text there.
    QMetaType::registerConverter<Item *, QString>([](Item *item) { return item ? item->m_name : QString(); });
}

void TestLimitProxy::init() {
    m_list = new ItemList();
    m_proxy = new ItemProxy();
    m_listTester = new QAbstractItemModelTester(m_list);
    m_proxy->setSourceModel(m_list);
    m_proxyTester = new QAbstractItemModelTester(m_proxy);
    // The nested list exists only after setSourceModel(), so its tester comes after that call.
    m_nestedTester = new QAbstractItemModelTester(m_proxy->nested());
}

void TestLimitProxy::cleanup() {
    // The testers have no parent and are deleted by hand, ahead of the models they watch. This one
    // may be null after newNestedListKeepsFilter(), which delete accepts.
    delete m_nestedTester;
    delete m_proxyTester;
    delete m_listTester;
    delete m_proxy;
    delete m_list; // also deletes the nested lists
}

void TestLimitProxy::limitsAndDisplayMore_data() {
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("filterText");
    QTest::addColumn<int>("shownCount");
    QTest::addColumn<bool>("haveMore");
    QTest::addColumn<int>("maximumAfterMore");
    QTest::addColumn<int>("shownAfterMore");

    QTest::newRow("unlimited shows every row and stays unlimited") << 12 << -1 << 5 << "" << 12 << false << -1 << 12;
    // A full step would lead to 15, but the limit stops at the 12 rows there are.
    QTest::newRow("limit 10 over 12 grows to the end") << 12 << 10 << 5 << "" << 10 << true << 12 << 12;
    QTest::newRow("one step at a time") << 20 << 5 << 5 << "" << 5 << true << 10 << 10;
    // Three names contain "1". They fit under the limit of 10, so displayMore() leaves it at 10.
    QTest::newRow("filter leaves fewer rows than the limit") << 12 << 10 << 5 << "1" << 3 << false << 10 << 3;
    QTest::newRow("empty list") << 0 << 5 << 5 << "" << 0 << false << 5 << 0;
}

void TestLimitProxy::limitsAndDisplayMore() {
    QFETCH(int, itemCount);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(QString, filterText);
    QFETCH(int, shownCount);
    QFETCH(bool, haveMore);
    QFETCH(int, maximumAfterMore);
    QFETCH(int, shownAfterMore);

    m_list->fill(range(itemCount));
    m_proxy->setMaxDisplayItems(maximum);
    m_proxy->setDisplayItemsStep(step);
    m_proxy->setFilterText(filterText);
    QCOMPARE(m_proxy->getCount(), shownCount);
    QCOMPARE(m_proxy->property("haveMore").toBool(), haveMore);

    m_proxy->displayMore();
    QCOMPARE(m_proxy->getMaxDisplayItems(), maximumAfterMore);
    QCOMPARE(m_proxy->getCount(), shownAfterMore);
    // The comparison uses the nested list, because rows removed by the filter do not count as more
    // to show.
    QCOMPARE(m_proxy->getHaveMore(), shownAfterMore < m_proxy->nested()->rowCount());

    // Once everything shows, asking for more changes nothing.
    QSignalSpy maximumChanged(m_proxy, &LimitProxy::maxDisplayItemsChanged);
    while (m_proxy->getHaveMore())
        m_proxy->displayMore();
    // The loop may have raised the maximum. Clearing the spy leaves the next call as the only one
    // measured.
    maximumChanged.clear();
    m_proxy->displayMore();
    QCOMPARE(maximumChanged.count(), 0);
    QCOMPARE(m_proxy->getCount(), m_proxy->nested()->rowCount());
}

void TestLimitProxy::setterRules() {
    m_list->fill(range(30));
    QSignalSpy initialChanged(m_proxy, &LimitProxy::initialDisplayItemsChanged);
    m_proxy->setInitialDisplayItems(20);
    QCOMPARE(m_proxy->getMaxDisplayItems(), 20);
    QCOMPARE(m_proxy->getCount(), 20);
    // The initial value accepts -1 and signals it, but the limit in force stays at 20.
    m_proxy->setInitialDisplayItems(-1);
    QCOMPARE(m_proxy->getMaxDisplayItems(), 20);
    QCOMPARE(initialChanged.count(), 2);

    m_proxy->setInitialDisplayItems(10);
    // A maximum below the initial value pulls that down as well, here from 10 to 3.
    m_proxy->setMaxDisplayItems(3);
    QCOMPARE(m_proxy->getInitialDisplayItems(), 3);
    QCOMPARE(m_proxy->getCount(), 3);

    QSignalSpy stepChanged(m_proxy, &LimitProxy::displayItemsStepChanged);
    // Zero and negative steps are refused, and 5 is the step already in force, so none of the
    // three calls sends a signal.
    m_proxy->setDisplayItemsStep(0);
    m_proxy->setDisplayItemsStep(-4);
    m_proxy->setDisplayItemsStep(5);
    QCOMPARE(m_proxy->getDisplayItemsStep(), 5);
    QCOMPARE(stepChanged.count(), 0);
    m_proxy->setDisplayItemsStep(7);
    QCOMPARE(stepChanged.count(), 1);

    // A new maximum that shows the same rows does not filter again.
    m_proxy->setMaxDisplayItems(40);
    // The spy starts after the limit went from 3 to 40, so only the step from 40 to 50 is
    // observed; both exceed the 30 rows.
    QSignalSpy layout(m_proxy, &QAbstractItemModel::rowsRemoved);
    m_proxy->setMaxDisplayItems(50);
    QCOMPARE(layout.count(), 0);
    QCOMPARE(m_proxy->getCount(), 30);
}

void TestLimitProxy::insertionAtTheLimitGrowsIt() {
    m_list->fill(range(10));
    m_proxy->setMaxDisplayItems(10);
    QCOMPARE(m_proxy->getCount(), 10);
    // Item -1 sorts first and lands inside a full window. With the limit still at 10 it would push
    // item 9 out of sight, so the limit grows to 11.
    m_list->prepend(QSharedPointer<QObject>(makeItem(-1)));
    QCOMPARE(m_proxy->getMaxDisplayItems(), 11);
    QCOMPARE(m_proxy->getCount(), 11);
    QCOMPARE(shown(*m_proxy).first(), -1);

    // Below the limit nothing moves.
    m_proxy->setMaxDisplayItems(20);
    m_list->add(QSharedPointer<QObject>(makeItem(50)));
    QCOMPARE(m_proxy->getMaxDisplayItems(), 20);
    QCOMPARE(m_proxy->getCount(), 12);
}

void TestLimitProxy::haveMoreFollowsRowsBeyondTheLimit() {
    m_list->fill(range(12));
    m_proxy->setMaxDisplayItems(10);
    QVERIFY(m_proxy->getHaveMore());
    QSignalSpy haveMoreChanged(m_proxy, &LimitProxy::haveMoreChanged);
    QSignalSpy countChanged(m_proxy, &LimitProxy::countChanged);
    // The two hidden rows go: the shown rows stay the same, but there is no more to show.
    QVERIFY(m_list->removeRows(10, 2));
    QCOMPARE(countChanged.count(), 0);
    QVERIFY(!m_proxy->getHaveMore());
    QVERIFY(haveMoreChanged.count() > 0);
}

void TestLimitProxy::listResetIsOneReset() {
    m_list->fill(range(12));
    m_proxy->setMaxDisplayItems(5);
    QSignalSpy reset(m_proxy, &QAbstractItemModel::modelReset);
    QSignalSpy layoutChanged(m_proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy haveMoreChanged(m_proxy, &LimitProxy::haveMoreChanged);
    // A view rebuilds its rows on each of these: a reset of the list is one reset here, and nothing after it.
    QList<QSharedPointer<Item>> items;
    for (int number : {9, 3, 7, 1, 8, 2, 6, 4})
        items << makeItem(number);
    m_list->resetData(items);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(layoutChanged.count(), 0);
    // In order the eight numbers begin 1, 2, 3, 4, 6, and the limit of 5 hides 7, 8 and 9. The
    // parentheses keep the commas from splitting the macro arguments.
    QCOMPARE(shown(*m_proxy), (QList<int>{1, 2, 3, 4, 6}));
    QVERIFY(m_proxy->getHaveMore());
    // haveMore is true before and after the reset, and the signal is expected all the same.
    QVERIFY(haveMoreChanged.count() > 0);
}

void TestLimitProxy::listChangesMoveOnlyTheirRows() {
    m_list->fill(range(12));
    m_proxy->setMaxDisplayItems(10);
    // A view rebuilds every row on a layout change or a reset: a removal or a reset of the list makes none.
    QSignalSpy layoutChanged(m_proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(m_proxy, &QAbstractItemModel::modelReset);
    // Takes out item 3. Item 10 moves up into the tenth place and item 11 stays hidden, so there
    // is still more to show.
    QVERIFY(m_list->removeRows(3, 1));
    QCOMPARE(shown(*m_proxy), QList<int>({0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    QVERIFY(m_proxy->getHaveMore());
    QCOMPARE(layoutChanged.count(), 0);
    QCOMPARE(resets.count(), 0);

    QList<QSharedPointer<QObject>> items;
    for (int number : range(15))
        items << makeItem(number);
    m_list->resetData(items);
    QCOMPARE(shown(*m_proxy), range(10));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(layoutChanged.count(), 0);
}

void TestLimitProxy::filterTextAndTypeReachTheNestedList() {
    m_list->fill(range(12));
    SortFilterProxy *nested = m_proxy->nested();
    QSignalSpy nestedText(nested, &SortFilterProxy::filterTextChanged);
    QSignalSpy proxyText(m_proxy, &LimitProxy::filterTextChanged);
    QSignalSpy proxyType(m_proxy, &LimitProxy::filterTypeChanged);

    // Sets the text by property name, as QML does. Setting the same text again further down must
    // be silent on both levels.
    m_proxy->setProperty("filterText", QString("1"));
    QCOMPARE(nested->getFilterText(), QString("1"));
    QCOMPARE(nestedText.count(), 1);
    QCOMPARE(proxyText.count(), 1);
    QCOMPARE(shown(*m_proxy), (QList<int>{1, 10, 11}));

    m_proxy->setFilterText("1");
    QCOMPARE(nestedText.count(), 1);
    QCOMPARE(proxyText.count(), 1);

    // The type narrows what the text has left: of 1, 10 and 11 only 10 is even. That leaves row 0
    // alone, so getAt(1) is past the end.
    m_proxy->setFilterType(1);
    QCOMPARE(proxyType.count(), 1);
    QCOMPARE(proxyType.at(0).at(0).toInt(), 1);
    QCOMPARE(m_proxy->getFilterType(), 1);
    QCOMPARE(shown(*m_proxy), QList<int>{10});
    QCOMPARE(m_proxy->getAt(0).value<Item *>()->m_number, 10);
    QVERIFY(!m_proxy->getAt(1).isValid());
}

void TestLimitProxy::filterChangeKeepsTheLimit() {
    m_list->fill(range(12));
    m_proxy->setMaxDisplayItems(10);
    // Narrowing: rows that move up below the limit show.
    m_proxy->setFilterText("1");
    QCOMPARE(shown(*m_proxy), (QList<int>{1, 10, 11}));
    QVERIFY(!m_proxy->getHaveMore());
    // Widening: rows that move down past the limit hide.
    m_proxy->setFilterText("");
    QCOMPARE(m_proxy->getCount(), 10);
    QCOMPARE(shown(*m_proxy), range(10));
    QVERIFY(m_proxy->getHaveMore());
}

void TestLimitProxy::newNestedListKeepsFilter() {
    m_list->fill(range(12));
    m_proxy->setFilterType(1);
    m_proxy->setFilterText("1");
    // The watched nested list is about to be replaced, so its tester goes first. The null pointer
    // keeps cleanup() from deleting it twice.
    delete m_nestedTester;
    m_nestedTester = nullptr;

    ItemList other;
    QAbstractItemModelTester otherTester(&other);
    other.fill({12, 13, 21, 4});
    m_proxy->setSourceModel(&other);
    QCOMPARE(m_proxy->nested()->getFilterType(), 1);
    QCOMPARE(m_proxy->getFilterText(), QString("1"));
    // Type and text carried over to the new nested list: 13 and 21 are odd, and item4 has no 1 in
    // its name.
    QCOMPARE(shown(*m_proxy), QList<int>{12});
    // The list was filled before the nested list came: it is still ordered.
    m_proxy->setFilterType(0);
    m_proxy->setFilterText("");
    QCOMPARE(shown(*m_proxy), (QList<int>{4, 12, 13, 21}));
    // Leave the fixture's list in place before `other` goes.
    m_proxy->setSourceModel(m_list);
}

void TestLimitProxy::sortFilterProxyBasics() {
    SortFilterProxy unsourced;
    QVERIFY(!unsourced.getAt(0).isValid());

    ItemList list;
    // The list becomes the parent and deletes the proxy. The tester and the spy are declared after
    // the list, so they are gone by then.
    auto *proxy = new SortFilterProxy(&list);
    QAbstractItemModelTester tester(proxy);
    QCOMPARE(proxy->parent(), &list);
    QSignalSpy count(proxy, &SortFilterProxy::countChanged);
    list.fill({3, 1, 2});
    QCOMPARE(count.count(), 1);
    QCOMPARE(proxy->getCount(), 3);
    // Without a sort order the rows keep the order of the source, so 3 comes first.
    QCOMPARE(proxy->getAt(0).value<Item *>()->m_number, 3);

    // The removal reaches the source list: 3 and 1 leave it and 2 remains.
    QVERIFY(proxy->remove(0, 2));
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.getAt<Item>(0)->m_number, 2);

    // A reset of the list changes the count that QML reads.
    count.clear();
    list.resetData(QList<QSharedPointer<Item>>{makeItem(5), makeItem(6)});
    QCOMPARE(count.count(), 1);
    QCOMPARE(proxy->property("count").toInt(), 2);

    QPointer<ItemList> owned(new ItemList());
    SortFilterProxy holder;
    holder.setSourceModel(owned);
    holder.deleteSourceModel();
    QVERIFY(!holder.sourceModel());
    // The source is detached at once, but its deletion may wait for the event loop, which
    // QTRY_VERIFY keeps running until the guarded pointer turns null.
    QTRY_VERIFY(owned.isNull());
}

TOLVAR_TEST_GUILESS_MAIN(TestLimitProxy)
#include "tst_LimitProxy.moc"
