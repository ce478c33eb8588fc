// LDAP directories as the settings page drives them, against a slapd whose entries need a simple bind.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "core/friend/FriendCore.hpp"
#include "core/ldap/LdapCore.hpp"
#include "core/ldap/LdapGui.hpp"
#include "core/ldap/LdapList.hpp"
#include "core/ldap/LdapProxy.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/LogCapture.hpp"
#include "support/SecretScan.hpp"
#include "support/SlapdServer.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/RemoteContactDirectory.hpp>
#include <vorlane/SearchResult.hpp>

namespace {

constexpr int kLdapSource = 4;
// Held as bytes because SecretScan takes it so; the setters and the log check convert it with
// fromLatin1().
const QByteArray kReaderPassword = "reader-secret";
const QString kReaderDn = QStringLiteral("uid=reader,ou=people,dc=tolvar,dc=test");

} // namespace

// One slapd, one library core and one settings object serve all the tests, so cleanup() takes the
// saved directories out in between. Checks on the library side go through directories(), which
// asks the fixture for its core at each call and so also works after restartCore().
class TestLdapCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void newDirectoryIsOutOfTheCoreUntilSaved();
    void writtenValuesComeBackOnce();
    void isValid_data();
    void isValid();
    void everyValueSurvivesSavesAndRestart();
    void debugWaitsForTheFirstSave();
    void undoRestoresEnabled();
    void storedPasswordBindsAndNeverReadsBack();
    void proxyOrdersBySipDomainAndRemoves();

private:
    // The directories the library core holds.
    [[nodiscard]] std::list<std::shared_ptr<vorlane::RemoteContactDirectory>> directories() const;
    // Names found by a contact search of the LDAP directories.
    [[nodiscard]] QStringList searchDirectories(const QString &text) const;
    // A saved directory of the slapd fixture, bound as the reader.
    void configure(LdapCore *core, const QString &sipDomain) const;
    static void save(LdapCore *core);
    // As the application restarts it: a new library core from the stored configuration.
    bool restartCore();

    SlapdServer m_server;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<CoreModelFixture> m_fixture;
    QSharedPointer<SettingsCore> m_settings;
};

// The log capture starts first, so the lines searched for the password later also cover this
// setup. A failing check here makes Qt Test skip the test functions, so they may use the members
// without testing them.
void TestLdapCore::initTestCase() {
    m_log = std::make_unique<LogCapture>();
    QFile ldif(QStringLiteral(TOLVAR_TEST_DATA_DIR "/ldap/people.ldif"));
    QVERIFY(ldif.open(QIODevice::ReadOnly));
    // Set before start(): entries are hidden from a client that has not bound, so a name found by
    // a search also shows that the bind worked.
    m_server.setReadableOnlyAfterBind(true);
    QVERIFY2(m_server.start(ldif.readAll()), qPrintable(m_server.error()));
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // StartTLS against the test CA: the bind password never crosses in clear.
    m_fixture->core()->setRootCa(m_server.caFilePath().toStdString());
    m_settings = SettingsCore::create();
    // Role 0 carries the handle for QML; the model tester wants a display text there.
    QMetaType::registerConverter<LdapGui *, QString>(
        [](LdapGui *gui) { return gui && gui->getCore() ? gui->getCore()->getServerUrl() : QString(); });
}

// Released in the reverse order of creation, so the log capture is still in place while the core
// goes down.
void TestLdapCore::cleanupTestCase() {
    m_settings.reset();
    m_fixture.reset();
    m_log.reset();
}

// Qt Test calls this after each test function and each data row, passed or failed, so a test can
// count directories from zero.
void TestLdapCore::cleanup() {
    auto core = m_fixture->core();
    for (const auto &directory : core->getRemoteContactDirectories())
        core->removeRemoteContactDirectory(directory);
}

std::list<std::shared_ptr<vorlane::RemoteContactDirectory>> TestLdapCore::directories() const {
    return m_fixture->core()->getRemoteContactDirectories();
}

