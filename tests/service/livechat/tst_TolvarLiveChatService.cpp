// The live-chat service of the signed-in business service against the local fake of the portal: the
// capability handshake, the failure rules, the conversation list, the unread snapshot with its
// notifications, and activity under a locked desktop.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "desktop/DesktopLock.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
const QString kPrefix = QString::fromLatin1(BusinessFakeServices::kLiveChatPrefix);
const QString kNoService = QStringLiteral("Could not connect to Live Chat. Your draft is still saved.");
const QString kExpired = QStringLiteral("Your Tolvar session expired. Sign in again.");
const QString kGoneSite = QStringLiteral("This website or conversation is no longer available.");
const QString kFirstId = QStringLiteral("0b0e8f4e-1c1d-4b6a-9d55-3e2f6a7b8c01");
const QString kSecondId = QStringLiteral("0b0e8f4e-1c1d-4b6a-9d55-3e2f6a7b8c02");
const QString kSiteA = QStringLiteral("9a12b1dc-0500-5f73-a796-4dd579c58e7f");

using QueryItems = QList<QPair<QString, QString>>;

QJsonObject conversation(const QString &id, const QJsonObject &members = {}) {
    QJsonObject row{{"id", id},           {"site_id", kSiteA}, {"site_name", "Harbour Outfitters"},
                    {"name", "Ada Lind"}, {"status", "open"},  {"last_message_id", 100},
                    {"unread", false},    {"unreadCount", 0}};
    for (auto member = members.begin(); member != members.end(); ++member)
        row.insert(member.key(), member.value());
    return row;
}

QStringList rowIds(const QVariantMap &state) {
    QStringList ids;
    for (const QVariant &row : state.value("threads").toList())
        ids.append(row.toMap().value("id").toString());
    return ids;
}

QStringList keysOf(const QueryItems &items) {
    QStringList keys;
    for (const auto &item : items)
        keys.append(item.first);
    return keys;
}

// No reply of the business service is under way: every completion due has run.
bool settled(TolvarService &service) {
    const auto replies = service.networkAccessManager()->findChildren<QNetworkReply *>();
    return std::none_of(replies.begin(), replies.end(), [](QNetworkReply *reply) { return reply->isRunning(); });
}
} // namespace

class TestTolvarLiveChatService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handshake_data();
    void handshake();
    void retryDelays();
    void locks_data();
    void locks();
    void readOnlyValidation();
    void listQuery();
    void listPagesAndRows();
    void filterInput_data();
    void filterInput();
    void unreadCounts_data();
    void unreadCounts();
    void snapshotWithoutNextIdIsNotCommitted();
    void notifications_data();
    void notifications();
    void lockedDesktop();
    void leaveSendsOneAway();

private:
    bool signIn();
    [[nodiscard]] TolvarLiveChatService *liveChat() const;
    [[nodiscard]] QVariantMap state() const { return liveChat()->getState(); }
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->fake().liveChat(); }
    [[nodiscard]] QTimer *timer(const char *name) const;
    // The conversation-list requests (not the unread snapshot's) the fake received.
    [[nodiscard]] QList<BusinessFakeLiveChat::Call> listCalls();
    // Waits for the first snapshot after the handshake, so that later ones may notify.
    bool waitPrimed();

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarLiveChatService::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarLiveChatService::init() {
    m_bench->reset();
    desktop::DesktopLock::setOverride(true);
    QVERIFY(setApplicationState(Qt::ApplicationInactive));
    m_service = m_bench->makeService();
}

void TestTolvarLiveChatService::cleanup() {
    qunsetenv(TolvarLiveChatService::kReadOnlyVariable);
    // The muted conversations of one test are not the next one's.
    if (!liveChat()->dataFolder().isEmpty())
        QDir(liveChat()->dataFolder()).removeRecursively();
    m_service->signOut();
    // The last presence of the sign-out is answered before the next test counts requests.
    QVERIFY(TestWait::until([this] { return settled(*m_service); }, 20000));
    m_service.reset();
    desktop::DesktopLock::setOverride(std::nullopt);
}

bool TestTolvarLiveChatService::signIn() {
    if (!ServiceBench::signInDemo(*m_service) ||
        !TestWait::until([this] { return state().value("ready").toBool() && !state().value("inboxBusy").toBool(); },
                         20000))
        return false;
    // Tests drive polls by hand.
    timer("livechatPoll")->stop();
    return true;
}

