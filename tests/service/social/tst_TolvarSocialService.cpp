// The social inbox service signed in to the local fake of the maker's servers, through the business
// service's real transport: context changes, the request layer, the conversation list and the unread total.
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/social/SocialInboxAccess.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SocialServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

namespace {
// The text expected for failures without wording of their own, such as the statuses 0, 405 and 500
// below.
const QString kGeneric = QStringLiteral("Could not connect to Social. Check your connection and try again.");
// As long as a real scope here, 64 characters, but different from the one the bench signs in with.
const QString kOtherScope = QStringLiteral("f").repeated(64);
// Given to timers that should stay quiet during a test, so that requests from their ticks do not
// disturb the counts.
constexpr int kLongInterval = SocialServiceBench::kLongInterval;

using Script = BusinessFakeSocial::Script;
using Wire = SocialServiceBench::Wire;
// Plain function pointers to static members, so the data tables can call them without naming the
// bench each time.
const auto scripted = &SocialServiceBench::scripted;
const auto idsOf = &SocialServiceBench::idsOf;
} // namespace

// Lets a script be a column of a data table; addColumn and QFETCH need the type to be known to
// Qt's meta type system.
Q_DECLARE_METATYPE(BusinessFakeSocial::Script)

class TestTolvarSocialService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // These tests share one bench object that is started and stopped around each of them. They
    // read results from three places: the service's state map, the requests the fake received and
    // the counters of the wire.
    void sameScopeKeepsListsAndUsesNewTransport();
    void newScopeEmptiesStateAndDropsLateReplies();
    void signedOutAnswersAtOnce();
    void readOnlyValidation_data();
    void readOnlyValidation();
    void listPagesWithoutHiddenOrDeleted();
    void listQueryFollowsFilters();
    void visibilityConfirmation_data();
    void visibilityConfirmation();
    void accountFilterFollowsAccounts_data();
    void accountFilterFollowsAccounts();
    void unchangedFiltersSendNothing();
    void unreadSnapshotSumsPages();
    void unreadSnapshotLeftUnpublished_data();
    void unreadSnapshotLeftUnpublished();
    void reportFailure_data();
    void reportFailure();
    void timersFollowPageAndApplication();
    void conversationChangesThroughAccess();
    void sharedFunctions();

private:
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    // Gives access to the fake's scripts as well as to its record of requests, so it cannot be
    // const like the helpers that just read.
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] QStringList threadIds() const { return idsOf(state().value("threads").toList()); }
    [[nodiscard]] bool settled() const { return m_bench->settled(); }
    // The list requests (not those of the unread snapshot) the fake received.
    [[nodiscard]] QList<BusinessFakeSocial::Received> listRequests();
    bool showFirstPage();

    std::unique_ptr<SocialServiceBench> m_bench;
};

void TestTolvarSocialService::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocialService::init() {
    QVERIFY(m_bench->start());
}

// Puts back what a test may have changed outside the bench: the environment variable and the
// application state. Both belong to the whole process and would reach the next test, where an
// active application would let the refresh timers act.
void TestTolvarSocialService::cleanup() {
    qunsetenv(TolvarSocialService::kReadOnlyVariable);
    setApplicationState(Qt::ApplicationInactive);
    m_bench->stop();
}

// The list and the unread snapshot use the same operation and differ in their page size: 50 for
// the list, 100 for the snapshot.
QList<BusinessFakeSocial::Received> TestTolvarSocialService::listRequests() {
    QList<BusinessFakeSocial::Received> found;
    for (const auto &request : fake().received(QStringLiteral("inbox")))
        if (request.item("limit") == QLatin1String("50"))
            found.append(request);
    return found;
}

bool TestTolvarSocialService::showFirstPage() {
    social()->setVisible(true);
    // Allows 20 seconds for the list to be idle and the wire settled, then compares the rows. They
    // are ordered by activity, hence t2 first.
    return TestWait::until([this] { return !state().value("inboxBusy").toBool() && settled(); }, 20000) &&
           threadIds() == QStringList({"t2", "t1", "t3"});
}

