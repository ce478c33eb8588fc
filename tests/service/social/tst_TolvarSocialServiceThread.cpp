// The open conversation of the social inbox against the local fake: opening, the visibility-checked
// history and its order, preview lines, read marks, hidden messages, conversation deletion, muting and
// the provider refresh.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/social/TolvarSocialService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SocialServiceBench.hpp"

namespace {
// Expected wordings, compared verbatim with the "error" and "providerWarning" entries of state(),
// so a changed text in the service has to be changed here too.
const QString kGeneric = QStringLiteral("Could not connect to Social. Check your connection and try again.");
const QString kHideUnconfirmed = QStringLiteral("Could not confirm the deletion. Refresh before trying again.");
const QString kDeleteUnconfirmed = QStringLiteral("Deletion is unconfirmed. Check deletion to retry the same request.");
const QString kProviderWarning = QStringLiteral("Could not refresh the connected account. Showing saved messages.");
// One request name serves two purposes: with "hide" false it checks which messages may be shown,
// with "hide" true it hides them. A script set for it therefore meets whichever of the two is sent
// next.
const QString kMessageVisibility = QStringLiteral("inbox-message-visibility");
// Upper limit in milliseconds for each wait. The QTRY macros return as soon as their condition
// holds, so a high value costs time only in a failing run.
constexpr int kWait = 30000;

using Script = BusinessFakeSocial::Script;
const auto scripted = &SocialServiceBench::scripted;
const auto idsOf = &SocialServiceBench::idsOf;
} // namespace

// Lets a Script travel through the QVariant based test table of muting_data(). The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(BusinessFakeSocial::Script)

class TestTolvarSocialServiceThread : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // each data row. A slot ending in _data fills the table for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void openingShowsCheckedHistoryInOrder();
    void openingNeedsAListedThread();
    void longHistoryCheckedInBlocks();
    void uncheckedHistoryShowsNothing();
    void refreshKeepsHistoryCursor();
    void previewsOfListedThreads();
    void readMark_data();
    void readMark();
    void hidingMessages();
    void hiddenMessagesOutliveTheService();
    void deletionKeepsItsRequestId();
    void muting_data();
    void muting();
    void providerRefresh();
    void repliesOfClosedThreadLeaveNoBusyFlag();

private:
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] QStringList messageIds() const { return idsOf(state().value("messages").toList()); }
    [[nodiscard]] QString preview(const QString &threadId) const;
    [[nodiscard]] bool idle() const { return m_bench->idle(); }
    bool showList(int pages = 1) { return m_bench->showList(pages); }
    bool open(const QString &id) { return m_bench->open(id); }

    // One bench serves the whole run: initTestCase() creates it, init() starts it and cleanup()
    // stops it, so a test may restart the service without building a new bench.
    std::unique_ptr<SocialServiceBench> m_bench;
};

void TestTolvarSocialServiceThread::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>();
    // A failure here makes Qt Test skip all test functions, so none of them runs on a bench that
    // is not ready.
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocialServiceThread::init() {
    // Hidden ids and saved deletions of an earlier test stay out of this one.
    QSettings().remove(QStringLiteral("tolvar/social"));
    // The start comes after the settings are wiped; the other way round, the service could already
    // have read what an earlier test stored.
    QVERIFY(m_bench->start());
}

void TestTolvarSocialServiceThread::cleanup() {
    // readMark() activates the application. Qt Test runs cleanup() after a failed test as well, so
    // the active state does not leak into the next one.
    setApplicationState(Qt::ApplicationInactive);
    m_bench->stop();
}

// Searches the rows of the thread list by id. A thread that is not listed gives an empty string,
// so a comparison with a non-empty text also proves that the row is there.
QString TestTolvarSocialServiceThread::preview(const QString &threadId) const {
    for (const QVariant &row : state().value("threads").toList())
        if (row.toMap().value("id").toString() == threadId)
            return row.toMap().value("preview").toString();
    return QString();
}