TolvarLiveChatService *TestTolvarLiveChatService::liveChat() const {
    return qobject_cast<TolvarLiveChatService *>(m_service->getLiveChat());
}

QTimer *TestTolvarLiveChatService::timer(const char *name) const {
    return liveChat()->findChild<QTimer *>(QString::fromLatin1(name));
}

QList<BusinessFakeLiveChat::Call> TestTolvarLiveChatService::listCalls() {
    QList<BusinessFakeLiveChat::Call> found;
    for (const auto &call : portal().calls("list"))
        if (call.item("limit") == "50")
            found.append(call);
    return found;
}

bool TestTolvarLiveChatService::waitPrimed() {
    // The handshake's snapshot is the first unread list request; once it is answered and settled the
    // unread total stands.
    return TestWait::until(
        [this] {
            const auto calls = portal().calls("list");
            return std::any_of(calls.begin(), calls.end(),
                               [](const auto &call) { return call.item("limit") == "100"; }) &&
                   settled(*m_service) && state().value("unreadCount").toInt() > 0;
        },
        20000);
}

void TestTolvarLiveChatService::handshake_data() {
    QTest::addColumn<QJsonValue>("version");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("version 2") << QJsonValue(2) << "livechat" << true;
    QTest::newRow("version 5") << QJsonValue(5) << "livechat" << true;
    QTest::newRow("version 1") << QJsonValue(1) << "livechat" << false;
    QTest::newRow("version 6") << QJsonValue(6) << "livechat" << false;
    QTest::newRow("version 2.5") << QJsonValue(2.5) << "livechat" << false;
    QTest::newRow("version as text") << QJsonValue("3") << "livechat" << false;
    QTest::newRow("another category") << QJsonValue(3) << "social" << false;
}

void TestTolvarLiveChatService::handshake() {
    QFETCH(QJsonValue, version);
    QFETCH(QString, category);
    QFETCH(bool, accepted);
    QJsonObject capabilities =
        QJsonDocument::fromJson(BusinessFakeServer::fixture(kApp, kPrefix + "capabilities", "GET").body)
            .object()
            .value("data")
            .toObject();
    capabilities.insert("version", version);
    capabilities.insert("category", category);
    portal().setCapabilities(capabilities);
    // No timer runs before an accepted answer.
    for (const char *name : {"livechatPoll", "livechatHeartbeat", "livechatTick"})
        QVERIFY(!timer(name)->isActive());

    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE(portal().calls("capabilities").size(), 1);
    if (!accepted) {
        QTRY_COMPARE(state().value("error").toString(), kNoService);
        QVERIFY(!state().value("ready").toBool());
        QCOMPARE(liveChat()->retryDelay(), 10000);
        // The social inbox's unread count of the sign-in may still be under way.
        QTRY_VERIFY(settled(*m_service));
        QCOMPARE(portal().calls().size(), 1);
        for (const char *name : {"livechatPoll", "livechatHeartbeat", "livechatTick"})
            QVERIFY(!timer(name)->isActive());
        QCOMPARE(m_bench->server().requests(kPrefix + "presence").size(), 0);
        return;
    }
    QTRY_VERIFY(state().value("ready").toBool());
    QTRY_COMPARE(portal().calls("sites").size(), 1);
    QTRY_COMPARE(listCalls().size(), 1);
    QTRY_COMPARE(portal().calls("list").size(), 2);
    QTRY_COMPARE(state().value("sites").toList().size(), 2);
    QTRY_COMPARE(state().value("threads").toList().size(), 50);
    QVERIFY(state().value("moreThreads").toBool());
    QCOMPARE(timer("livechatPoll")->interval(), 5000);
    QVERIFY(timer("livechatPoll")->isActive());
    QVERIFY(timer("livechatPoll")->isSingleShot());
    QCOMPARE(timer("livechatHeartbeat")->interval(), 30000);
    QVERIFY(timer("livechatHeartbeat")->isActive());
    QCOMPARE(timer("livechatTick")->interval(), 1000);
    QVERIFY(timer("livechatTick")->isActive());
    QVERIFY(!state().contains("error"));
}

