#include <QAbstractItemModelTester>
#include <QTest>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/ListProxy.hpp"
#include "support/TestRunner.hpp"

namespace {
class Entry : public QObject {
    Q_OBJECT
public:
    Entry(QString name, QString address)
        : m_name(std::move(name))
        , m_address(std::move(address)) {}
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString address() const { return m_address; }

private:
    QString m_name, m_address;
};

class OtherItem : public QObject {
    Q_OBJECT
};

// Role 0 answers the entry's name, "-" for an item of another class: the proxy reads the items themselves. The reads
// are counted: the application's lists answer each with a new handle.
class EntryList : public ListProxy {
    Q_OBJECT
public:
    mutable int reads = 0;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        if (!isValidRow(index) || role != 0)
            return QVariant();
        ++reads;
        const auto item = getAt<Entry>(index.row());
        return item ? item->name() : QStringLiteral("-");
    }
};

// Filtered by name or address, ordered by name.
class EntryProxy : public ItemSortFilterProxy<Entry> {
public:
    using ItemSortFilterProxy::ItemSortFilterProxy;

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override {
        return itemContainsFilterText(sourceRow, &Entry::name, &Entry::address);
    }
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override {
        return itemLessThan(left, right, &Entry::name);
    }
};

QSharedPointer<QObject> entry(const char *name, const char *address) {
    return QSharedPointer<QObject>(new Entry(QString::fromUtf8(name), QString::fromUtf8(address)),
                                   &QObject::deleteLater);
}

// The rows as the proxy shows them.
QStringList shown(const QSortFilterProxyModel &proxy) {
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, 0).data().toString();
    return names;
}

QList<QSharedPointer<QObject>> entries() {
    return {entry("Zoë", "sip:zoe@example.org"), entry("carol", "sip:c.a+1@example.org"),
            entry("Dave", "sip:dave@example.org")};
}
} // namespace

class TestItemSortFilterProxy : public QObject {
    Q_OBJECT
private slots:
    void keepsEveryRowInListOrder();
    void ordersByItem();
    void filterText_data();
    void filterText();
    void orderingReadsNoRowData();
};

void TestItemSortFilterProxy::orderingReadsNoRowData() {
    // A proxy made over a full list sorts once in its base before its own order exists: that sort, and its own
    // afterwards, compare items, never the rows' data.
    EntryList list;
    for (int i = 0; i < 200; ++i)
        list.add(entry(qPrintable(QStringLiteral("entry %1").arg(i % 37)), "sip:a@b"));
    list.reads = 0;
    EntryProxy proxy(&list, Qt::DescendingOrder);
    proxy.invalidate();
    QCOMPARE(proxy.rowCount(), 200);
    QCOMPARE(list.reads, 0);
    ItemSortFilterProxy<Entry> inListOrder(&list, Qt::AscendingOrder);
    QCOMPARE(inListOrder.rowCount(), 200);
    QCOMPARE(list.reads, 0);
}

void TestItemSortFilterProxy::keepsEveryRowInListOrder() {
    EntryList list;
    ItemSortFilterProxy<Entry> proxy(&list, Qt::DescendingOrder);
    QAbstractItemModelTester tester(&proxy);
    list.add(entries());
    list.add(QSharedPointer<QObject>(new OtherItem, &QObject::deleteLater));
    QCOMPARE(shown(proxy), QStringList({"-", "Dave", "carol", "Zoë"}));
}

void TestItemSortFilterProxy::ordersByItem() {
    EntryList list;
    EntryProxy proxy(&list);
    QAbstractItemModelTester tester(&proxy);
    list.add(entries());
    proxy.sort(0, Qt::AscendingOrder);
    // Code order: capitals first.
    QCOMPARE(shown(proxy), QStringList({"Dave", "Zoë", "carol"}));
    proxy.sort(0, Qt::DescendingOrder);
    QCOMPARE(shown(proxy), QStringList({"carol", "Zoë", "Dave"}));
}

void TestItemSortFilterProxy::filterText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // In the list's order; an item of another class passes only without text.
    QTest::newRow("no text keeps every row") << QString() << QStringList({"Zoë", "carol", "Dave", "-"});
    QTest::newRow("a star keeps every row") << QStringLiteral("*") << QStringList({"Zoë", "carol", "Dave", "-"});
    QTest::newRow("name ignoring case") << QStringLiteral("DAV") << QStringList({"Dave"});
    QTest::newRow("name ignoring case beyond ASCII") << QStringLiteral("ZOË") << QStringList({"Zoë"});
    QTest::newRow("second text: the address") << QStringLiteral("zoe@") << QStringList({"Zoë"});
    QTest::newRow("pattern signs match as written") << QStringLiteral("c.a+1") << QStringList({"carol"});
    QTest::newRow("a pattern sign is no wildcard") << QStringLiteral("d.v") << QStringList();
    QTest::newRow("every entry, not the other item")
        << QStringLiteral("example") << QStringList({"Zoë", "carol", "Dave"});
}

void TestItemSortFilterProxy::filterText() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    EntryList list;
    EntryProxy proxy(&list);
    QAbstractItemModelTester tester(&proxy);
    list.add(entries());
    list.add(QSharedPointer<QObject>(new OtherItem, &QObject::deleteLater));
    // A first text compiled and replaced: the second one decides.
    proxy.setFilterText(QStringLiteral("carol"));
    QCOMPARE(shown(proxy), QStringList({"carol"}));
    proxy.setFilterText(text);
    QCOMPARE(shown(proxy), names);
}

TOLVAR_TEST_GUILESS_MAIN(TestItemSortFilterProxy)
#include "tst_ItemSortFilterProxy.moc"