void TestTolvarSocialServiceThread::openingShowsCheckedHistoryInOrder() {
    QVERIFY(showList());
    // Drops the requests made by showList(), so the counts and first() calls below refer to the
    // opening alone.
    fake().clearReceived();
    QVERIFY(open("t2"));
    // 6 is hidden on the server, 7 deleted; 9 and 10 share their time and sort by number.
    QCOMPARE(messageIds(), QStringList({"5", "8", "9", "10", "11"}));
    // Messages hidden by the server and messages flagged as deleted end up in the same local set.
    // That set is what keeps 7 away after the refresh further down.
    QCOMPARE(social()->hiddenMessages("t2"), (QSet<QString>{"6", "7"}));
    QCOMPARE(state().value("thread").toMap().value("sourceId").toString(), QStringLiteral("ig-thread-2"));
    QCOMPARE(state().value("title").toString(), QStringLiteral("Bo Lind"));
    QCOMPARE(state().value("hasMoreMessages").toBool(), false);
    QCOMPARE(state().value("muteAvailable").toBool(), true);
    QCOMPARE(state().value("muted").toBool(), false);
    // The newest message has an attachment and no text.
    QCOMPARE(preview("t2"), QStringLiteral("Attachment"));
    // Unavailable content is not the same as hidden: 8 keeps its place in the history and merely
    // carries a flag, while the lookup of the deleted 7 gives an empty map.
    QCOMPARE(social()->messageById("8").value("unavailable").toBool(), true);
    QVERIFY(social()->messageById("7").isEmpty());

    const auto detail = fake().received("inbox-detail");
    QCOMPARE(detail.size(), 1);
    QCOMPARE(detail.first().query, (QList<QPair<QString, QString>>{{"id", "t2"}}));
    QCOMPARE(fake().received("inbox-messages").first().query,
             (QList<QPair<QString, QString>>{{"id", "t2"}, {"limit", "50"}}));
    const auto checks = fake().received(kMessageVisibility);
    QCOMPARE(checks.size(), 1);
    // The ids go out as numbers but in text order, where "10" and "11" come before "5". JSON
    // arrays compare by position, so this order is part of the expectation. The deleted 7 is asked
    // about too.
    QCOMPARE(checks.first().body,
             (QJsonObject{{"id", "t2"}, {"messageIds", QJsonArray{10, 11, 5, 6, 7, 8, 9}}, {"hide", false}}));
    // Opening also asks for the mute state, which is where the "muteAvailable" and "muted" values
    // above come from.
    QCOMPARE(fake().received("inbox-notification-get").first().item("id"), QStringLiteral("t2"));

    // The server drops the deleted flag and edits a message: the edit shows, the deleted one stays away.
    QJsonArray items{QJsonObject{{"id", 7}, {"createdAt", "2026-12-11T08:01:00Z"}, {"text", "Back again"}},
                     QJsonObject{{"id", 9}, {"createdAt", "2026-12-11T08:03:00Z"}, {"text", "nine, edited"}}};
    // The scripted page holds just two messages. The refresh has to merge them into the loaded
    // history: 5, 8, 10 and 11 are absent from the answer and must still be there afterwards.
    fake().script("inbox-messages", scripted([&items](Script &s) {
                      s.field = "items";
                      s.value = items;
                  }));
    social()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QCOMPARE(messageIds(), QStringList({"5", "8", "9", "10", "11"}));
    QCOMPARE(social()->messageById("9").value("text").toString(), QStringLiteral("nine, edited"));
}

void TestTolvarSocialServiceThread::openingNeedsAListedThread() {
    QVERIFY(showList());
    QVERIFY(open("t1"));
    // The error is cleared before the spy exists, so a signal sent by this call cannot be counted
    // as one from the refused openings.
    social()->clearError();
    fake().clearReceived();
    QSignalSpy changed(social(), &TolvarSocialService::changed);
    // Three ids that must be refused: an empty one, "t8", which is not on the single list page
    // loaded here, and "T1", which differs from the open thread by case alone.
    social()->openThread(QString());
    social()->openThread("t8");
    social()->openThread("T1");
    QCOMPARE(changed.size(), 0);
    QCOMPARE(social()->threadId(), QStringLiteral("t1"));
    QVERIFY(fake().received().isEmpty());
}