// The signal only tells that results are there; the names are read from the library's last search,
// through FriendCore objects whose flags decide what counts. The list is empty both when nothing
// matched and when no signal came within 20 seconds.
QStringList TestLdapCore::searchDirectories(const QString &text) const {
    auto search = Utils::makeQObject_ptr<MagicSearchModel>(m_fixture->core()->createMagicSearch());
    search->setSelf(search);
    QSignalSpy results(search.get(), &MagicSearchModel::searchResultsReceived);
    search->search(text, kLdapSource, VorlaneEnums::MagicSearchAggregation::Friend, 50);
    QStringList names;
    if (results.wait(20000))
        for (const auto &result : search->getLibraryObject()->getLastSearch()) {
            auto contact = FriendCore::create(result->getFriend(), true, result->getSourceFlags());
            // Directory entries are read-only LDAP contacts.
            if (contact->getIsLdap() && contact->getReadOnly())
                names << contact->getFullName();
        }
    emit search->removeListener();
    return names;
}

void TestLdapCore::configure(LdapCore *core, const QString &sipDomain) const {
    emit core->setServerUrl(m_server.ldapUrl());
    emit core->setBaseObject(QString::fromLatin1(SlapdServer::kSuffix));
    // With "ali" in place of %s this reads (|(cn=*ali*)(uid=*ali*)): an entry matches when either
    // attribute contains the text, which is how the password test finds Alice Liddell.
    emit core->setFilter(QStringLiteral("(|(cn=*%s*)(uid=*%s*))"));
    emit core->setNameAttribute(QStringLiteral("cn"));
    emit core->setSipAttribute(QStringLiteral("mobile"));
    emit core->setSipDomain(sipDomain);
    emit core->setAuthMethod(int(vorlane::Ldap::AuthMethod::Simple));
    emit core->setBindDn(kReaderDn);
    emit core->setPassword(QString::fromLatin1(kReaderPassword));
    // The setters are emitted as signals, so their values are waited for before save() stores
    // them.
    QTRY_COMPARE(core->getSipDomain(), sipDomain);
    QTRY_VERIFY(core->isValid());
    save(core);
}

// The wait is on the flag alone, so on an object that already reads as saved it ends at once. A
// repeated save shows through ldapConfigChanged instead.
void TestLdapCore::save(LdapCore *core) {
    QSignalSpy saved(core, &LdapCore::savedChanged);
    core->save();
    QTRY_VERIFY(core->getSaved());
}

// The fixture is asked for its core in each poll, because a pointer taken before start() would
// still be the stopped one. The result is false when the core is not On within 10 seconds, so
// callers check it before they look at directories.
bool TestLdapCore::restartCore() {
    m_fixture->core()->stop();
    m_fixture->model()->start();
    return TestWait::until([this] { return m_fixture->core()->getGlobalState() == vorlane::GlobalState::On; }, 10000);
}

void TestLdapCore::newDirectoryIsOutOfTheCoreUntilSaved() {
    LdapGui gui;
    LdapCore *core = gui.getCore();
    QVERIFY(core);
    QVERIFY(core->getEnabled());
    QVERIFY(core->getTls());
    QCOMPARE(core->getDelay(), 2000);
    QCOMPARE(core->getTimeout(), 5);
    QCOMPARE(core->getLimit(), 50);
    QCOMPARE(core->getMinCharacters(), 0);
    QVERIFY(!core->getSaved());
    QVERIFY(directories().empty());

    // This makes sure the list exists under the name looked up next; only then does its absence
    // after the save mean that the save took it out.
    QVERIFY(ToolModel::getLdapFriendList());
    QVERIFY(m_fixture->core()->getFriendListByName("ldap_friends"));
    // Both signals write into one list, because two separate spies would give counts but not which
    // came first.
    QList<QByteArray> order;
    QObject context; // ends the connections with the test function
    connect(m_settings.get(), &SettingsCore::ldapConfigChanged, &context, [&order] { order << "ldapConfigChanged"; });
    connect(core, &LdapCore::savedChanged, &context, [&order] { order << "savedChanged"; });
    core->save();
    QTRY_VERIFY(core->getSaved());
    QCOMPARE(order, (QList<QByteArray>{"ldapConfigChanged", "savedChanged"}));
    QCOMPARE(directories().size(), size_t(1));
    QVERIFY(!m_fixture->core()->getFriendListByName("ldap_friends"));

    // Saved again: rebuilt and announced, nothing new on the flag.
    const auto first = directories().front();
    core->save();
    // Two entries from the first save plus one: the flag was already true, so only
    // ldapConfigChanged is sent again.
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order.last(), QByteArray("ldapConfigChanged"));
    QCOMPARE(directories().size(), size_t(1));
    // The old directory is still held by `first`, so its address cannot be reused, and a different
    // pointer proves a rebuilt object.
    QVERIFY(directories().front() != first);
}

