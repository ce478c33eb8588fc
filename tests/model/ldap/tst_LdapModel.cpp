// One LDAP directory on the library thread: its settings, its saves into the core and its removal.
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

#include "model/core/CoreModel.hpp"
#include "model/ldap/LdapModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/RemoteContactDirectory.hpp>

using Setter = std::function<void(LdapModel &)>;
// Lets a std::function travel through a QTest data column. It has to stand at global scope, before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Setter)

namespace {

// Counts by pointer, not by settings: 0 means the core doesn't hold this very object, 1 that it
// holds it once, and more that it was added again.
int holding(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::RemoteContactDirectory> &dir) {
    const auto directories = core->getRemoteContactDirectories();
    return int(std::count(directories.begin(), directories.end(), dir));
}

} // namespace

class TestLdapModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after each test function and data row. One core serves the whole class, and several
    // tests expect its directory list to be empty or to hold exactly one entry.
    void cleanup();
    void newDirectoryDefaults();
    void setterAnnouncesOnlyChanges_data();
    void setterAnnouncesOnlyChanges();
    void savingTwiceKeepsOneRebuiltDirectory();
    void debugSavesOnlyADirectoryInTheCore();
    void unknownDebugLevelReadsOff();
    void removedDirectoryComesBackOnSave();

private:
    [[nodiscard]] std::shared_ptr<LdapModel> makeModel() const;
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestLdapModel::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestLdapModel::cleanup() {
    auto core = m_fixture->core();
    for (const auto &directory : core->getRemoteContactDirectories())
        core->removeRemoteContactDirectory(directory);
}

// A null directory makes the model start with one of its own, which newDirectoryDefaults() checks.
std::shared_ptr<LdapModel> TestLdapModel::makeModel() const {
    return std::make_shared<LdapModel>(nullptr);
}

void TestLdapModel::newDirectoryDefaults() {
    auto model = makeModel();
    QVERIFY(model->getEnabled());
    QVERIFY(model->getTls());
    QCOMPARE(model->getDelay(), 2000);
    QCOMPARE(model->getTimeout(), 5);
    QCOMPARE(model->getLimit(), 50);
    QCOMPARE(model->getMinCharacters(), 0);
    QVERIFY(model->getDirectory());
    // Creating the model leaves the core alone: the directory exists, but it gets into the core
    // with save().
    QVERIFY(!model->isInCore());
    QVERIFY(m_fixture->core()->getRemoteContactDirectories().empty());
}

// Each row runs two setters on a fresh model and gives the total of signals expected. The first
// call changes the default, so 1 means that the second was silent and 2 that both were announced.
void TestLdapModel::setterAnnouncesOnlyChanges_data() {
    // The signals differ in their arguments, so they are kept as SIGNAL() text, which fits one
    // column and the string constructor of QSignalSpy.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<Setter>("first");
    QTest::addColumn<Setter>("second");
    QTest::addColumn<int>("announced");
    // The inner lambda keeps just the pointer until the row runs, long after this function has
    // returned. That works because the texts are string literals, so a temporary string must not
    // be passed here.
    const auto url = [](const char *text) { return [text](LdapModel &m) { m.setServerUrl(QString::fromUtf8(text)); }; };
    const auto base = [](const char *text) {
        return [text](LdapModel &m) { m.setBaseObject(QString::fromUtf8(text)); };
    };
    const auto limit = [](int value) { return [value](LdapModel &m) { m.setLimit(value); }; };
    const auto password = [](const char *text) {
        return [text](LdapModel &m) { m.setPassword(QString::fromUtf8(text)); };
    };
    // The Setter(...) wrapping is needed: the stream operator takes the type from its argument,
    // and a bare lambda would not match the column's type.
    QTest::newRow("same url once") << QByteArray(SIGNAL(serverUrlChanged(QString))) << Setter(url("ldap://a"))
                                   << Setter(url("ldap://a")) << 1;
    QTest::newRow("url in other letter case")
        << QByteArray(SIGNAL(serverUrlChanged(QString))) << Setter(url("ldap://a")) << Setter(url("LDAP://A")) << 2;
    QTest::newRow("base in other letter case")
        << QByteArray(SIGNAL(baseObjectChanged(QString))) << Setter(base("dc=a")) << Setter(base("DC=a")) << 2;
    QTest::newRow("same limit once") << QByteArray(SIGNAL(limitChanged(int))) << Setter(limit(7)) << Setter(limit(7))
                                     << 1;
    // This signal carries no argument, so a listener learns that the password changed but not its
    // value.
    QTest::newRow("same password once") << QByteArray(SIGNAL(passwordChanged())) << Setter(password("s3cret"))
                                        << Setter(password("s3cret")) << 1;
}

void TestLdapModel::setterAnnouncesOnlyChanges() {
    QFETCH(QByteArray, signal);
    QFETCH(Setter, first);
    QFETCH(Setter, second);
    QFETCH(int, announced);
    auto model = makeModel();
    QSignalSpy spy(model.get(), signal.constData());
    first(*model);
    second(*model);
    QCOMPARE(spy.count(), announced);
}