void TestTolvarSocialServiceThread::longHistoryCheckedInBlocks() {
    QVERIFY(showList());
    QVERIFY(open("t1"));
    QCOMPARE(messageIds().size(), 50);
    // The fake's thread t1 holds messages 1 to 450. The first page of 50 is the newest one, 401 to
    // 450, and each older page is put in front of it.
    QCOMPARE(messageIds().first(), QStringLiteral("401"));
    for (int page = 2; page <= 9; ++page) {
        // Checked before each load, so the flag must stay true through page 8 (400 messages) and
        // turn false with page 9 (450).
        QVERIFY(state().value("hasMoreMessages").toBool());
        social()->moreMessages();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
        QCOMPARE(messageIds().size(), page * 50);
    }
    QCOMPARE(state().value("hasMoreMessages").toBool(), false);
    QCOMPARE(messageIds().first(), QStringLiteral("1"));
    QCOMPARE(messageIds().last(), QStringLiteral("450"));
    fake().clearReceived();
    // With no older page left, the call must end without a request.
    social()->moreMessages();
    QVERIFY(fake().received().isEmpty());

    // A refresh brings an edit of the newest message; it shows only once all three blocks are confirmed.
    const QJsonArray edited{QJsonObject{{"id", 450}, {"createdAt", "2026-12-10T07:29:00Z"}, {"text", "Edited"}}};
    fake().script("inbox-messages", scripted([&edited](Script &s) {
                      s.field = "items";
                      s.value = edited;
                  }));
    // Stays at -1 until the edited text is first seen, then keeps the number of checks received by
    // that moment. A text shown after the first block would leave 1 here instead of 3.
    int checksWhenShown = -1;
    const auto watch = connect(social(), &TolvarSocialService::changed, this, [this, &checksWhenShown] {
        const QVariantList messages = state().value("messages").toList();
        if (checksWhenShown < 0 && !messages.isEmpty() &&
            messages.last().toMap().value("text").toString() == QLatin1String("Edited"))
            checksWhenShown = int(fake().received(kMessageVisibility).size());
    });
    // Forgets the peak counts of the page loads above, so the value compared below belongs to this
    // refresh.
    m_bench->wire()->mostRunning.clear();
    social()->refresh();
    // Waits for the edit as well as for idle(), because the comparison below needs a value
    // recorded by the lambda.
    QTRY_VERIFY_WITH_TIMEOUT(idle() && checksWhenShown > 0, kWait);
    // The lambda writes to a local variable, while its context object, the test class, outlives
    // this function. The connection is cut before that variable goes away.
    disconnect(watch);
    QCOMPARE(checksWhenShown, 3);
    const auto checks = fake().received(kMessageVisibility);
    QCOMPARE(checks.size(), 3);
    // The 450 loaded ids are split into blocks of at most 200: 200 + 200 + 50.
    QCOMPARE(checks.at(0).body.value("messageIds").toArray().size(), 200);
    QCOMPARE(checks.at(1).body.value("messageIds").toArray().size(), 200);
    QCOMPARE(checks.at(2).body.value("messageIds").toArray().size(), 50);
    // One block after the other.
    QCOMPARE(m_bench->wire()->mostRunning.value(kMessageVisibility), 1);
    QCOMPARE(messageIds().size(), 450);
}

void TestTolvarSocialServiceThread::uncheckedHistoryShowsNothing() {
    QVERIFY(showList());
    QVERIFY(open("t1"));
    for (int page = 0; page < 4; ++page) {
        social()->moreMessages();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    }
    // The first page and four more make 250 messages, which need two checks, of 200 and 50 ids.
    // That gives the scripted failure below a second block to hit.
    QCOMPARE(messageIds().size(), 250);

    // The second block's answer names an id that was not asked about.
    fake().clearReceived();
    fake().script(kMessageVisibility, scripted([](Script &s) {
                      // Lets the first check pass and changes the one after it.
                      s.after = 1;
                      s.field = "hiddenIds";
                      s.value = QJsonArray{9999};
                  }));
    social()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QCOMPARE(fake().received(kMessageVisibility).size(), 2);
    // One bad block empties the whole history. The 200 messages of the first block were confirmed
    // in this run and still must not be shown, as the history counts as checked only in full.
    QVERIFY(messageIds().isEmpty());
    QCOMPARE(state().value("historyReady").toBool(), false);
    QCOMPARE(state().value("error").toString(), kGeneric);

    // A state other than "succeeded" on the first block: nothing shown either.
    social()->refresh();
    // The script is used up, so this refresh succeeds and fills the history again. Without this
    // step the empty list below could be a leftover of the first failure.
    QTRY_VERIFY_WITH_TIMEOUT(idle() && state().value("historyReady").toBool(), kWait);
    fake().script(kMessageVisibility, scripted([](Script &s) {
                      s.field = "state";
                      s.value = "pending";
                  }));
    social()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QVERIFY(messageIds().isEmpty());
    QCOMPARE(state().value("historyReady").toBool(), false);
    QCOMPARE(state().value("error").toString(), kGeneric);
}

void TestTolvarSocialServiceThread::refreshKeepsHistoryCursor() {
    QVERIFY(showList());
    QVERIFY(open("t1"));
    social()->moreMessages();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    // Two pages are loaded, messages 351 to 450, so the next older page starts at cursor "c350".
    QCOMPARE(messageIds().size(), 100);
    // The newest page answers with its own cursor "c400"; the loaded older page keeps "c350".
    social()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QCOMPARE(messageIds().size(), 100);
    fake().clearReceived();
    social()->moreMessages();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    // Had the refresh replaced the cursor with "c400", this call would fetch messages that are
    // already loaded, and the count below would stay at 100 instead of reaching 150.
    QCOMPARE(fake().received("inbox-messages").first().item("before"), QStringLiteral("c350"));
    QCOMPARE(messageIds().size(), 150);
}