void TestLdapCore::writtenValuesComeBackOnce() {
    LdapGui gui;
    LdapCore *core = gui.getCore();
    QSignalSpy changed(core, &LdapCore::serverUrlChanged);
    emit core->setServerUrl(QStringLiteral("ldap://one.test"));
    QTRY_COMPARE(core->getServerUrl(), QStringLiteral("ldap://one.test"));
    QCOMPARE(changed.count(), 1);
    emit core->setServerUrl(QStringLiteral("ldap://one.test"));
    // Lets a write that is still queued arrive; without this the count could be 1 just because
    // nothing had run yet.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    // Editing does not touch the saved state.
    QVERIFY(!core->getSaved());
}

void TestLdapCore::isValid_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("valid");
    QTest::newRow("no url") << ""
                            << "dc=tolvar,dc=test" << false;
    QTest::newRow("no base") << "ldap://a.test"
                             << "" << false;
    QTest::newRow("neither") << ""
                             << "" << false;
    QTest::newRow("both") << "ldap://a.test"
                          << "dc=tolvar,dc=test" << true;
}

// Both writes are waited for first, as isValid() judges the values the object holds at that
// moment. Only the row with both a URL and a base is valid. Nothing is saved here.
void TestLdapCore::isValid() {
    QFETCH(QString, url);
    QFETCH(QString, base);
    QFETCH(bool, valid);
    LdapGui gui;
    LdapCore *core = gui.getCore();
    emit core->setServerUrl(url);
    emit core->setBaseObject(base);
    QTRY_COMPARE(core->getServerUrl(), url);
    QTRY_COMPARE(core->getBaseObject(), base);
    QCOMPARE(core->isValid(), valid);
}

// One set of values goes through two saves, a restart and the list. The edited object lives only
// in the inner block, so the later checks read what was stored and not what the editor still
// holds.
void TestLdapCore::everyValueSurvivesSavesAndRestart() {
    {
        LdapGui gui;
        LdapCore *core = gui.getCore();
        emit core->setServerUrl(QStringLiteral("ldap://kept.test:3890"));
        emit core->setDelay(1500);
        emit core->setTimeout(10);
        emit core->setLimit(100);
        emit core->setMinCharacters(3);
        core->setEnabled(false);
        QTRY_COMPARE(core->getMinCharacters(), 3);
        save(core);
        core->save();
        QTRY_COMPARE(directories().size(), size_t(1));
    }
    // QCOMPARE and QVERIFY return only from the function they stand in, here the lambda, so each
    // call is followed by a look at currentTestFailed() that ends the test itself.
    const auto check = [](const std::shared_ptr<vorlane::RemoteContactDirectory> &directory) {
        QCOMPARE(directory->getServerUrl(), std::string("ldap://kept.test:3890"));
        QCOMPARE(directory->getDelay(), 1500);
        QVERIFY(!directory->enabled());
        QCOMPARE(directory->getTimeout(), 10u);
        QCOMPARE(directory->getLimit(), 100u);
        QCOMPARE(directory->getMinCharacters(), 3u);
    };
    // Saved twice: one directory, rebuilt, with every value.
    QTRY_COMPARE(directories().size(), size_t(1));
    check(directories().front());
    if (QTest::currentTestFailed())
        return;

    QVERIFY(restartCore());
    QCOMPARE(directories().size(), size_t(1));
    check(directories().front());
    if (QTest::currentTestFailed())
        return;

    // And the list shows them as the settings page does.
    LdapProxy proxy;
    QTRY_COMPARE(proxy.getCount(), 1);
    // The handle is new and belongs to the caller, hence the delete at the end.
    auto *row = proxy.getAt(0).value<LdapGui *>();
    QCOMPARE(row->getCore()->getServerUrl(), QStringLiteral("ldap://kept.test:3890"));
    QCOMPARE(row->getCore()->getDelay(), 1500);
    QCOMPARE(row->getCore()->getTimeout(), 10);
    QCOMPARE(row->getCore()->getLimit(), 100);
    QCOMPARE(row->getCore()->getMinCharacters(), 3);
    QVERIFY(!row->getCore()->getEnabled());
    delete row;
}