void TestTolvarLiveChatService::retryDelays() {
    QVERIFY(signIn());
    QVERIFY(waitPrimed());
    portal().failNext("list", 500, 5);
    for (const int expected : {10000, 20000, 40000, 60000, 60000}) {
        liveChat()->inbox(false);
        QVERIFY(state().value("inboxBusy").toBool());
        QTRY_VERIFY(!state().value("inboxBusy").toBool());
        QCOMPARE(liveChat()->retryDelay(), expected);
        QCOMPARE(state().value("error").toString(), kNoService);
    }
    // The rows of the last good page stay.
    QCOMPARE(state().value("threads").toList().size(), 50);

    // A poll while backing off waits the retry delay; a good list answer ends it.
    const int lists = listCalls().size();
    timer("livechatPoll")->start(0);
    QTRY_COMPARE(listCalls().size(), lists + 1);
    QCOMPARE(liveChat()->pollInterval(), 60000);
    QTRY_COMPARE(liveChat()->retryDelay(), 0);
    timer("livechatPoll")->start(0);
    QTRY_COMPARE(liveChat()->pollInterval(), 30000);
    liveChat()->setVisible(true);
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QTRY_VERIFY(state().value("active").toBool());
    timer("livechatPoll")->start(0);
    QTRY_COMPARE(liveChat()->pollInterval(), 5000);
}

void TestTolvarLiveChatService::locks_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    // A 401 is answered by one token renewal and one repeat.
    QTest::newRow("401 from sites") << 401 << kExpired;
    QTest::newRow("404 from sites") << 404 << kGoneSite;
}

void TestTolvarLiveChatService::locks() {
    QFETCH(int, status);
    QFETCH(QString, text);
    QVERIFY(signIn());
    QTRY_COMPARE(state().value("sites").toList().size(), 2);
    portal().failNext("sites", status, status == 401 ? 2 : 1);
    liveChat()->refresh();
    QTRY_VERIFY(!state().value("ready").toBool());
    QCOMPARE(state().value("error").toString(), text);
    QCOMPARE(state().value("threads").toList().size(), 0);
    QCOMPARE(state().value("sites").toList().size(), 0);
    QCOMPARE(state().value("preferences").toList().size(), 0);
    QCOMPARE(state().value("unreadCount").toInt(), 0);
    QVERIFY(!timer("livechatPoll")->isActive());
    QVERIFY(!timer("livechatHeartbeat")->isActive());
    QVERIFY(!liveChat()->permits("list"));

    // Locked, nothing is asked until a refresh hands shakes again.
    const int handshakes = portal().calls("capabilities").size();
    liveChat()->refresh();
    QCOMPARE(state().value("error").toString(), QString());
    QTRY_VERIFY(state().value("ready").toBool());
    QCOMPARE(portal().calls("capabilities").size(), handshakes + 1);
    QTRY_COMPARE(state().value("threads").toList().size(), 50);
    QVERIFY(timer("livechatPoll")->isActive());
}

void TestTolvarLiveChatService::readOnlyValidation() {
    qputenv(TolvarLiveChatService::kReadOnlyVariable, "1");
    QVERIFY(signIn());
    QVERIFY(state().value("readOnlyValidation").toBool());
    int answered = -1;
    liveChat()->request("presence", {}, {{"status", "away"}}, true,
                        [&answered](int status, const QJsonObject &) { answered = status; });
    QCOMPARE(answered, 405);
    // Activity changes would send presence.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QTRY_VERIFY(state().value("active").toBool());
    liveChat()->leave();
    QTRY_VERIFY(settled(*m_service));
    for (const auto &request : m_bench->server().requests())
        if (request.path.startsWith(kPrefix))
            QCOMPARE(request.method, QByteArray("GET"));
    QVERIFY(!portal().calls("list").isEmpty());
}

