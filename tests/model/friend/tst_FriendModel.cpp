/*
 * Drives FriendModel over real library friends and checks both sides: what the model reports and
 * signals, and what it leaves in the friend, its vCard and the avatar folder. The friends come
 * from the running core, so initTestCase() has to build the fixture before newFriend() can be
 * used, and that one fixture serves the whole run. Several models may wrap one friend, and removal
 * through one of them has to reach the others.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Vcard.hpp>

namespace {

// The friend is not put in a friend list; a test that needs that adds it. Pass an empty name for a
// contact without one.
std::shared_ptr<vorlane::Friend> newFriend(const std::string &address, const std::string &name = "Zoe") {
    auto contact = CoreModel::getInstance()->getCore()->createFriend();
    contact->setName(name);
    contact->setAddress(vorlane::Address::parse(address));
    return contact;
}

bool writeFile(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class TestFriendModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void vcardCreatedOnFirstUse();
    void fullName();
    void addressesAndDefault();
    void pictureReplacement_data();
    void pictureReplacement();
    void removalReachesEveryModel();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestFriendModel::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestFriendModel::vcardCreatedOnFirstUse() {
    auto contact = newFriend("sip:zoe@x");
    auto model = std::make_shared<FriendModel>(contact);
    // Wrapping a friend creates no vCard. It exists once the two getters below have run, and it
    // takes over the friend's name.
    QVERIFY(!contact->getVcard());
    QCOMPARE(model->getFullName(), QString("Zoe"));
    QCOMPARE(model->getGivenName(), QString());
    QVERIFY(contact->getVcard());
    QCOMPARE(contact->getVcard()->getFullName(), std::string("Zoe"));

    auto other = newFriend("sip:yan@x", "");
    auto otherModel = std::make_shared<FriendModel>(other);
    otherModel->setName("Yan");
    QCOMPARE(other->getVcard()->getFullName(), std::string("Yan"));
    QCOMPARE(other->getName(), std::string("Yan"));
}

void TestFriendModel::fullName() {
    auto contact = newFriend("sip:ann@x", "");
    contact->createVcard("Card Name");
    contact->getVcard()->setGivenName("Other");
    auto model = std::make_shared<FriendModel>(contact);
    // The vCard's full name holds until a name changes.
    QCOMPARE(model->getFullName(), QString("Card Name"));
    QSignalSpy fullNameChanged(model.get(), &FriendModel::fullNameChanged);
    model->setGivenName("Ann");
    QCOMPARE(model->getFullName(), QString("Ann"));
    model->setFullName("");
    // An empty full name falls back to the name parts joined by a space: "Ann", a space and an
    // empty second part give "Ann " with its trailing blank. Without any parts only the space is
    // left, as for the bare contact below.
    QCOMPARE(fullNameChanged.last().first().toString(), QString("Ann "));
    model->setFullName("");
    // setGivenName() and the first empty name each signalled; the repeated empty name did not.
    QCOMPARE(fullNameChanged.count(), 2);

    auto bare = newFriend("sip:bare@x", "");
    auto bareModel = std::make_shared<FriendModel>(bare);
    QCOMPARE(bareModel->getFullName(), QString(" "));
    bareModel->setGivenName("");
    QCOMPARE(bareModel->getFullName(), QString(" "));
}

void TestFriendModel::addressesAndDefault() {
    auto contact = newFriend("sip:a@x");
    auto model = std::make_shared<FriendModel>(contact);
    QSignalSpy defaultChanged(model.get(), &FriendModel::defaultAddressChanged);
    model->setDefaultAddress(nullptr);
    QCOMPARE(defaultChanged.count(), 0);
    // The entry without an address is dropped, so three entries leave two. The first one becomes
    // the default and replaces sip:a@x.
    model->resetAddresses({{vorlane::Address::parse("sip:b@x"), QString()},
                           {nullptr, QString()},
                           {vorlane::Address::parse("sip:c@x"), QStringLiteral("work")}});
    QCOMPARE(model->getAddresses().size(), size_t(2));
    QCOMPARE(model->getDefaultAddress(), QString("sip:b@x"));
    QCOMPARE(model->getAddressLabel(vorlane::Address::parse("sip:c@x")), QString("work"));
    QCOMPARE(model->getAddressLabel(vorlane::Address::parse("sip:b@x")), QString());

    // Another friend object holding the default address is the same contact.
    auto twin = newFriend("sip:b@x", "Twin");
    QVERIFY(model->isThisFriend(twin));
    QVERIFY(!model->isThisFriend(newFriend("sip:z@x")));
}

// Only a file that lies directly in the avatar folder is deleted with its picture. The other rows
// write a file that must survive: one reached through "..", one in a sub folder, one named by a
// plain path, and a bystander for the web address.
void TestFriendModel::pictureReplacement_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("deleted");
    const QString avatars = Paths::getAvatarsDirPath();
    const QString outside = QDir(avatars).filePath("../outside.png");
    QTest::newRow("avatar file") << "image://avatar/a.png" << avatars + "a.png" << true;
    QTest::newRow("leaves the folder") << "image://avatar/../outside.png" << outside << false;
    QTest::newRow("sub folder") << "image://avatar/d/x.png" << avatars + "d/x.png" << false;
    QTest::newRow("absolute path") << outside << outside << false;
    QTest::newRow("web address") << "https://h/x.png" << outside << false;
}

void TestFriendModel::pictureReplacement() {
    QFETCH(QString, previous);
    QFETCH(QString, file);
    QFETCH(bool, deleted);
    QVERIFY(writeFile(file));
    auto contact = newFriend("sip:pic@x");
    // Set on the friend before the model exists, so this is the previous picture that
    // setPictureUri() has to judge.
    contact->setPhoto(previous.toStdString());
    auto model = std::make_shared<FriendModel>(contact);
    QSignalSpy pictureChanged(model.get(), &FriendModel::pictureUriChanged);
    model->setPictureUri("image://avatar/new.png");
    QCOMPARE(QFile::exists(file), !deleted);
    QCOMPARE(model->getPictureUri(), QString("image://avatar/new.png"));
    QCOMPARE(pictureChanged.count(), 1);
    // The same value again deletes nothing.
    QVERIFY(writeFile(Paths::getAvatarsDirPath() + "new.png"));
    model->setPictureUri("image://avatar/new.png");
    QVERIFY(QFile::exists(Paths::getAvatarsDirPath() + "new.png"));
    // Unlike the full name, the picture is signalled again even when the value is the same.
    QCOMPARE(pictureChanged.count(), 2);
}

void TestFriendModel::removalReachesEveryModel() {
    auto contact = newFriend("sip:rem@x");
    QCOMPARE(ToolModel::getAppFriendList()->addFriend(contact), vorlane::FriendList::Status::OK);
    auto first = std::make_shared<FriendModel>(contact);
    // Both models wrap one friend, so remove() on the first has to signal through the second too.
    auto second = std::make_shared<FriendModel>(contact);
    QSignalSpy firstRemoved(first.get(), &FriendModel::removed);
    QSignalSpy secondRemoved(second.get(), &FriendModel::removed);
    first->remove();
    QCOMPARE(firstRemoved.count(), 1);
    QCOMPARE(secondRemoved.count(), 1);
    QVERIFY(!contact->getFriendList());
    // After removal the model no longer holds the friend: the default address reads as empty, and
    // setting a name does nothing and signals nothing.
    QVERIFY(!first->getLibraryObject());
    QCOMPARE(first->getDefaultAddress(), QString());
    QSignalSpy givenNameChanged(first.get(), &FriendModel::givenNameChanged);
    first->setGivenName("Nobody");
    QCOMPARE(givenNameChanged.count(), 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestFriendModel)
#include "tst_FriendModel.moc"
