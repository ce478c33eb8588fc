/*
 * Tests AccountList, the row model of the accounts, by adding and removing accounts in a running
 * core and waiting for the rows to follow. The users are set up once, but each slot adds its own
 * accounts and clears them at the end, so it starts from an empty core. The list fills and reloads
 * through the event loop, which is why row counts are awaited before the rows are read.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "list.test";

// Keeps the order of the rows, so a comparison checks the order as well as the content.
QStringList identities(const AccountList &list) {
    QStringList out;
    for (const auto &core : list.getSharedList<AccountCore>())
        out << core->getIdentityAddress();
    return out;
}

} // namespace

class TestAccountList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void followsTheCore();
    void explicitPresenceSurvivesReload();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestAccountList::initTestCase() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"anna", "bert", "cleo"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestAccountList::followsTheCore() {
    auto anna = m_fixture->addAccount("anna", kDomain, "secret");
    auto bert = m_fixture->addAccount("bert", kDomain, "secret");
    // Makes the second account the default, so a list that simply took its first row would be
    // noticed.
    m_fixture->core()->setDefaultAccount(bert);

    auto list = AccountList::create();
    // Role 0 carries the row's object, not a display text: the tester reports that as a warning.
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY(list->getInitialized());
    // Created after the first load, so it counts only later changes. None are expected, although
    // the list is updated again below.
    QSignalSpy initialized(list.get(), &AccountList::initializedChanged);
    QCOMPARE(identities(*list), QStringList({"sip:anna@list.test", "sip:bert@list.test"}));
    QVERIFY(list->getHaveAccount());
    QCOMPARE(list->getDefaultAccountCore()->getIdentityAddress(), QStringLiteral("sip:bert@list.test"));
    // Two reads, two handles around one account object.
    std::unique_ptr<AccountGui> first(list->getDefaultAccount());
    std::unique_ptr<AccountGui> second(list->getDefaultAccount());
    QVERIFY(first.get() != second.get());
    QCOMPARE(first->getCore(), second->getCore());
    // Another role and a row past the end both give an invalid variant.
    QVERIFY(!list->data(list->index(0), 1).isValid());
    QVERIFY(!list->data(list->index(list->rowCount()), 0).isValid());
    // Reading role 0 hands out a new handle that belongs to the caller, hence the delete below.
    auto gui = list->data(list->index(0), 0).value<AccountGui *>();
    QVERIFY(gui);
    QCOMPARE(gui->getCore()->getIdentityAddress(), QStringLiteral("sip:anna@list.test"));
    delete gui;

    QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
    auto cleo = m_fixture->addAccount("cleo", kDomain, "secret");
    QTRY_COMPARE(list->rowCount(), 3);
    QCOMPARE(identities(*list).last(), QStringLiteral("sip:cleo@list.test"));
    // Already initialised: no change.
    QCOMPARE(initialized.count(), 0);

    // The default account leaves: the core's next default, or none.
    m_fixture->core()->removeAccount(bert);
    QTRY_COMPARE(list->rowCount(), 2);
    QCOMPARE(identities(*list), QStringList({"sip:anna@list.test", "sip:cleo@list.test"}));
    auto coreDefault = m_fixture->core()->getDefaultAccount();
    // Which account becomes the default next is left to the core, so the list is compared with the
    // core's answer. The pointer is tested first because the list may have no default while it
    // catches up.
    if (coreDefault)
        QTRY_VERIFY(list->getDefaultAccountCore() &&
                    list->getDefaultAccountCore()->getIdentityAddress() ==
                        QString::fromStdString(coreDefault->getParams()->getIdentityAddress()->asStringUriOnly()));
    else
        QTRY_VERIFY(!list->getDefaultAccountCore());

    m_fixture->clearAccounts();
    QTRY_COMPARE(list->rowCount(), 0);
    QTRY_VERIFY(!list->getHaveAccount());
    // Nothing to reset on an empty list.
    list->resetMissedCalls();
    list->resetUnreadMessages();
}

// A reload replaces the account objects, and a presence chosen by hand must reach the new ones.
void TestAccountList::explicitPresenceSurvivesReload() {
    auto anna = m_fixture->addAccount("anna", kDomain, "secret");
    auto list = AccountList::create();
    QTRY_COMPARE(list->rowCount(), 1);
    auto core = list->getSharedList<AccountCore>().first();
    core->lSetPresence(VorlaneEnums::Presence::Busy, true, false);
    QTRY_COMPARE(core->getExplicitPresence(), VorlaneEnums::Presence::Busy);

    emit list->lUpdate(false);
    // Compares addresses to see that the reload has happened. The old object is still held by
    // core, so its address cannot be reused for the new one.
    QTRY_VERIFY(list->getSharedList<AccountCore>().first() != core);
    auto reloaded = list->getSharedList<AccountCore>().first();
    // Waits again, since the new object may receive its presence only after it appears in the
    // list.
    QTRY_COMPARE(reloaded->getPresence(), VorlaneEnums::Presence::Busy);
    QCOMPARE(reloaded->getExplicitPresence(), VorlaneEnums::Presence::Busy);
    m_fixture->clearAccounts();
}

TOLVAR_TEST_MAIN(TestAccountList)
#include "tst_AccountList.moc"