void TestTolvarSocialService::sameScopeKeepsListsAndUsesNewTransport() {
    QVERIFY(showFirstPage());
    const QString scope = social()->scope();
    // A separate wire, so its record shows which transport carried a request.
    auto second = std::make_shared<Wire>();
    // The three intervals are for the refresh, accounts and unread timers, in this order. Here
    // just the refresh timer ticks fast enough to matter.
    SocialServiceTestHook::setIntervals(*social(), 50, kLongInterval, kLongInterval);
    social()->setContext(scope, social()->dataFolder(), m_bench->counted(second));
    QCOMPARE(threadIds(), QStringList({"t2", "t1", "t3"}));
    QCOMPARE(state().value("unreadCount").toInt(), 4);
    // The refresh timer still runs; its ticks act once the application is active, through the new transport.
    const int before = m_bench->wire()->started;
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    // Two completed list requests mean that the timer goes on ticking after the switch and did not
    // fire just once.
    QTRY_VERIFY(second->completedQueries.filter(QStringLiteral("limit=50")).size() >= 2);
    QCOMPARE(m_bench->wire()->started, before);
    QCOMPARE(state().value("accountScope").toString(), scope);
}

void TestTolvarSocialService::newScopeEmptiesStateAndDropsLateReplies() {
    QVERIFY(showFirstPage());
    social()->setVisible(false);
    fake().script("inbox", scripted([](Script &s) { s.delayMs = 300; }));
    social()->refresh();
    QVERIFY(state().value("inboxBusy").toBool());
    QTRY_COMPARE(listRequests().size(), 1);

    // The unread timer is the fast one now, so the repeated snapshots further down come within a
    // short wait.
    SocialServiceTestHook::setIntervals(*social(), kLongInterval, kLongInterval, 100);
    QSignalSpy changed(social(), &TolvarSocialService::changed);
    social()->setContext(kOtherScope, social()->dataFolder(), m_bench->counted(m_bench->wire()));
    // Emptying the lists, the total and the busy flag is announced by a single signal, so a
    // listener does not see a half-cleared state.
    QCOMPARE(changed.size(), 1);
    QVERIFY(threadIds().isEmpty());
    QCOMPARE(state().value("unreadCount").toInt(), 0);
    QCOMPARE(state().value("inboxBusy").toBool(), false);
    QCOMPARE(state().value("accountScope").toString(), kOtherScope);
    QCOMPARE(state().value("signedIn").toBool(), true);
    // The key itself is absent until accounts have been loaded for the new scope; it is not an
    // empty list.
    QVERIFY(!state().contains("accounts"));

    // The old scope's page arrives and is dropped.
    QTRY_VERIFY(!m_bench->wire()->completedQueries.filter(QStringLiteral("limit=50")).isEmpty());
    QVERIFY(threadIds().isEmpty());
    QCOMPARE(state().value("inboxBusy").toBool(), false);
    // The new scope's snapshot starts at once and again on every tick of the unread timer.
    const auto snapshotStarts = [this] {
        int starts = 0;
        for (const auto &request : fake().received("inbox"))
            starts += request.item("limit") == QLatin1String("100") && request.item("before").isEmpty();
        return starts;
    };
    QTRY_VERIFY(snapshotStarts() >= 2);
    QTRY_COMPARE(state().value("unreadCount").toInt(), 4);
}