void TestLdapCore::debugWaitsForTheFirstSave() {
    LdapGui gui;
    LdapCore *core = gui.getCore();
    QSignalSpy saved(core, &LdapCore::savedChanged);
    QSignalSpy announced(m_settings.get(), &SettingsCore::ldapConfigChanged);
    emit core->setDebug(true);
    QTRY_VERIFY(core->getDebug());
    QVERIFY(directories().empty());
    QCOMPARE(announced.count(), 0);
    QCOMPARE(saved.count(), 0);

    save(core);
    QCOMPARE(directories().size(), size_t(1));
    QCOMPARE(directories().front()->getLdapRemoteContactDirectory()->getDebugLevel(),
             vorlane::Ldap::DebugLevel::Verbose);
    // On a directory the core holds, the level rebuilds it at once; the saved flag stays.
    const auto before = directories().front();
    // The save above announced itself and changed the flag; with the spies emptied, the counts
    // below belong to the level change alone.
    announced.clear();
    saved.clear();
    emit core->setDebug(false);
    QTRY_VERIFY(!core->getDebug());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(directories().size(), size_t(1));
    QVERIFY(directories().front() != before);
}

void TestLdapCore::undoRestoresEnabled() {
    LdapGui gui;
    LdapCore *core = gui.getCore();
    // Saved first, so that undo() has a stored state to go back to and the flag can fall from true
    // to false.
    save(core);
    QList<QByteArray> order;
    QObject context; // ends the connections with the test function
    connect(core, &LdapCore::enabledChanged, &context, [&order] { order << "enabledChanged"; });
    connect(core, &LdapCore::savedChanged, &context, [&order] { order << "savedChanged"; });
    core->setEnabled(false);
    QCOMPARE(order, (QList<QByteArray>{"enabledChanged", "savedChanged"}));
    QVERIFY(!core->getSaved());
    // Not yet in the library.
    QVERIFY(directories().front()->enabled());
    core->undo();
    QTRY_VERIFY(core->getEnabled());
    // Undo adds one enabledChanged and no savedChanged: returning to the stored value does not
    // mark the object as saved.
    QCOMPARE(order, (QList<QByteArray>{"enabledChanged", "savedChanged", "enabledChanged"}));
    QVERIFY(!core->getSaved());
}

