/*
 * Checks the text filter, the sort order, the first account and the default account of
 * AccountProxy against five accounts on one domain. The accounts are added once, in
 * initTestCase(), and stay for all rows of filter(). orderDefaultAndFirst() clears them at its
 * end, so a test that needs accounts has to be declared before it, as Qt Test runs the slots in
 * their declared order.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"
#include "core/account/AccountProxy.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "proxy.test";

// data() hands out a handle that the caller has to delete, hence the unique_ptr. A row without a
// handle gives an empty string, so the list stays as long as the model.
QStringList shown(const AccountProxy &proxy) {
    QStringList out;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        std::unique_ptr<AccountGui> gui(proxy.data(proxy.index(row, 0), 0).value<AccountGui *>());
        out << (gui ? gui->getCore()->getIdentityAddress() : QString());
    }
    return out;
}

} // namespace

class TestAccountProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filter_data();
    void filter();
    void orderDefaultAndFirst();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestAccountProxy::initTestCase() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    // "Max" and "max" differ only in case, "a.b" and "axb" only in the character a dot would match
    // as a pattern.
    for (const char *user : {"zoe", "Max", "max", "a.b", "axb"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // Core order: zoe, max, Max, axb, a.b.
    for (const char *user : {"zoe", "max", "Max", "axb", "a.b"})
        QVERIFY(m_fixture->addAccount(user, kDomain, "secret"));
}

void TestAccountProxy::filter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("users");
    // Ordered by character code, not by core order: M (77) comes before a (97), and the dot (46)
    // before x (120).
    const QStringList all{"Max", "a.b", "axb", "max", "zoe"};
    QTest::newRow("star") << "*" << all;
    QTest::newRow("empty") << "" << all;
    QTest::newRow("upper case") << "ZO" << QStringList{"zoe"};
    // Read as a pattern, the dot would let "axb" through as well.
    QTest::newRow("literal dot") << "a.b" << QStringList{"a.b"};
    QTest::newRow("no match") << "nobody" << QStringList{};
}

void TestAccountProxy::filter() {
    QFETCH(QString, text);
    QFETCH(QStringList, users);
    AccountProxy proxy;
    // Role 0 carries the row's object, not a display text: the tester reports that as a warning.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY(proxy.getIsInitialized());
    // The five rows have to be in before the filter is set, because the comparison at the end does
    // not wait.
    QTRY_COMPARE(proxy.rowCount(), 5);
    proxy.setFilterText(text);
    QStringList expected;
    for (const QString &user : users)
        expected << QStringLiteral("sip:%1@proxy.test").arg(user);
    QCOMPARE(shown(proxy), expected);
}

void TestAccountProxy::orderDefaultAndFirst() {
    AccountProxy proxy;
    QTRY_COMPARE(proxy.rowCount(), 5);
    // A second proxy shares the list.
    AccountProxy other;
    auto *inner = qobject_cast<QSortFilterProxyModel *>(other.sourceModel());
    QVERIFY(inner);
    QCOMPARE(inner->sourceModel(), static_cast<QAbstractItemModel *>(AccountList::getApplicationList().get()));
    // Capitals first.
    QCOMPARE(shown(proxy).first(), QStringLiteral("sip:Max@proxy.test"));
    // The filter leaves a single row and the sorted rows begin with Max, yet firstAccount() gives
    // zoe: it goes by core order and ignores both.
    proxy.setFilterText("axb");
    std::unique_ptr<AccountGui> first(proxy.firstAccount());
    QCOMPARE(first->getCore()->getIdentityAddress(), QStringLiteral("sip:zoe@proxy.test"));

    std::unique_ptr<AccountGui> current(proxy.getDefaultAccount());
    QVERIFY(current);
    QVERIFY(current->getCore());
    QSignalSpy changed(&proxy, &AccountProxy::defaultAccountChanged);
    auto max = m_fixture->core()->getAccountList();
    // Counted from 0 in core order: zoe, max, Max, then axb at 3.
    auto it = std::next(max.begin(), 3);
    m_fixture->core()->setDefaultAccount(*it);
    QTRY_VERIFY(changed.count() >= 1);
    std::unique_ptr<AccountGui> next(proxy.getDefaultAccount());
    QTRY_COMPARE((std::unique_ptr<AccountGui>(proxy.getDefaultAccount())->getCore()->getIdentityAddress()),
                 QStringLiteral("sip:axb@proxy.test"));

    // Without default: a handle whose core is null.
    m_fixture->clearAccounts();
    QTRY_COMPARE(proxy.rowCount(), 0);
    QTRY_VERIFY(!std::unique_ptr<AccountGui>(proxy.getDefaultAccount())->getCore());
    QVERIFY(std::unique_ptr<AccountGui>(proxy.getDefaultAccount()));
    // With no accounts this pointer itself is null, while getDefaultAccount() still gives a
    // handle, so callers check different things.
    QVERIFY(!proxy.firstAccount());
    QVERIFY(!proxy.getHaveAccount());
}

TOLVAR_TEST_MAIN(TestAccountProxy)
#include "tst_AccountProxy.moc"