void TestTolvarSocialService::signedOutAnswersAtOnce() {
    TolvarSocialService detached;
    int calls = 0;
    detached.request("inbox", {}, {}, false, [&calls](int status, const QJsonObject &reply) {
        // Counted before the comparisons, because a failed one returns from the lambda at once and
        // the call would go unnoticed.
        ++calls;
        QCOMPARE(status, 401);
        QVERIFY(reply.isEmpty());
    });
    QCOMPARE(calls, 1);
    QCOMPARE(detached.getState().value("signedIn").toBool(), false);

    // A signed-in scope without transport answers the same.
    detached.setContext(kOtherScope, QString(), {});
    detached.request("accounts", {}, {}, false, [&calls](int status, const QJsonObject &) {
        ++calls;
        QCOMPARE(status, 401);
    });
    QCOMPARE(calls, 2);

    m_bench->service().signOut();
    // Signing out of the business service reaches the social service through this call, after
    // which the state is compared without waiting.
    m_bench->service().syncSocialContext();
    QCOMPARE(state().value("signedIn").toBool(), false);
    social()->request("inbox", {}, {}, false, [&calls](int status, const QJsonObject &reply) {
        ++calls;
        QCOMPARE(status, 401);
        QVERIFY(reply.isEmpty());
    });
    QCOMPARE(calls, 3);
    // The answers above came from the service itself: nothing reached the server.
    QVERIFY(fake().received().isEmpty());
}

// A post passes when the operation is one of the two visibility checks, spelled exactly, and hide
// is the boolean false. A missing hide or the text "false" counts as a change and is refused. The
// last row shows that a request that is not a post passes even for a sending operation.
void TestTolvarSocialService::readOnlyValidation_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("sent");
    const QJsonArray ids{"t1"};
    QTest::newRow("send") << "inbox-send" << QJsonObject{{"text", "hi"}} << true << false;
    QTest::newRow("show conversations") << "inbox-conversation-visibility"
                                        << QJsonObject{{"conversationIds", ids}, {"hide", false}} << true << true;
    QTest::newRow("show messages") << "inbox-message-visibility" << QJsonObject{{"messageIds", ids}, {"hide", false}}
                                   << true << true;
    QTest::newRow("hide conversations") << "inbox-conversation-visibility"
                                        << QJsonObject{{"conversationIds", ids}, {"hide", true}} << true << false;
    QTest::newRow("hide missing") << "inbox-conversation-visibility" << QJsonObject{{"conversationIds", ids}} << true
                                  << false;
    QTest::newRow("hide as text") << "inbox-conversation-visibility"
                                  << QJsonObject{{"conversationIds", ids}, {"hide", "false"}} << true << false;
    QTest::newRow("operation in other case")
        << "Inbox-Conversation-Visibility" << QJsonObject{{"conversationIds", ids}, {"hide", false}} << true << false;
    QTest::newRow("read") << "inbox-read" << QJsonObject{{"id", "t1"}} << true << false;
    QTest::newRow("get") << "inbox-send" << QJsonObject() << false << true;
}

void TestTolvarSocialService::readOnlyValidation() {
    QFETCH(QString, operation);
    QFETCH(QJsonObject, body);
    QFETCH(bool, post);
    QFETCH(bool, sent);
    qputenv(TolvarSocialService::kReadOnlyVariable, "");
    social()->updateState();
    QCOMPARE(state().value("readOnlyValidation").toBool(), true);

    int status = -1;
    social()->request(operation, {}, body, post, [&status](int answered, const QJsonObject &) { status = answered; });
    const QString path = QLatin1String(BusinessFakeSocial::kPrefix) + operation;
    if (!sent) {
        // The refusal is there as soon as request returns, and the wire's counter at 0 shows that
        // nothing was started.
        QCOMPARE(status, 405);
        QCOMPARE(m_bench->wire()->started, 0);
        return;
    }
    // A request that is let through must not have been answered yet; a status at this point would
    // mean that the service replied by itself.
    QCOMPARE(status, -1);
    QTRY_VERIFY(status != -1);
    QCOMPARE(m_bench->bench().server().requests(path).size(), 1);
    // The body must arrive with hide as it was given. In the row for a get the test's body is
    // empty, so the value is undefined on that side and must be so on the server's side too.
    QCOMPARE(QJsonDocument::fromJson(m_bench->bench().server().requests(path).first().body).object().value("hide"),
             body.value("hide"));
}

