/*
 * Checks how ToolModel turns typed text into an address, and how it creates its "ldap_friends" and
 * "app_friends" lists and tests membership in them. Both tests share one core, whose default
 * account on example.org supplies the domain for incomplete addresses.
 */
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>

class TestToolModelFriends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void interpretUrl_data();
    void interpretUrl();
    void friendLists();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestToolModelFriends::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    QVERIFY(m_fixture->addAccount("me", "example.org", "", false));
    // The interpretUrl() rows rely on the domain of this account, so a missing default is caught
    // here, before it can fail several rows at once.
    QVERIFY(m_fixture->core()->getDefaultAccount());
}

void TestToolModelFriends::interpretUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty text") << ""
                                << "";
    QTest::newRow("bare name takes the default domain") << "bob"
                                                        << "sip:bob@example.org";
    // The host x is neither a real domain nor the default one, yet the address counts as complete
    // and keeps it.
    QTest::newRow("full address unchanged") << "sip:bob@x"
                                            << "sip:bob@x";
    QTest::newRow("a space makes no address") << "bo b"
                                              << "";
    // By SIP syntax alone echo would be the host here; the expected result takes it as the user
    // name and adds the domain.
    QTest::newRow("scheme before a bare name takes the default domain") << "sip:echo"
                                                                        << "sip:echo@example.org";
}

void TestToolModelFriends::interpretUrl() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto address = ToolModel::interpretUrl(text);
    // A null address becomes an empty string, which compares equal to the "" of the expected
    // column, so one comparison covers both successful and refused texts.
    QCOMPARE(address ? QString::fromStdString(address->asStringUriOnly()) : QString(), expected);
}

void TestToolModelFriends::friendLists() {
    auto core = m_fixture->core();
    // The list must not exist yet, which shows that the call below creates it. A second call has
    // to return the same object and not another list of that name.
    QVERIFY(!core->getFriendListByName("ldap_friends"));
    auto ldap = ToolModel::getLdapFriendList();
    QVERIFY(ldap);
    QCOMPARE(ldap->getType(), vorlane::FriendList::Type::ApplicationCache);
    QCOMPARE(ToolModel::getLdapFriendList(), ldap);
    auto app = ToolModel::getAppFriendList();
    QCOMPARE(app->getDisplayName(), std::string("app_friends"));
    QCOMPARE(app->getType(), vorlane::FriendList::Type::Default);
    QCOMPARE(ToolModel::getAppFriendList(), app);

    auto contact = core->createFriend();
    contact->setAddress(vorlane::Address::parse("sip:bob@x"));
    // Asked before and after adding, so that the later positive answer can only come from the
    // membership.
    QVERIFY(!ToolModel::friendIsInFriendList(app, contact));
    QCOMPARE(app->addFriend(contact), vorlane::FriendList::Status::OK);
    QVERIFY(ToolModel::friendIsInFriendList(app, contact));
    // A null list is accepted input and simply contains nobody.
    QVERIFY(!ToolModel::friendIsInFriendList(nullptr, contact));
    // Identity, not equal addresses.
    auto twin = core->createFriend();
    // The twin has the same address as the member but was never added itself, so the answer has to
    // stay negative.
    twin->setAddress(vorlane::Address::parse("sip:bob@x"));
    QVERIFY(!ToolModel::friendIsInFriendList(app, twin));
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelFriends)
#include "tst_ToolModelFriends.moc"