void TestTolvarSocialServiceThread::previewsOfListedThreads() {
    // Three list pages are loaded because a preview needs a listed thread, and t8 is not on the
    // first page.
    QVERIFY(showList(3));
    fake().clearReceived();
    for (const char *id : {"t3", "t4", "t7"})
        social()->loadPreview(id);
    // A fourth while three run, and an unlisted one, are refused.
    social()->loadPreview("t8");
    social()->loadPreview("t5");
    // Read straight after the calls: the three previews are already under way and neither of the
    // two refused calls has added to them.
    QCOMPARE(m_bench->wire()->running.value("inbox-messages"), 3);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    // Still three once all is finished, so the refused calls were dropped and not queued for
    // later.
    QCOMPARE(fake().received("inbox-messages").size(), 3);
    // A preview asks for 10 messages, while opening a thread asks for 50.
    QCOMPARE(fake().received("inbox-messages").first().query,
             (QList<QPair<QString, QString>>{{"id", "t3"}, {"limit", "10"}}));
    // White space collapsed; unavailable content; nothing saved at all.
    QCOMPARE(preview("t3"), QStringLiteral("Fresh bread today"));
    QCOMPARE(preview("t4"), QStringLiteral("Content unavailable"));
    QCOMPARE(preview("t7"), QStringLiteral("No saved messages"));
    // Two checks for three previews: t7 has no messages, so there are no ids to ask about.
    QCOMPARE(fake().received(kMessageVisibility).size(), 2);

    // The refusal above did not use up t8's attempt, so it can be loaded now. A preview also
    // records hidden ids, here 41, in the same set that opening a thread uses.
    social()->loadPreview("t8");
    QTRY_VERIFY_WITH_TIMEOUT(idle() && preview("t8") == QLatin1String("No visible messages"), kWait);
    QVERIFY(social()->hiddenMessages("t8").contains("41"));
    // One attempt per thread within a minute.
    social()->loadPreview("t3");
    // The three previews and t8 make four. The repeated call for t3 adds none.
    QCOMPARE(fake().received("inbox-messages").size(), 4);

    // A failure is silent: the row falls back to its default line.
    fake().script("inbox-messages", scripted([](Script &s) { s.status = 500; }));
    social()->loadPreview("t1");
    QTRY_VERIFY_WITH_TIMEOUT(idle() && fake().received("inbox-messages").size() == 5, kWait);
    QCOMPARE(preview("t1"), QStringLiteral("Open conversation"));
    // The error may be missing from the state or be empty; both count as silent.
    QVERIFY(!state().contains("error") || state().value("error").toString().isEmpty());

    // The open thread's own line keeps the text as it is.
    QVERIFY(open("t3"));
    // The line taken from a preview load had its white space collapsed; once the thread is open,
    // the line comes from its own history with spaces and line break kept.
    QCOMPARE(preview("t3"), QStringLiteral("  Fresh\nbread   today "));
}

void TestTolvarSocialServiceThread::readMark_data() {
    QTest::addColumn<QJsonValue>("readThrough");
    QTest::addColumn<QVariantList>("visible");
    QTest::addColumn<QJsonValue>("answered");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("unreadAfter");
    // Undefined stands for "do not script this answer"; readMark() then leaves the fake's own
    // value in place.
    const QJsonValue given = QJsonValue::Undefined;
    const QVariantList both{"9", "10", "11"};
    QTest::newRow("newest and read mark on screen") << given << both << given << true << false;
    QTest::newRow("read mark off screen") << QJsonValue(9) << QVariantList{"10", "11"} << given << false << true;
    QTest::newRow("newest off screen") << given << QVariantList{"9", "10"} << given << false << true;
    // The odd mark is listed among the visible ids here and in the next row. The refusal must then
    // come from its value, as it cannot be blamed on a mark that is off screen.
    QTest::newRow("read mark 0") << QJsonValue(0) << QVariantList{"0", "11"} << given << false << true;
    QTest::newRow("read mark 2.5") << QJsonValue(2.5) << QVariantList{"2.5", "11"} << given << false << true;
    QTest::newRow("read mark as text") << QJsonValue("11") << both << given << false << true;
    // The mark sent is 11. An answer of 12 still reloads the lists, one of 10 does not, and in
    // both rows the thread stays unread because the answer differs from what was sent.
    QTest::newRow("answer reads further") << given << both << QJsonValue(12) << true << true;
    QTest::newRow("answer reads less") << given << both << QJsonValue(10) << true << true;
}