// Pages through the three pages of the fake's list. After each page the service asks which
// conversations are hidden, and just the remaining rows are merged into the list.
void TestTolvarSocialService::listPagesWithoutHiddenOrDeleted() {
    QVERIFY(showFirstPage());
    QCOMPARE(state().value("hasMoreThreads").toBool(), true);
    const auto first = fake().received("inbox-conversation-visibility").last();
    // The check names the ids in id order, while the list shows the same rows by activity.
    QCOMPARE(first.body, (QJsonObject{{"conversationIds", QJsonArray{"t1", "t2", "t3"}}, {"hide", false}}));

    social()->moreThreads();
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    // The cursor p3 from the first page is sent as before. Filters that are not set do not appear
    // in the query.
    QCOMPARE(listRequests().last().query,
             (QList<QPair<QString, QString>>{{"kind", "dms"}, {"limit", "50"}, {"before", "p3"}}));
    social()->moreThreads();
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(state().value("hasMoreThreads").toBool(), false);
    // The deleted t5 and the hidden t6 never appear; t3 of the third page replaces its first-page row.
    QCOMPARE(threadIds(), QStringList({"t3", "t2", "t1", "t4", "t7", "t8"}));
    // The index follows the merged order above: row 3 is t4 and row 5 is t8. Neither title is the
    // fallback text, and t8 has no preview of its own, so a substitute is shown.
    const QVariantList rows = state().value("threads").toList();
    QCOMPARE(rows.at(0).toMap().value("name").toString(), QStringLiteral("Carla Ek-Nord"));
    QCOMPARE(rows.at(3).toMap().value("title").toString(), QStringLiteral("@dan"));
    QCOMPARE(rows.at(5).toMap().value("title").toString(), QStringLiteral("hugo.vik"));
    QCOMPARE(rows.at(5).toMap().value("preview").toString(), QStringLiteral("Open conversation"));
    // With no further page the call does nothing: the list does not even become busy.
    social()->moreThreads();
    QCOMPARE(state().value("inboxBusy").toBool(), false);

    // A fresh first page replaces what paging added.
    social()->refresh();
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(threadIds(), QStringList({"t2", "t1", "t3"}));
}

void TestTolvarSocialService::listQueryFollowsFilters() {
    QVERIFY(showFirstPage());
    // The search text is trimmed before it is stored and sent, so both the query and the state
    // hold "Ann". The comparison below covers the order of the query items as well.
    social()->filters("  Ann  ", "facebook", "acc-fb");
    QCOMPARE(state().value("inboxBusy").toBool(), true);
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(
        listRequests().last().query,
        (QList<QPair<QString, QString>>{
            {"kind", "dms"}, {"limit", "50"}, {"search", "Ann"}, {"platform", "facebook"}, {"accountId", "acc-fb"}}));
    QCOMPARE(threadIds(), QStringList({"t1"}));
    QCOMPARE(state().value("search").toString(), QStringLiteral("Ann"));

    // A page without items empties the list and its cursor.
    social()->filters("nobody", "", "");
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QVERIFY(threadIds().isEmpty());
    QCOMPARE(state().value("hasMoreThreads").toBool(), false);
    // An empty result is a normal answer and must not be reported as an error.
    QVERIFY(state().value("error").toString().isEmpty());
}