// Each save puts a newly built directory in the core in place of the former one. The test saves
// twice and checks that the old object is gone and that the settings made before the first save
// reach the second object.
void TestLdapModel::savingTwiceKeepsOneRebuiltDirectory() {
    auto core = m_fixture->core();
    // Brings the "ldap_friends" list into the core, so that its absence after the first save is
    // the work of save().
    QVERIFY(ToolModel::getLdapFriendList());
    QVERIFY(core->getFriendListByName("ldap_friends"));
    auto model = makeModel();
    // The numbers differ from the defaults of 2000, 5, 50 and 0, and the directory is switched
    // off, so a setting lost in the rebuild would show up as its default.
    model->setServerUrl("ldap://directory.test:3890");
    model->setDelay(750);
    model->setEnabled(false);
    model->setTimeout(10);
    model->setLimit(100);
    model->setMinCharacters(3);
    QSignalSpy saved(model.get(), &LdapModel::saved);
    model->save();
    const auto first = model->getDirectory();
    QCOMPARE(holding(core, first), 1);
    QVERIFY(!core->getFriendListByName("ldap_friends"));
    // Nothing else changes between the saves, so the other values must be carried over from the
    // first directory.
    model->setSipDomain("second.test");
    model->save();
    QCOMPARE(saved.count(), 2);
    const auto directory = model->getDirectory();
    // The test still holds first, so the new object can't have the same memory address and the
    // comparison of pointers is sound.
    QVERIFY(directory != first);
    QCOMPARE(holding(core, first), 0);
    QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));
    QCOMPARE(holding(core, directory), 1);
    QCOMPARE(directory->getServerUrl(), std::string("ldap://directory.test:3890"));
    QCOMPARE(directory->getDelay(), 750);
    QVERIFY(!directory->enabled());
    QCOMPARE(directory->getTimeout(), 10u);
    QCOMPARE(directory->getLimit(), 100u);
    QCOMPARE(directory->getMinCharacters(), 3u);
    // The SIP domain belongs to the LDAP part of the directory, which is reached through a getter
    // of its own.
    QCOMPARE(directory->getLdapRemoteContactDirectory()->getSipDomain(), std::string("second.test"));
}

void TestLdapModel::debugSavesOnlyADirectoryInTheCore() {
    auto core = m_fixture->core();
    auto model = makeModel();
    QSignalSpy saved(model.get(), &LdapModel::saved);
    QSignalSpy debug(model.get(), &LdapModel::debugChanged);
    // A new directory keeps the level for its first save.
    model->setDebug(true);
    QCOMPARE(debug.count(), 1);
    // The level is announced at once, but nothing is saved and the core stays empty until save()
    // is called.
    QCOMPARE(saved.count(), 0);
    QVERIFY(core->getRemoteContactDirectories().empty());
    model->save();
    QVERIFY(model->isInCore());
    QCOMPARE(model->getDirectory()->getLdapRemoteContactDirectory()->getDebugLevel(),
             vorlane::Ldap::DebugLevel::Verbose);

    // A saved one is rebuilt at once, saved announced before the level.
    QList<QByteArray> order;
    QObject context; // ends the connections with the test function
    connect(model.get(), &LdapModel::saved, &context, [&order] { order << "saved"; });
    connect(model.get(), &LdapModel::debugChanged, &context, [&order] { order << "debug"; });
    const auto before = model->getDirectory();
    model->setDebug(false);
    // Both handlers append to one list, which two separate spies could not replace: they would
    // give the counts but not the order. A listener to debugChanged therefore finds the rebuilt
    // directory already in place.
    QCOMPARE(order, (QList<QByteArray>{"saved", "debug"}));
    QVERIFY(model->getDirectory() != before);
    // The rebuilt directory replaced the old one, so the size is still 1 and not 2.
    QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));
    QVERIFY(model->isInCore());
}

// The level is written straight to the directory, past the model. A level of 2 reads as off, and
// switching debug on must still replace it with Verbose.
void TestLdapModel::unknownDebugLevelReadsOff() {
    auto model = makeModel();
    model->getDirectory()->getLdapRemoteContactDirectory()->setDebugLevel(vorlane::Ldap::DebugLevel(2));
    QVERIFY(!model->getDebug());
    model->setDebug(true);
    QCOMPARE(model->getDirectory()->getLdapRemoteContactDirectory()->getDebugLevel(),
             vorlane::Ldap::DebugLevel::Verbose);
}

void TestLdapModel::removedDirectoryComesBackOnSave() {
    auto core = m_fixture->core();
    auto model = makeModel();
    model->save();
    QSignalSpy removed(model.get(), &LdapModel::removed);
    // Removal takes the directory out of the core, while the model keeps a directory object, so a
    // later save() can add it again without the settings being entered anew.
    model->remove();
    QCOMPARE(removed.count(), 1);
    QVERIFY(core->getRemoteContactDirectories().empty());
    QVERIFY(model->getDirectory());
    model->save();
    QVERIFY(model->isInCore());
}

TOLVAR_TEST_GUILESS_MAIN(TestLdapModel)
#include "tst_LdapModel.moc"