void TestTolvarLiveChatService::listQuery() {
    QVERIFY(signIn());
    QTRY_COMPARE(listCalls().size(), 1);
    QCOMPARE(listCalls().first().query, (QueryItems{{"limit", "50"}}));
    // The handshake's unread snapshot goes beside the first page, before or after it.
    const auto snapshots = [this] {
        QList<BusinessFakeLiveChat::Call> found;
        for (const auto &call : portal().calls("list"))
            if (call.item("limit") == "100")
                found.append(call);
        return found;
    };
    QTRY_VERIFY(!snapshots().isEmpty());
    QCOMPARE(snapshots().first().query, (QueryItems{{"unread", "true"}, {"limit", "100"}}));

    liveChat()->filters("  ada  ", kSiteA, "open", true, true);
    QTRY_COMPARE(listCalls().size(), 2);
    QCOMPARE(listCalls().last().query, (QueryItems{{"limit", "50"},
                                                   {"siteId", kSiteA},
                                                   {"search", "ada"},
                                                   {"status", "open"},
                                                   {"assignedToMe", "true"},
                                                   {"unread", "true"}}));
    QTRY_VERIFY(!state().value("inboxBusy").toBool());
    QCOMPARE(state().value("search").toString(), QString("ada"));

    // A next page adds the cursor after the filters.
    liveChat()->filters(QString(), QString(), QString(), false, false);
    QTRY_VERIFY(state().value("moreThreads").toBool());
    const QString lastId = rowIds(state()).last();
    liveChat()->moreThreads();
    QTRY_VERIFY(!state().value("inboxBusy").toBool());
    const auto paged = listCalls().last();
    QCOMPARE(keysOf(paged.query), (QStringList{"limit", "before", "beforeId"}));
    QCOMPARE(paged.item("beforeId"), lastId);
}

void TestTolvarLiveChatService::listPagesAndRows() {
    QVERIFY(signIn());
    QTRY_COMPARE(state().value("threads").toList().size(), 50);
    liveChat()->moreThreads();
    QTRY_COMPARE(state().value("threads").toList().size(), 60);
    QVERIFY(!state().value("moreThreads").toBool());
    // Without a cursor there is no further page.
    const int lists = listCalls().size();
    liveChat()->moreThreads();
    QCOMPARE(listCalls().size(), lists);

    // Repeated, non-UUID and numeric ids are dropped; the first valid occurrence stays in place.
    portal().setConversations({conversation(kFirstId, {{"last_message_id", 300}}),
                               conversation("not-a-uuid", {{"last_message_id", 290}}),
                               conversation(kSecondId, {{"last_message_id", 280}}),
                               conversation(kFirstId, {{"last_message_id", 270}, {"name", "Copy"}}),
                               QJsonObject{{"id", 12345678}, {"last_message_id", 260}},
                               conversation(kSecondId.toUpper(), {{"last_message_id", 250}})});
    liveChat()->refresh();
    QTRY_COMPARE(rowIds(state()), (QStringList{kFirstId, kSecondId, kSecondId.toUpper()}));
    QCOMPARE(state().value("threads").toList().first().toMap().value("name").toString(), QString("Ada Lind"));
}

void TestTolvarLiveChatService::filterInput_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("reloads");
    QTest::addColumn<QString>("stored");
    const QString longText = QString(20, ' ') + QString(250, 'x') + QString(10, ' ');
    QTest::newRow("250 characters cut to 200") << longText << ""
                                               << "" << true << QString(200, 'x');
    QTest::newRow("site that is no UUID") << "a"
                                          << "site-1"
                                          << "" << false << "";
    QTest::newRow("status Resolved") << "a"
                                     << ""
                                     << "Resolved" << false << "";
    QTest::newRow("status resolved") << "a"
                                     << ""
                                     << "resolved" << true << "a";
    QTest::newRow("unchanged after trimming") << "   "
                                              << ""
                                              << "" << false << "";
}

void TestTolvarLiveChatService::filterInput() {
    QFETCH(QString, search);
    QFETCH(QString, site);
    QFETCH(QString, status);
    QFETCH(bool, reloads);
    QFETCH(QString, stored);
    QVERIFY(signIn());
    QTRY_COMPARE(listCalls().size(), 1);
    QSignalSpy changes(liveChat(), &TolvarLiveChatService::changed);
    liveChat()->filters(search, site, status, false, false);
    QCOMPARE(changes.isEmpty(), !reloads);
    QCOMPARE(state().value("search").toString(), stored);
    if (reloads) {
        // The old rows go at once; the new page follows.
        QCOMPARE(state().value("threads").toList().size(), 0);
        QTRY_COMPARE(listCalls().size(), 2);
        QCOMPARE(listCalls().last().item("search"), stored);
    } else {
        QTRY_VERIFY(settled(*m_service));
        QCOMPARE(listCalls().size(), 1);
    }
}