// Each row spoils the answer to the visibility check in one way. An answer with status 200 is
// refused as well if its state, scope, channel or ids do not match the question. The 429 row alone
// has its own text.
void TestTolvarSocialService::visibilityConfirmation_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("error");
    QTest::newRow("state failed") << scripted([](Script &s) {
        s.field = "state";
        s.value = "failed";
    }) << kGeneric;
    QTest::newRow("other scope") << scripted([](Script &s) {
        s.field = "scope";
        s.value = "workspace";
    }) << kGeneric;
    QTest::newRow("other channel") << scripted([](Script &s) {
        s.field = "channel";
        s.value = "sms";
    }) << kGeneric;
    QTest::newRow("fewer ids") << scripted([](Script &s) {
        s.field = "conversationIds";
        s.value = QJsonArray{"t1"};
    }) << kGeneric;
    QTest::newRow("no ids") << scripted([](Script &s) { s.field = "conversationIds"; }) << kGeneric;
    QTest::newRow("hidden not cleared") << scripted([](Script &s) {
        s.field = "hiddenConversationIds";
        s.value = QJsonArray{"t1"};
    }) << kGeneric;
    QTest::newRow("cleared not asked") << scripted([](Script &s) {
        s.field = "clearedConversationIds";
        s.value = QJsonArray{"t9"};
    }) << kGeneric;
    QTest::newRow("success false") << scripted([](Script &s) { s.failure = true; }) << kGeneric;
    QTest::newRow("status 500") << scripted([](Script &s) { s.status = 500; }) << kGeneric;
    QTest::newRow("status 429") << scripted([](Script &s) { s.status = 429; })
                                << "Please wait a moment before refreshing again.";
}

void TestTolvarSocialService::visibilityConfirmation() {
    QFETCH(Script, script);
    QFETCH(QString, error);
    QVERIFY(showFirstPage());
    // Set after the first page was loaded without trouble, so the refresh that follows is the one
    // to fail. The rows of the first page must stay, as an unconfirmed check may not replace them.
    fake().script("inbox-conversation-visibility", script);
    social()->refresh();
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(state().value("error").toString(), error);
    QCOMPARE(threadIds(), QStringList({"t2", "t1", "t3"}));

    // The same answer to a snapshot page ends the snapshot and leaves the last total in place.
    fake().script("inbox-conversation-visibility", script);
    // Used to bring the total to 0. The fake's pages add up to 4, so a total that was published by
    // mistake would be noticed.
    social()->reportFailure(401);
    QCOMPARE(state().value("unreadCount").toInt(), 0);
    fake().clearReceived();
    social()->unreadSnapshot(QString());
    QTRY_VERIFY(settled() && fake().received("inbox-conversation-visibility").size() == 1);
    // A full snapshot asks for three pages; this one stops after the first, whose check was not
    // confirmed.
    QCOMPARE(fake().received("inbox").size(), 1);
    QCOMPARE(state().value("unreadCount").toInt(), 0);
}

// The chosen account survives if it is in the loaded list and fits the platform. The account
// acc-fb is kept under facebook and dropped under instagram; with no platform chosen, acc-tt is
// kept.
void TestTolvarSocialService::accountFilterFollowsAccounts_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("kept");
    QTest::newRow("vanished") << "facebook"
                              << "acc-gone"
                              << "";
    QTest::newRow("other platform") << "instagram"
                                    << "acc-fb"
                                    << "";
    QTest::newRow("listed") << "facebook"
                            << "acc-fb"
                            << "acc-fb";
    QTest::newRow("any platform") << ""
                                  << "acc-tt"
                                  << "acc-tt";
}

void TestTolvarSocialService::accountFilterFollowsAccounts() {
    QFETCH(QString, platform);
    QFETCH(QString, account);
    QFETCH(QString, kept);
    social()->filters(QString(), platform, account);
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    // Taken before the accounts are loaded, so the comparison below sees whether that led to
    // another list request.
    const int lists = listRequests().size();
    social()->loadAccounts();
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(state().value("accounts").toList().size(), 3);
    QCOMPARE(state().value("account").toString(), kept);
    QCOMPARE(state().value("platform").toString(), platform);
    // Dropping the account changes the filter, so the list is loaded once more, now without an
    // account but with the same platform. An account that is kept causes no extra request.
    QCOMPARE(listRequests().size(), kept == account ? lists : lists + 1);
    QCOMPARE(listRequests().last().item("accountId"), kept);
    QCOMPARE(listRequests().last().item("platform"), platform);
}

