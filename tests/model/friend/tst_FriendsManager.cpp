// The contact lookup cache: its maps, its other addresses and the core model's friend signals.
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>

namespace {

// Both the contact and its address come from the library, and the contact goes into no friend list
// here. The name is the same for each contact, so tests tell two contacts apart by pointer.
std::shared_ptr<vorlane::Friend> newFriend(const std::string &address) {
    auto contact = CoreModel::getInstance()->getCore()->createFriend();
    contact->setName("Ann");
    contact->setAddress(vorlane::Address::parse(address));
    return contact;
}

} // namespace

class TestFriendsManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void firstFriendKept();
    void signalsUpdateTheCache_data();
    void signalsUpdateTheCache();
    void otherAddressesAreExact();
    void clearMaps();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestFriendsManager::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // Two calls must give the same object, because each test fetches the cache anew and expects to
    // find the state that init() cleared.
    QCOMPARE(FriendsManager::getInstance(), FriendsManager::getInstance());
}

// Runs before each test function and before each data row. The cache is shared by the whole
// process, so an entry left by one row would still occupy its address in the next.
void TestFriendsManager::init() {
    FriendsManager::getInstance()->clearMaps();
}

// An address keeps the contact that was stored first. The known map gets first and then second, so
// first stays; the unknown map gets them in reverse, so second stays. This shows that the order of
// the calls decides, and that the two maps don't affect each other.
void TestFriendsManager::firstFriendKept() {
    auto cache = FriendsManager::getInstance();
    auto first = newFriend("sip:ann@cache.test");
    auto second = newFriend("sip:ann@cache.test");
    cache->appendKnownFriend(first->getAddress(), first);
    cache->appendKnownFriend(second->getAddress(), second);
    QCOMPARE(cache->getKnownFriendAtUri(QStringLiteral("sip:ann@cache.test")), first);
    cache->appendUnknownFriend(second->getAddress(), second);
    cache->appendUnknownFriend(first->getAddress(), first);
    QCOMPARE(cache->getUnknownFriendAtUri(QStringLiteral("sip:ann@cache.test")), second);
    // Keys match by exact letter case, and a lookup that finds nothing gives a null pointer.
    QVERIFY(!cache->getKnownFriendAtUri(QStringLiteral("sip:ANN@cache.test")));
    cache->removeUnknownFriend(QStringLiteral("sip:ann@cache.test"));
    QVERIFY(!cache->isInUnknownFriends(QStringLiteral("sip:ann@cache.test")));
}

// The unknown map and the other addresses lose the entry whichever signal comes, so the known map
// alone needs a column.
void TestFriendsManager::signalsUpdateTheCache_data() {
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("knownKept");
    QTest::newRow("created: known map kept") << "created" << true;
    QTest::newRow("updated: both maps dropped") << "updated" << false;
    QTest::newRow("removed: both maps dropped") << "removed" << false;
}

void TestFriendsManager::signalsUpdateTheCache() {
    QFETCH(QString, signal);
    QFETCH(bool, knownKept);
    auto cache = FriendsManager::getInstance();
    auto contact = newFriend("sip:ben@cache.test");
    const QString uri = QStringLiteral("sip:ben@cache.test");
    cache->appendKnownFriend(contact->getAddress(), contact);
    cache->appendUnknownFriend(contact->getAddress(), contact);
    cache->appendOtherAddress(uri);
    // Stored twice on purpose: the last check would fail if the signal dropped a single copy.
    cache->appendOtherAddress(uri);
    auto coreModel = CoreModel::getInstance();
    // The signals are emitted by hand, with no change to the core's friend lists. The checks
    // follow without an event loop in between, so the cache must have handled the signal by the
    // time emit returns.
    if (signal == QLatin1String("created"))
        emit coreModel->friendCreated(contact);
    else if (signal == QLatin1String("updated"))
        emit coreModel->friendUpdated(contact);
    else
        emit coreModel->friendRemoved(contact);
    QCOMPARE(cache->isInKnownFriends(uri), knownKept);
    QVERIFY(!cache->isInUnknownFriends(uri));
    QVERIFY(!cache->isInOtherAddresses(uri));
}

void TestFriendsManager::otherAddressesAreExact() {
    auto cache = FriendsManager::getInstance();
    cache->appendOtherAddress(QStringLiteral("sip:cy@cache.test"));
    cache->appendOtherAddress(QStringLiteral("sip:cy@cache.test"));
    cache->appendOtherAddress(QStringLiteral("sip:CY@cache.test"));
    QVERIFY(cache->isInOtherAddresses(QStringLiteral("sip:CY@cache.test")));
    // One removal must undo both additions of the lower-case address, while the upper-case one, a
    // different entry, stays.
    cache->removeOtherAddress(QStringLiteral("sip:cy@cache.test"));
    QVERIFY(!cache->isInOtherAddresses(QStringLiteral("sip:cy@cache.test")));
    QVERIFY(cache->isInOtherAddresses(QStringLiteral("sip:CY@cache.test")));
}

void TestFriendsManager::clearMaps() {
    auto cache = FriendsManager::getInstance();
    auto contact = newFriend("sip:dee@cache.test");
    cache->appendKnownFriend(contact->getAddress(), contact);
    cache->appendUnknownFriend(contact->getAddress(), contact);
    cache->appendOtherAddress(QStringLiteral("sip:eve@cache.test"));
    // A single call has to empty three stores, so each got an entry first: dee in both maps, eve
    // among the other addresses.
    cache->clearMaps();
    QVERIFY(!cache->isInKnownFriends(QStringLiteral("sip:dee@cache.test")));
    QVERIFY(!cache->isInUnknownFriends(QStringLiteral("sip:dee@cache.test")));
    QVERIFY(!cache->isInOtherAddresses(QStringLiteral("sip:eve@cache.test")));
    QVERIFY(!cache->getKnownFriendAtUri(QStringLiteral("sip:dee@cache.test")));
}

TOLVAR_TEST_GUILESS_MAIN(TestFriendsManager)
#include "tst_FriendsManager.moc"