void TestTolvarLiveChatService::unreadCounts_data() {
    QTest::addColumn<QJsonValue>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole number") << QJsonValue(7) << 7;
    QTest::newRow("fraction") << QJsonValue(2.5) << 0;
    QTest::newRow("negative") << QJsonValue(-1) << 0;
    QTest::newRow("beyond 2^31 - 1") << QJsonValue(3000000000.0) << 0;
    QTest::newRow("text") << QJsonValue("x") << 0;
    QTest::newRow("numeric text") << QJsonValue("4") << 4;
    QTest::newRow("true") << QJsonValue(true) << 1;
    QTest::newRow("false") << QJsonValue(false) << 0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
    QTest::newRow("no unreadCount: unread") << QJsonValue(QJsonValue::Undefined) << 1;
}

void TestTolvarLiveChatService::unreadCounts() {
    QFETCH(QJsonValue, count);
    QFETCH(int, expected);
    QVERIFY(signIn());
    QVERIFY(waitPrimed());
    QJsonObject row = conversation(kFirstId, {{"unread", true}});
    if (count.isUndefined())
        row.remove("unreadCount");
    else
        row.insert("unreadCount", count);
    // A conversation without a last message id counts nothing.
    portal().setConversations(
        {row, conversation(kSecondId, {{"unread", true}, {"unreadCount", 5}, {"last_message_id", QJsonValue::Null}})});
    liveChat()->refresh();
    QTRY_COMPARE(state().value("unreadCount").toInt(), expected);
}

void TestTolvarLiveChatService::snapshotWithoutNextIdIsNotCommitted() {
    QVERIFY(signIn());
    QVERIFY(waitPrimed());
    const int total = state().value("unreadCount").toInt();
    const QJsonObject page{
        {"conversations", QJsonArray{conversation(kFirstId, {{"unreadCount", 9}, {"unread", true}})}}, {"next", "120"}};
    m_bench->server().setOverride(
        kApp, kPrefix + "list",
        ServiceBench::json(
            200, QJsonDocument(QJsonObject{{"success", true}, {"data", page}}).toJson(QJsonDocument::Compact)));
    m_bench->server().clearRequests();
    liveChat()->refresh();
    QTRY_COMPARE(m_bench->server().requests(kPrefix + "list").size(), 2);
    QTRY_VERIFY(settled(*m_service));
    QTRY_COMPARE(rowIds(state()), QStringList{kFirstId});
    QCOMPARE(state().value("unreadCount").toInt(), total);
    // A whole snapshot commits again.
    m_bench->server().clearOverrides();
    portal().setConversations({conversation(kFirstId, {{"unreadCount", 2}, {"unread", true}})});
    liveChat()->alerts(QString(), QString());
    QTRY_COMPARE(state().value("unreadCount").toInt(), 2);
}

void TestTolvarLiveChatService::notifications_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("new message") << "new";
    QTest::newRow("muted conversation") << "muted";
    QTest::newRow("site with push off") << "push off";
    QTest::newRow("conversation on screen") << "on screen";
    QTest::newRow("open but page hidden") << "hidden";
    QTest::newRow("read conversation") << "read";
    QTest::newRow("same last message") << "same";
}