void TestTolvarSocialService::unchangedFiltersSendNothing() {
    // A search text is cut to 200 characters before it is stored or sent: 250 go in, 200 appear in
    // the state and in the query.
    social()->filters(QStringLiteral("a").repeated(250), "", "");
    QCOMPARE(state().value("search").toString(), QStringLiteral("a").repeated(200));
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(listRequests().last().item("search"), QStringLiteral("a").repeated(200));

    social()->filters(" Bo ", "", "");
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(threadIds(), QStringList({"t2"}));
    const int started = m_bench->wire()->started;
    QSignalSpy changed(social(), &TolvarSocialService::changed);
    // Both calls come down to the filters already in force: the spaces, the tab and the line break
    // are trimmed away, and a null text equals an empty one. So there is no signal and no request,
    // and the rows stay.
    social()->filters("Bo", "", "");
    social()->filters("\tBo\n", QString(), QString());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_bench->wire()->started, started);
    QCOMPARE(threadIds(), QStringList({"t2"}));
}

// A snapshot walks through the pages on its own cursor, checks each page for hidden conversations
// and publishes one sum at the end. A count of 3 and a true, taken as 1, make the 4.
void TestTolvarSocialService::unreadSnapshotSumsPages() {
    social()->reportFailure(401);
    QCOMPARE(state().value("unreadCount").toInt(), 0);
    social()->unreadSnapshot(QString());
    // 3 and true count; 2.5, -1, null and false count 0; the deleted and the hidden thread count nothing.
    QTRY_COMPARE(state().value("unreadCount").toInt(), 4);
    const auto pages = fake().received("inbox");
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0).query, (QList<QPair<QString, QString>>{{"kind", "dms"}, {"limit", "100"}}));
    QCOMPARE(pages.at(2).query, (QList<QPair<QString, QString>>{{"kind", "dms"}, {"limit", "100"}, {"before", "p6"}}));
    // One visibility check for each of the three pages.
    QCOMPARE(fake().received("inbox-conversation-visibility").size(), 3);

    // A start while a snapshot pages is dropped.
    fake().clearReceived();
    fake().script("inbox", scripted([](Script &s) { s.delayMs = 200; }));
    social()->unreadSnapshot(QString());
    social()->unreadSnapshot(QString());
    // Had the second start been accepted, more than three page requests would have been received.
    // The delay of 200 ms keeps the first snapshot under way when the second call comes.
    QTRY_VERIFY(settled() && fake().received("inbox").size() == 3);
    QCOMPARE(fake().received("inbox").first().item("before"), QString());
}

// The field after sets how many requests are answered normally before the script takes effect:
// with 1 the second page is affected, with 2 the third. The pages column counts the page requests
// up to the end of the snapshot.
void TestTolvarSocialService::unreadSnapshotLeftUnpublished_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("report403");
    QTest::newRow("repeated cursor") << scripted([](Script &s) {
        s.after = 1;
        // A cursor that comes again would lead to the same page without end, so the snapshot stops
        // after two requests.
        s.repeatCursor = true;
    }) << 2 << false;
    QTest::newRow("failed page") << scripted([](Script &s) {
        s.after = 1;
        s.status = 502;
    }) << 2 << false;
    QTest::newRow("page without items") << scripted([](Script &s) {
        s.after = 2;
        s.field = "items";
        s.value = "none";
    }) << 3 << false;
    QTest::newRow("403 while paging") << scripted([](Script &s) {
        s.after = 1;
        s.held = true;
    }) << 3 << true;
}

void TestTolvarSocialService::unreadSnapshotLeftUnpublished() {
    QFETCH(Script, script);
    QFETCH(int, pages);
    QFETCH(bool, report403);
    // The total starts at 0, so a partial sum published by mistake would show up in the comparison
    // below.
    social()->reportFailure(401);
    fake().script("inbox", script);
    social()->unreadSnapshot(QString());
    if (report403) {
        // The failure has to fall between two pages: the first is answered, the second has reached
        // the fake and is held there.
        QTRY_COMPARE(fake().received("inbox").size(), 2);
        QTRY_COMPARE(fake().heldCount(), 1);
        QVERIFY(!settled());
        social()->reportFailure(403);
        QCOMPARE(fake().releaseHeld(), 1);
    }
    // After the 403 the snapshot still asks for its third page but does not publish, since its sum
    // could contain the conversation that access was lost to.
    QTRY_VERIFY(settled() && fake().received("inbox").size() == pages);
    QCOMPARE(state().value("unreadCount").toInt(), 0);
    // The next snapshot starts over and publishes.
    social()->unreadSnapshot(QString());
    QTRY_COMPARE(state().value("unreadCount").toInt(), 4);
}