// A password that cannot be read back is checked by its effect. The same search runs three times:
// after the save, after a restart with an empty write, and with an anonymous bind, where it has to
// find nothing.
void TestLdapCore::storedPasswordBindsAndNeverReadsBack() {
    LdapGui gui;
    LdapCore *core = gui.getCore();
    emit core->setPassword(QString::fromLatin1(kReaderPassword));
    configure(core, QStringLiteral("tolvar.test"));
    QVERIFY(core->getPassword().isEmpty());
    QCOMPARE(searchDirectories(QStringLiteral("ali")), QStringList{QStringLiteral("Alice Liddell")});

    QVERIFY(restartCore());
    // After a restart, reloaded as the settings page shows it: the password reads empty, an empty write keeps the
    // stored one.
    LdapProxy proxy;
    QTRY_COMPARE(proxy.getCount(), 1);
    auto *row = proxy.getAt(0).value<LdapGui *>();
    LdapCore *reloaded = row->getCore();
    QVERIFY(reloaded->getPassword().isEmpty());
    QSignalSpy passwordChanged(reloaded, &LdapCore::passwordChanged);
    // Written through the Qt property, as QML would do it, and with the empty text the getter
    // returned above.
    reloaded->setProperty("password", QString());
    save(reloaded);
    QCOMPARE(passwordChanged.count(), 0);
    delete row;
    // Had the empty write replaced the stored password, the bind would fail and no name would be
    // found.
    QCOMPARE(searchDirectories(QStringLiteral("ali")), QStringList{QStringLiteral("Alice Liddell")});

    // Without the bind the entries stay hidden.
    emit reloaded->setAuthMethod(int(vorlane::Ldap::AuthMethod::Anonymous));
    QTRY_COMPARE(reloaded->getAuthMethod(), int(vorlane::Ldap::AuthMethod::Anonymous));
    save(reloaded);
    QVERIFY(searchDirectories(QStringLiteral("ali")).isEmpty());

    for (const QString &message : m_log->lines())
        QVERIFY2(!message.contains(QString::fromLatin1(kReaderPassword)), qPrintable(message));
    // A scan that looked at nothing would report no findings either, so the count has to be above
    // zero for the empty result to mean something.
    int seen = 0;
    const QStringList findings = SecretScan::findings(m_fixture->environment().dataDir(), {kReaderPassword}, &seen);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(", ")));
    QVERIFY(seen > 0);
}

void TestLdapCore::proxyOrdersBySipDomainAndRemoves() {
    // Saved in the opposite of the expected order, so the proxy has to sort them.
    for (const char *domain : {"alpha.test", "Zulu.test"}) {
        LdapGui gui;
        emit gui.getCore()->setSipDomain(QString::fromLatin1(domain));
        QTRY_COMPARE(gui.getCore()->getSipDomain(), QString::fromLatin1(domain));
        save(gui.getCore());
    }
    LdapProxy proxy;
    auto tester = std::make_unique<QAbstractItemModelTester>(&proxy);
    QTRY_COMPARE(proxy.getCount(), 2);
    const auto domain = [&](int row) {
        auto *gui = proxy.getAt(row).value<LdapGui *>();
        const QString text = gui && gui->getCore() ? gui->getCore()->getSipDomain() : QString();
        delete gui;
        return text;
    };
    // Code order: a capital first.
    QCOMPARE(domain(0), QStringLiteral("Zulu.test"));
    QCOMPARE(domain(1), QStringLiteral("alpha.test"));

    // The proxy's source is itself a proxy over the LdapList, hence the two steps down.
    auto *list = qobject_cast<LdapList *>(qobject_cast<QAbstractProxyModel *>(proxy.sourceModel())->sourceModel());
    QVERIFY(list);
    // With two rows, 0 and 1, role 1 is not served and row 2 is past the end; both have to give an
    // invalid QVariant.
    QVERIFY(!list->data(list->index(0), 1).isValid());
    QVERIFY(!list->data(list->index(2), 0).isValid());

    // Each read of a row gives a new handle, which the tester takes for a changed row when rows go.
    tester.reset();
    // The rows go, the directories stay in the core until the next reload brings them back.
    proxy.removeEntriesWithFilter();
    QCOMPARE(proxy.getCount(), 0);
    QCOMPARE(directories().size(), size_t(2));
    proxy.updateView();
    QTRY_COMPARE(proxy.getCount(), 2);

    proxy.removeAllEntries();
    QCOMPARE(proxy.getCount(), 0);
    // Unlike removeEntriesWithFilter(), this takes the directories out of the core too, so the
    // reload below has nothing to bring back.
    QTRY_VERIFY(directories().empty());
    // The test thread is the library thread: the reload has run.
    proxy.updateView();
    QCOMPARE(proxy.getCount(), 0);
}

TOLVAR_TEST_MAIN(TestLdapCore)
#include "tst_LdapCore.moc"