void TestTolvarLiveChatService::notifications() {
    QFETCH(QString, setup);
    const QString siteB = portal().sites().at(1).toObject().value("id").toString();
    // Unread from the start, so that the first snapshot records its last message.
    QJsonObject watched = conversation(kFirstId, {{"name", "Ada Lind"}, {"last_message_id", 500}, {"unread", true}});
    // A conversation on the second site without a name or site name, always new; listed after the
    // watched one (newest last message first).
    const QJsonObject control = conversation(kSecondId, {{"site_id", siteB},
                                                         {"name", ""},
                                                         {"site_name", QJsonValue::Null},
                                                         {"last_message_id", 300},
                                                         {"unread", true}});
    portal().setConversations({watched, control});
    QVERIFY(signIn());
    QVERIFY(TestWait::until([this] { return portal().calls("list").size() >= 2 && settled(*m_service); }, 20000));

    if (setup == "muted") {
        // Read at the start of a context: switch to another scope and back.
        const QString folder = liveChat()->dataFolder() + "/" + liveChat()->scope();
        QVERIFY(QDir().mkpath(folder));
        QSettings preferences(folder + "/preferences.ini", QSettings::IniFormat);
        preferences.setValue("muted", QStringList{kFirstId, "not-a-uuid"});
        preferences.sync();
        const QString line = m_service->property("lineIdentity").toString();
        m_service->setProperty("lineIdentity", QStringLiteral("sip:other@zarnith.example"));
        m_service->setProperty("lineIdentity", line);
        QTRY_VERIFY(state().value("ready").toBool());
        QVERIFY(TestWait::until([this] { return settled(*m_service) && !state().value("inboxBusy").toBool(); }, 20000));
    } else if (setup == "push off") {
        const QJsonArray sites = portal().sites();
        portal().setSites(sites, {QJsonObject{{"siteId", kSiteA}, {"push", false}, {"email", true}}});
        liveChat()->refresh();
        QTRY_COMPARE(state().value("preferences").toList().size(), 1);
    } else if (setup == "on screen" || setup == "hidden") {
        QTRY_VERIFY(rowIds(state()).contains(kFirstId));
        liveChat()->openThread(kFirstId);
        QCOMPARE(state().value("thread").toMap().value("id").toString(), kFirstId);
        QVERIFY(setApplicationState(Qt::ApplicationActive));
        QTRY_VERIFY(state().value("active").toBool());
        liveChat()->setVisible(setup == "on screen");
    }
    QTRY_VERIFY(settled(*m_service));

    QSignalSpy spy(liveChat(), &TolvarLiveChatService::notification);
    watched.insert("unread", setup != "read");
    watched.insert("last_message_id", setup == "same" ? 500 : 501);
    portal().setConversations({watched, conversation(kSecondId, {{"site_id", siteB},
                                                                 {"name", ""},
                                                                 {"site_name", QJsonValue::Null},
                                                                 {"last_message_id", "301"},
                                                                 {"unread", true}})});
    liveChat()->alerts(QString(), QString());
    // The control conversation comes second on the page: once it notified, the page was handled.
    QTRY_VERIFY(!spy.isEmpty());
    const QVariantList last = spy.last();
    QCOMPARE(last, (QVariantList{kSecondId, QString("Website visitor · "), QString("livechat-301")}));
    const bool notifies = setup == "new" || setup == "hidden";
    QCOMPARE(spy.size(), notifies ? 2 : 1);
    if (notifies)
        QCOMPARE(spy.first(),
                 (QVariantList{kFirstId, QString("Ada Lind · Harbour Outfitters"), QString("livechat-501")}));
}

void TestTolvarLiveChatService::lockedDesktop() {
    // The service's timers at a tenth: the tick that notices the lock screen comes every 100 ms.
    liveChat()->setTimeDivisor(10);
    QVERIFY(signIn());
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QTRY_VERIFY(state().value("active").toBool());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));

    desktop::DesktopLock::setOverride(false);
    // The tick notices the lock screen; presence follows.
    QTRY_VERIFY(!state().value("active").toBool());
    QTRY_COMPARE(state().value("presence").toString(), QString("away"));

    portal().clearCalls();
    desktop::DesktopLock::setOverride(true);
    QTRY_VERIFY(state().value("active").toBool());
    // Unlocking refreshes.
    QTRY_COMPARE(portal().calls("sites").size(), 1);
    QTRY_VERIFY(!listCalls().isEmpty());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
}

void TestTolvarLiveChatService::leaveSendsOneAway() {
    // Not ready yet: nothing is sent.
    liveChat()->leave();
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QVERIFY(signIn());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QTRY_VERIFY(settled(*m_service));
    m_bench->server().clearRequests();
    liveChat()->leave();
    liveChat()->leave();
    QVERIFY(!timer("livechatPoll")->isActive());
    QVERIFY(!timer("livechatHeartbeat")->isActive());
    QTRY_VERIFY(settled(*m_service));
    const auto presence = m_bench->server().requests(kPrefix + "presence");
    QCOMPARE(presence.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(presence.first().body).object().value("status").toString(), QString("away"));
    QCOMPARE(QJsonDocument::fromJson(presence.first().body).object().value("deviceId").toString(),
             m_service->deviceId());
}

TOLVAR_TEST_MAIN(TestTolvarLiveChatService)
#include "tst_TolvarLiveChatService.moc"