// The open conversation is t1, which holds 3 of the 4 unread messages. A 403 or 404 removes it and
// leaves 1, while a 401 empties the list, the accounts and the total. The other statuses,
// including 0, change the error text alone.
void TestTolvarSocialService::reportFailure_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("threads");
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("accounts");
    QTest::addColumn<bool>("closed");
    const QStringList all{"t2", "t1", "t3"};
    QTest::newRow("401") << 401 << "Your Tolvar session expired. Sign in again." << QStringList() << 0 << 0 << true;
    QTest::newRow("403") << 403 << "This account no longer has access to this conversation."
                         << QStringList({"t2", "t3"}) << 1 << 3 << true;
    QTest::newRow("404") << 404 << "This conversation is no longer available." << QStringList({"t2", "t3"}) << 1 << 3
                         << true;
    QTest::newRow("429") << 429 << "Please wait a moment before refreshing again." << all << 4 << 3 << false;
    QTest::newRow("0") << 0 << kGeneric << all << 4 << 3 << false;
    QTest::newRow("405") << 405 << kGeneric << all << 4 << 3 << false;
}

void TestTolvarSocialService::reportFailure() {
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QStringList, threads);
    QFETCH(int, unread);
    QFETCH(int, accounts);
    QFETCH(bool, closed);
    QVERIFY(showFirstPage());
    QCOMPARE(state().value("accounts").toList().size(), 3);
    SocialServiceTestHook::openThread(*social(), QJsonObject{{"id", "t1"}, {"platform", "facebook"}});
    // The test hook opens the thread inside the service; the state map is brought up to date by
    // this call. The thread was given without a name, so the title is the fallback.
    social()->updateState();
    QCOMPARE(state().value("title").toString(), QStringLiteral("Social conversation"));

    social()->reportFailure(status);
    QCOMPARE(state().value("error").toString(), error);
    QCOMPARE(threadIds(), threads);
    QCOMPARE(state().value("unreadCount").toInt(), unread);
    QCOMPARE(state().value("accounts").toList().size(), accounts);
    QCOMPARE(state().value("thread").toMap().isEmpty(), closed);
    QCOMPARE(social()->threadId().isEmpty(), closed);

    // Showing the page again clears the text.
    social()->setVisible(false);
    social()->setVisible(true);
    QCOMPARE(state().value("error").toString(), QString());
}

void TestTolvarSocialService::timersFollowPageAndApplication() {
    // Refresh every 40 ms, accounts every 60 and unread every 80, short enough for several ticks
    // in one wait.
    SocialServiceTestHook::setIntervals(*social(), 40, 60, 80);
    social()->setVisible(true);
    // The repeated call must not load again: one accounts request and one list request follow from
    // the pair.
    social()->setVisible(true);
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    QCOMPARE(fake().received("accounts").size(), 1);
    QCOMPARE(listRequests().size(), 1);
    // While the application is inactive only the unread timer acts.
    QTRY_VERIFY(fake().received("inbox").size() - listRequests().size() >= 6);
    QCOMPARE(fake().received("accounts").size(), 1);
    QCOMPARE(listRequests().size(), 1);

    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QTRY_VERIFY(listRequests().size() >= 3);
    QTRY_VERIFY(fake().received("accounts").size() >= 3);

    // A hidden page stops the refresh and accounts ticks.
    social()->setVisible(false);
    // A request sent before the page was hidden may still be under way. The counts are taken after
    // it has ended, or it would look like a tick of a stopped timer.
    QTRY_VERIFY(settled());
    const int lists = listRequests().size();
    const int accounts = fake().received("accounts").size();
    const int snapshots = fake().received("inbox").size() - lists;
    // Two more snapshot passes give a measured stretch of time in which the list and accounts
    // counts must stand still.
    QTRY_VERIFY(fake().received("inbox").size() - lists >= snapshots + 6);
    QCOMPARE(listRequests().size(), lists);
    QCOMPARE(fake().received("accounts").size(), accounts);
}