void TestTolvarSocialServiceThread::readMark() {
    QFETCH(QJsonValue, readThrough);
    QFETCH(QVariantList, visible);
    QFETCH(QJsonValue, answered);
    QFETCH(bool, sent);
    QFETCH(bool, unreadAfter);
    // cleanup() leaves the application inactive, so each row activates it again before a read mark
    // is tried.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QVERIFY(showList());
    // The script has to be in place before the thread is opened, because opening is what fetches
    // the detail with its read mark.
    if (!readThrough.isUndefined())
        fake().script("inbox-detail", scripted([&readThrough](Script &s) {
                          s.times = -1;
                          s.field = "readThrough";
                          s.value = readThrough;
                      }));
    if (!answered.isUndefined())
        fake().script("inbox-read", scripted([&answered](Script &s) {
                          s.field = "readThrough";
                          s.value = answered;
                      }));
    QVERIFY(open("t2"));
    QCOMPARE(state().value("unreadCount").toInt(), 4);
    fake().clearReceived();
    social()->markVisibleRead(visible);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    const auto reads = fake().received("inbox-read");
    // Rows that expect no request end after this block; there the thread must also have kept its
    // unread flag.
    QCOMPARE(reads.size(), sent ? 1 : 0);
    QCOMPARE(state().value("thread").toMap().value("unread").toBool(), unreadAfter);
    if (!sent)
        return;
    const QJsonObject body = reads.first().body;
    QCOMPARE(body.value("id"), QJsonValue("t2"));
    // The mark names 11, the newest message, and not the last id the caller happened to list.
    QCOMPARE(body.value("readThrough"), QJsonValue(11));
    // 36 characters is the length of a UUID written with hyphens and without braces.
    QCOMPARE(body.value("requestId").toString().size(), 36);
    // Undefined and 12 give true, 10 gives false. This decides whether the two reloads below are
    // expected.
    const bool accepted = answered.isUndefined() || answered.toInt() >= 11;
    // An accepted mark reloads the unread total and the list.
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    const auto lists = fake().received("inbox");
    // The two reloads use the same request and are told apart by their limit: 100 for the total,
    // 50 for the list. A search is used because their order is not part of the rule.
    QCOMPARE(std::any_of(lists.begin(), lists.end(), [](const auto &r) { return r.item("limit") == "100"; }), accepted);
    QCOMPARE(std::any_of(lists.begin(), lists.end(), [](const auto &r) { return r.item("limit") == "50"; }), accepted);
    if (!unreadAfter) {
        QCOMPARE(state().value("thread").toMap().value("unreadCount").toInt(), 0);
        // Waits, because the total comes from a reload that may end later. It drops from 4 to 3,
        // as one conversation fewer is unread.
        QTRY_COMPARE_WITH_TIMEOUT(state().value("unreadCount").toInt(), 3, kWait);
        for (const QVariant &row : state().value("threads").toList())
            if (row.toMap().value("id") == QLatin1String("t2"))
                QCOMPARE(row.toMap().value("unread").toBool(), false);
    }
}

