// The live chat's sites on their own: which sites raise notifications, and the muted conversations that
// change only once they are on disk.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatSites.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
const QString kSiteB = QStringLiteral("1f3e5d7c-0000-4000-8000-000000000002");
} // namespace

class TestLiveChatSites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void notificationsFollowEachSitesPreference();
    void anOlderAnswerArrivingLastIsDropped();
    void muteLastsOnlyOnceStored_data();
    void muteLastsOnlyOnceStored();

private:
    struct Parts {
        explicit Parts(TestLiveChatSites &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , sites({.channel = channel,
                     .failed = [](int) {},
                     .loaded = [&test](const QSet<QString> &ids) { test.m_loaded = ids; },
                     .showError = [&test](const QString &text) { test.m_error = text; },
                     .changed = [] {}}) {}
        LiveChatChannel channel;
        LiveChatSites sites;
    };

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<QTemporaryDir> m_folder;
    QSet<QString> m_loaded;
    QString m_error;
};

void TestLiveChatSites::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatSites::init() {
    m_bench->reset();
    m_owner = std::make_unique<QObject>();
    m_folder = std::make_unique<QTemporaryDir>();
    m_loaded.clear();
    m_error.clear();
}

void TestLiveChatSites::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

void TestLiveChatSites::notificationsFollowEachSitesPreference() {
    QVERIFY(m_bench->signIn());
    m_bench->portal().setSites({QJsonObject{{"id", LiveChatBench::kSiteA}, {"name", "Harbour Outfitters"}},
                                QJsonObject{{"id", kSiteB}, {"name", "Fjord Rentals"}}},
                               {QJsonObject{{"siteId", LiveChatBench::kSiteA}, {"push", false}},
                                QJsonObject{{"siteId", kSiteB}, {"email", true}}});
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    parts.sites.load();
    QVERIFY(TestWait::until([this] { return !m_loaded.isEmpty(); }, 20000));
    QCOMPARE(m_loaded, (QSet<QString>{LiveChatBench::kSiteA, kSiteB}));
    QVERIFY(!parts.sites.pushes(LiveChatBench::kSiteA));
    // Without a push setting, or without a preference at all, a site notifies.
    QVERIFY(parts.sites.pushes(kSiteB));
    QVERIFY(parts.sites.pushes("2a4c6e8f-0000-4000-8000-000000000003"));
    QCOMPARE(parts.sites.site(kSiteB).value("name").toString(), QStringLiteral("Fjord Rentals"));
    QVERIFY(parts.sites.known(kSiteB));
    QVERIFY(!parts.sites.known("2a4c6e8f-0000-4000-8000-000000000003"));
    QVERIFY(parts.sites.age() < 60);
}

void TestLiveChatSites::anOlderAnswerArrivingLastIsDropped() {
    QVERIFY(m_bench->signIn());
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    // The first load is answered with the sites of its moment, but that answer waits while the sites change and a
    // second load is answered.
    m_bench->portal().holdNext("sites");
    parts.sites.load();
    QVERIFY(TestWait::until([this] { return m_bench->portal().heldCount() == 1; }, 20000));
    m_bench->portal().setSites({QJsonObject{{"id", kSiteB}, {"name", "Fjord Rentals"}}}, {});
    parts.sites.load();
    QVERIFY(TestWait::until([this] { return m_loaded == QSet<QString>{kSiteB}; }, 20000));

    QCOMPARE(m_bench->portal().releaseHeld(), 1);
    QVERIFY(TestWait::until([this] { return m_bench->settled(); }, 20000));
    QCOMPARE(m_loaded, QSet<QString>{kSiteB});
    QVERIFY(parts.sites.known(kSiteB));
    QVERIFY(!parts.sites.known(LiveChatBench::kSiteA));
}

void TestLiveChatSites::muteLastsOnlyOnceStored_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("stored") << true;
    QTest::newRow("folder cannot be made") << false;
}

void TestLiveChatSites::muteLastsOnlyOnceStored() {
    QFETCH(bool, writable);
    QString data = m_folder->filePath("data");
    if (!writable) {
        // A file where the folder should be: even root cannot make a folder below it.
        QFile blocker(data);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    Parts parts(*this);
    parts.channel.setContext("scope-a", QUrl("https://portal.example"), "device", data, {});
    parts.sites.setMuted("not-a-uuid", true);
    parts.sites.setMuted(LiveChatBench::kOpen, true);
    QCOMPARE(parts.sites.muted(LiveChatBench::kOpen), writable);
    QCOMPARE(m_error, writable ? QString() : QStringLiteral("Could not save this setting on this computer."));
    if (!writable)
        return;

    // Entries written by another hand that are no conversation id are not read.
    {
        QSettings file(data + "/scope-a/preferences.ini", QSettings::IniFormat);
        file.setValue("muted", QStringList{LiveChatBench::kOpen, "../other", ""});
    }
    Parts again(*this);
    again.channel.setContext("scope-a", QUrl("https://portal.example"), "device", data, {});
    again.sites.readMuted();
    QVERIFY(again.sites.muted(LiveChatBench::kOpen));
    QVERIFY(!again.sites.muted("../other"));
    again.sites.reset();
    QVERIFY(!again.sites.muted(LiveChatBench::kOpen));
}

TOLVAR_TEST_MAIN(TestLiveChatSites)
#include "tst_LiveChatSites.moc"