// Goes through the access object that conversation actions use to change the list. A change has to
// be begun before the conversation is forgotten, so that a page requested earlier cannot bring the
// row back.
void TestTolvarSocialService::conversationChangesThroughAccess() {
    QVERIFY(showFirstPage());
    SocialInboxAccess access(*social());
    QVERIFY(access.canStart());
    fake().script("inbox", scripted([](Script &s) { s.held = true; }));
    social()->refresh();
    // The second list request is the refresh; the first came from showing the page. It has to be
    // held at the fake before the change begins.
    QTRY_COMPARE(listRequests().size(), 2);
    QTRY_COMPARE(fake().heldCount(), 1);
    // A deletion confirmed while a list page is under way: that page no longer applies.
    access.beginConversationChange();
    access.forgetConversation("t1");
    access.updateState();
    QCOMPARE(threadIds(), QStringList({"t2", "t3"}));
    // Forgetting t1 also takes its 3 unread messages from the total of 4.
    QCOMPARE(state().value("unreadCount").toInt(), 1);
    QCOMPARE(state().value("inboxBusy").toBool(), false);
    // The held page still contains t1. It is let go after the change, and the rows must stay as
    // they are.
    QCOMPARE(fake().releaseHeld(), 1);
    QTRY_VERIFY(settled());
    QCOMPARE(threadIds(), QStringList({"t2", "t3"}));

    access.inbox(false);
    QTRY_VERIFY(!state().value("inboxBusy").toBool() && settled());
    // The fake never hid t1, so a list requested after the change shows it again; forgetting is
    // local and does not block later pages.
    QCOMPARE(threadIds(), QStringList({"t2", "t1", "t3"}));
    m_bench->service().signOut();
    m_bench->service().syncSocialContext();
    // An access object made while signed in follows the service's present state and refuses to
    // start once it is signed out.
    QVERIFY(!access.canStart());
}

void TestTolvarSocialService::sharedFunctions() {
    // Success takes both a status from 200 to 299 and the boolean true in the reply. The text
    // "true", the status 300 and a missing field each fail.
    QCOMPARE(TolvarSocialService::replySucceeded(204, {{"success", true}}), true);
    QCOMPARE(TolvarSocialService::replySucceeded(200, {{"success", "true"}}), false);
    QCOMPARE(TolvarSocialService::replySucceeded(300, {{"success", true}}), false);
    QCOMPARE(TolvarSocialService::replySucceeded(200, {}), false);
    // A name of blanks counts as missing, so the handle is used next, and the fixed text after
    // that. The text that is chosen is not trimmed: " ann " keeps its spaces.
    QCOMPARE(TolvarSocialService::threadTitle({{"name", "  "}, {"participantHandle", " ann "}}),
             QStringLiteral(" ann "));
    QCOMPARE(TolvarSocialService::threadTitle({{"name", "\t"}, {"participantHandle", ""}}),
             QStringLiteral("Social conversation"));
    // Numbers become text, so "7" and 7 are one entry, and the four values give a set of two.
    QCOMPARE(TolvarSocialService::idSet(QJsonArray{"7", 7, "a", "a"}), (QSet<QString>{"7", "a"}));
    const QString id = TolvarSocialService::newRequestId();
    // Lower-case hexadecimal groups of 8, 4, 4, 4 and 12 digits, without the braces that QUuid
    // adds by default.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$").match(id).hasMatch());
}

TOLVAR_TEST_MAIN(TestTolvarSocialService)
#include "tst_TolvarSocialService.moc"