void TestTolvarSocialServiceThread::hidingMessages() {
    QVERIFY(showList());
    QVERIFY(open("t2"));
    fake().clearReceived();
    // 201 entries that all name the same valid message. They are refused, so the entries are
    // counted before duplicates are dropped.
    QVariantList tooMany;
    for (int i = 0; i < 201; ++i)
        tooMany.append("5");
    social()->hideMessages(tooMany);
    // One unknown id refuses the whole call; the valid "5" is not sent on its own.
    social()->hideMessages({"5", "999"});
    social()->hideMessages({});
    QVERIFY(fake().received().isEmpty());
    QCOMPARE(state().value("actionBusy").toBool(), false);

    // One id more than was sent: unconfirmed, and the messages stay until the history says otherwise.
    fake().script(kMessageVisibility, scripted([](Script &s) {
                      s.field = "hiddenIds";
                      s.value = QJsonArray{8, 9, 10};
                  }));
    // Takes the list at the first signal that carries the error. The history is loaded again
    // afterwards and may change it, so a look at the end could not tell whether the messages had
    // stayed until then.
    QStringList shownAtError;
    const auto watch = connect(social(), &TolvarSocialService::changed, this, [this, &shownAtError] {
        if (shownAtError.isEmpty() && state().value("error").toString() == kHideUnconfirmed)
            shownAtError = messageIds();
    });
    // Ids may come as text or as numbers. Both reach the server as numbers, as the body compared
    // below shows.
    social()->hideMessages({"8", 9});
    // The flag is up before the call returns, so a caller sees at once that an action is running.
    QCOMPARE(state().value("actionBusy").toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    disconnect(watch);
    QCOMPARE(shownAtError, QStringList({"5", "8", "9", "10", "11"}));
    QCOMPARE(fake().received(kMessageVisibility).first().body,
             (QJsonObject{{"id", "t2"}, {"messageIds", QJsonArray{8, 9}}, {"hide", true}}));
    // The history was loaded again after the answer.
    QCOMPARE(fake().received("inbox-detail").size(), 1);

    // Removes the error of the first attempt, so the empty error at the end speaks for the second
    // one.
    social()->clearError();
    social()->hideMessages({"10"});
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QVERIFY(!messageIds().contains("10"));
    QVERIFY(social()->hiddenMessages("t2").contains("10"));
    QCOMPARE(state().value("error").toString(), QString());
}

void TestTolvarSocialServiceThread::hiddenMessagesOutliveTheService() {
    QVERIFY(showList());
    QVERIFY(open("t2"));
    social()->hideMessages({"5"});
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QCOMPARE(messageIds(), QStringList({"8", "9", "10", "11"}));
    const QString scope = social()->scope();

    // A new service, and a server that forgot: the stored ids still keep the message away.
    QVERIFY(m_bench->restart());
    // After the reset the fake no longer knows that 5 was hidden. If the service relied on the
    // server alone, 5 would be back in the list.
    fake().reset();
    QVERIFY(showList());
    QVERIFY(open("t2"));
    QCOMPARE(messageIds(), QStringList({"8", "9", "10", "11"}));
    // Hidden ids are stored per scope and thread. The thread id enters the key as the hex form of
    // its SHA-256 hash, so changing this layout would lose ids that are already stored.
    const QString key = QStringLiteral("tolvar/social/") + scope + QStringLiteral("/hidden/") +
                        QString::fromLatin1(QCryptographicHash::hash("t2", QCryptographicHash::Sha256).toHex());
    const QStringList stored = QSettings().value(key).toStringList();
    // Compared as sets, because the stored order carries no meaning. 5 was hidden by the user, 6
    // by the server, and 7 is the deleted message.
    QCOMPARE(QSet<QString>(stored.begin(), stored.end()), (QSet<QString>{"5", "6", "7"}));

    // Another scope and back reads the settings again.
    QSettings().setValue(key, QStringList{"5", "6", "7", "8"});
    // The service answers from memory: 8 was added to the settings behind its back and is not seen
    // yet.
    QCOMPARE(social()->hiddenMessages("t2").contains("8"), false);
    // Ids all stored already write nothing: the outside change survives.
    social()->storeHiddenMessages("t2", {"5", "7"});
    // Had the call written the service's own three ids, 8 would be gone and the size would be 3.
    QCOMPARE(QSettings().value(key).toStringList().size(), 4);
    // Switching to another scope and back makes the service drop its ids in memory and read the
    // stored ones, which now include 8.
    social()->setContext(QStringLiteral("e").repeated(64), social()->dataFolder(), m_bench->counted(m_bench->wire()));
    social()->setContext(scope, social()->dataFolder(), m_bench->counted(m_bench->wire()));
    QCOMPARE(social()->hiddenMessages("t2").contains("8"), true);
    // Waits until the bench has settled, so that cleanup() does not stop it in the middle of work
    // started by the context changes.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
}

void TestTolvarSocialServiceThread::deletionKeepsItsRequestId() {
    QVERIFY(showList());
    QVERIFY(open("t2"));
    fake().clearReceived();
    // An answer that lists no cleared conversation leaves the deletion unconfirmed, even though
    // the request itself succeeded. The script covers one answer, so it is set again before each
    // further attempt.
    const auto unconfirmed = scripted([](Script &s) {
        s.field = "clearedConversationIds";
        s.value = QJsonArray();
    });
    fake().script("inbox-conversation-visibility", unconfirmed);
    social()->deleteConversation();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    QCOMPARE(state().value("error").toString(), kDeleteUnconfirmed);
    QCOMPARE(state().value("deletePending").toBool(), true);
    // An unconfirmed deletion must not close the thread; the user needs it open to try again.
    QCOMPARE(social()->threadId(), QStringLiteral("t2"));
    const QJsonObject first = fake().received("inbox-conversation-visibility").first().body;
    QCOMPARE(first.value("conversationIds"), QJsonValue(QJsonArray{"t2"}));
    QCOMPARE(first.value("hide"), QJsonValue(true));
    const QString requestId = first.value("requestId").toString();
    QCOMPARE(requestId.size(), 36);

    fake().script("inbox-conversation-visibility", unconfirmed);
    social()->deleteConversation();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    // The whole body is the same, request id included, so the server can recognise the retry as
    // the same deletion.
    QCOMPARE(fake().received("inbox-conversation-visibility").last().body, first);

    // After a restart the saved deletion is found again and confirmed (the fake lists the thread again).
    QVERIFY(m_bench->restart());
    fake().reset();
    QVERIFY(showList());
    QVERIFY(open("t2"));
    // The service is new and the fake was reset, so this flag can only come from the stored
    // request.
    QCOMPARE(state().value("deletePending").toBool(), true);
    // Taken before the deletion, because a confirmed one closes the thread and empties the list.
    const QStringList shown = messageIds();
    fake().clearReceived();
    social()->deleteConversation();
    // Waits for a list request too: a confirmed deletion reloads the list, and the rows checked
    // below depend on it.
    QTRY_VERIFY_WITH_TIMEOUT(idle() && !fake().received("inbox").isEmpty(), kWait);
    QCOMPARE(fake().received("inbox-conversation-visibility").first().body, first);
    QCOMPARE(social()->threadId(), QString());
    QVERIFY(state().value("thread").toMap().isEmpty());
    QVERIFY(!idsOf(state().value("threads").toList()).contains("t2"));
    QCOMPARE(state().value("error").toString(), QString());
    // The messages on screen are added to the hidden ids, so they stay away even if the server
    // lists the thread again.
    for (const QString &id : shown)
        QVERIFY(social()->hiddenMessages("t2").contains(id));
    QSettings settings;
    settings.beginGroup(QStringLiteral("tolvar/social/") + social()->scope() + QStringLiteral("/delete"));
    // The stored request has to go once it is confirmed. Otherwise a later deletion would be sent
    // with the old request id.
    QVERIFY(settings.childKeys().isEmpty());
    settings.endGroup();

    // The next thread's deletion is a new request.
    QVERIFY(open("t1"));
    // Left unconfirmed again; the request id is all that matters here.
    fake().script("inbox-conversation-visibility", unconfirmed);
    social()->deleteConversation();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    const QString next = fake().received("inbox-conversation-visibility").last().body.value("requestId").toString();
    QVERIFY(!next.isEmpty() && next != requestId);
}

void TestTolvarSocialServiceThread::muting_data() {
    QTest::addColumn<QString>("thread");
    QTest::addColumn<Script>("getScript");
    QTest::addColumn<Script>("setScript");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("mutedBefore");
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("mutedAfter");
    QTest::addColumn<QString>("error");
    // An empty script leaves the answer as it is.
    const Script none;
    // In the fake, t3 starts out muted and t2 does not, which is why the rows differ in
    // "mutedBefore".
    QTest::newRow("unmute") << "t3" << none << none << true << true << false << false << "";
    QTest::newRow("mute") << "t2" << none << none << true << false << true << true << "";
    // The server's answer counts, not the wish: it says false after true was asked for, so the
    // thread stays unmuted and no error is raised.
    QTest::newRow("server keeps it unmuted") << "t2" << none << scripted([](Script &s) {
        s.field = "muted";
        s.value = false;
    }) << true << false << true << false << "";
    // A failed request keeps the former state and, unlike the row above, reports an error.
    QTest::newRow("set fails") << "t2" << none << scripted([](Script &s) { s.status = 500; }) << true << false << true
                               << false << kGeneric;
    // The text "true" is not a boolean, so the mute state counts as unknown: muting is unavailable
    // and no set request may follow. An answer for another thread, in the next row, is treated the
    // same way.
    QTest::newRow("muted as text") << "t3" << scripted([](Script &s) {
        s.field = "muted";
        s.value = "true";
    }) << none << false << false << true
                                   << false << "";
    QTest::newRow("other thread answers") << "t3" << scripted([](Script &s) {
        s.field = "id";
        s.value = "t2";
    }) << none << false << false << true << false
                                          << "";
}

void TestTolvarSocialServiceThread::muting() {
    QFETCH(QString, thread);
    QFETCH(Script, getScript);
    QFETCH(Script, setScript);
    QFETCH(bool, available);
    QFETCH(bool, mutedBefore);
    QFETCH(bool, wanted);
    QFETCH(bool, mutedAfter);
    QFETCH(QString, error);
    QVERIFY(showList());
    // Both scripts are set before the opening, because opening already fetches the mute state.
    fake().script("inbox-notification-get", getScript);
    fake().script("inbox-notification-set", setScript);
    QVERIFY(open(thread));
    QCOMPARE(state().value("muteAvailable").toBool(), available);
    QCOMPARE(state().value("muted").toBool(), mutedBefore);
    fake().clearReceived();
    social()->setMuted(wanted);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    // Where the mute state is unavailable, setMuted() must end without a request and without an
    // error.
    QCOMPARE(fake().received("inbox-notification-set").size(), available ? 1 : 0);
    QCOMPARE(state().value("muted").toBool(), mutedAfter);
    QCOMPARE(state().value("error").toString(), error);
    if (!available)
        return;
    QCOMPARE(fake().received("inbox-notification-set").first().body, (QJsonObject{{"id", thread}, {"muted", wanted}}));

    // A closed thread has nothing to mute, whatever the last mute keys say.
    social()->reportFailure(404);
    social()->setMuted(!wanted);
    QCOMPARE(fake().received("inbox-notification-set").size(), 1);
}

void TestTolvarSocialServiceThread::providerRefresh() {
    QVERIFY(showList());
    QVERIFY(open("t2"));
    fake().clearReceived();
    social()->refreshProvider();
    // The detail request shows that the history was loaded again after the provider's answer; the
    // failing case below waits for the same sign.
    QTRY_VERIFY_WITH_TIMEOUT(idle() && fake().received("inbox-detail").size() == 1, kWait);
    // The provider is asked with the thread's "sourceId", not with the inbox id "t2".
    QCOMPARE(fake().received("inbox-refresh-messages").first().body, (QJsonObject{{"id", "ig-thread-2"}}));
    QCOMPARE(state().value("providerWarning").toString(), QString());

    // A failed refresh warns and shows the saved messages again.
    fake().clearReceived();
    fake().script("inbox-refresh-messages", scripted([](Script &s) { s.status = 502; }));
    social()->refreshProvider();
    QTRY_VERIFY_WITH_TIMEOUT(idle() && fake().received("inbox-detail").size() == 1, kWait);
    QCOMPARE(state().value("providerWarning").toString(), kProviderWarning);
    // The warning stands beside a usable history: all five visible messages are still there and
    // "error" is not involved.
    QCOMPARE(state().value("historyReady").toBool(), true);
    QCOMPARE(messageIds().size(), 5);

    // A thread whose network id is a number sends nothing.
    QVERIFY(open("t3"));
    // The warning belongs to the thread it arose in, so opening another one removes it.
    QCOMPARE(state().value("providerWarning").toString(), QString());
    fake().clearReceived();
    social()->refreshProvider();
    QVERIFY(fake().received("inbox-refresh-messages").isEmpty());
    // Looks at the sending side as well, since a request under way might not have reached the fake
    // yet.
    QCOMPARE(m_bench->wire()->running.value("inbox-refresh-messages"), 0);
}

void TestTolvarSocialServiceThread::repliesOfClosedThreadLeaveNoBusyFlag() {
    QVERIFY(showList());
    QVERIFY(open("t2"));
    // The fake holds this answer back until releaseHeld(), which gives the test time to close the
    // thread in between.
    fake().script(kMessageVisibility, scripted([](Script &s) { s.held = true; }));
    social()->hideMessages({"5"});
    QCOMPARE(state().value("actionBusy").toBool(), true);
    // The thread is closed while the hide is under way; its late answer changes nothing.
    social()->reportFailure(404);
    // Closing lowers the flag at once. Waiting for the late answer instead would keep the next
    // thread's actions blocked.
    QCOMPARE(state().value("actionBusy").toBool(), false);
    QVERIFY(state().value("thread").toMap().isEmpty());
    // The request must have reached the fake first, or there would be nothing to release.
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, kWait);
    QCOMPARE(fake().releaseHeld(), 1);
    // The busy flag was down before the release, so it cannot tell when the late answer has
    // arrived; settled() is awaited instead.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    QCOMPARE(state().value("actionBusy").toBool(), false);
    QCOMPARE(state().value("historyBusy").toBool(), false);
    QVERIFY(messageIds().isEmpty());
    // The server's answer arrived after the thread was closed, so the id is not recorded as
    // hidden.
    QVERIFY(!social()->hiddenMessages("t2").contains("5"));
    // Previews are not held back by the dropped action.
    fake().clearReceived();
    social()->loadPreview("t3");
    QTRY_COMPARE_WITH_TIMEOUT(preview("t3"), QStringLiteral("Fresh bread today"), kWait);

    // The same for a history load of a thread that is closed.
    QVERIFY(open("t1"));
    // The delay of 400 ms keeps the load running while the thread is closed below.
    fake().script("inbox-messages", scripted([](Script &s) { s.delayMs = 400; }));
    social()->refresh();
    QCOMPARE(state().value("historyBusy").toBool(), true);
    // A 403 closes the thread just as the 404 does above.
    social()->reportFailure(403);
    QCOMPARE(state().value("historyBusy").toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(idle(), kWait);
    // The delayed page must not fill the list of a thread that is no longer open.
    QVERIFY(messageIds().isEmpty());
    QCOMPARE(state().value("historyReady").toBool(), false);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
TOLVAR_TEST_MAIN(TestTolvarSocialServiceThread)
#include "tst_TolvarSocialServiceThread.moc"
