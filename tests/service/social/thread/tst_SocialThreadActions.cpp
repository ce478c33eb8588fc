// What changes how the open thread stands for this user: the mute setting, messages hidden for him, the
// read mark of what is on screen, and hiding the whole conversation with its saved request.
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/social/list/SocialInbox.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "service/social/thread/SocialThreadActions.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

// Changes a conversation on the fake server through SocialThreadActions and checks both sides, the
// fake's record and what thread, list and page show afterwards. An action marks the thread busy,
// sends its request and applies the change locally when it is confirmed. Most calls have a
// condition, such as a known setting, a loaded message or a visible page, and without it nothing
// is sent. A deletion is saved first, so that it can be repeated unchanged.
class TestSocialThreadActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void muteAndHide();
    void readMarkOfWhatIsShown();
    void deletionRepeatsItsRequest();

private:
    // The thread comes first because the list takes its hidden messages from it; the actions come
    // last since they refer to all the others.
    struct Parts {
        explicit Parts(SocialPartsBench &bench)
            : thread(bench.channel(), bench.page())
            , inbox(bench.channel(), bench.page(), thread.hidden())
            , unread(bench.channel())
            , actions({bench.channel(), bench.page(), thread, inbox, unread}) {}
        SocialThread thread;
        SocialInbox inbox;
        SocialUnread unread;
        SocialThreadActions actions;
    };
    bool idle(Parts &parts) {
        return TestWait::until([&] { return parts.thread.isIdle() && m_parts->settled(); }, SocialServiceBench::kWait);
    }

    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialThreadActions::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialThreadActions::init() {
    // A deletion left in the store would be taken up again, and its old request id would be
    // repeated instead of a new one.
    QSettings().remove(QStringLiteral("tolvar/social"));
    QVERIFY(m_parts->start());
}

void TestSocialThreadActions::cleanup() {
    m_parts->stop();
}

void TestSocialThreadActions::muteAndHide() {
    Parts parts(*m_parts);
    parts.inbox.load(false);
    QVERIFY(m_parts->open(parts.thread, "t2"));
    parts.actions.setMuted(true);
    // Not known to be available yet: nothing is sent.
    QVERIFY(parts.thread.isIdle());
    parts.actions.requestNotificationSetting();
    // Only now may setMuted() send; the same call before this answer had no effect.
    QTRY_COMPARE_WITH_TIMEOUT(m_parts->page().value("muteAvailable"), QVariant(true), SocialServiceBench::kWait);
    parts.actions.setMuted(true);
    QVERIFY(idle(parts));
    QVERIFY(m_parts->fake().muted("t2"));
    QCOMPARE(m_parts->page().value("muted"), QVariant(true));

    const int generation = parts.thread.hidden().generation();
    parts.actions.hideMessages({"8"});
    // Busy at once, so idle() waits for the answer and does not pass before the request.
    QVERIFY(parts.thread.isActionBusy());
    QVERIFY(idle(parts));
    QVERIFY(m_parts->fake().hiddenMessages("t2").contains("8"));
    QVERIFY(parts.thread.hidden().of("t2").contains("8"));
    // Hiding raises the generation, which overtakes any load begun before it.
    QVERIFY(parts.thread.hidden().generation() > generation);
    // The history is loaded again after hiding, and message 8 is checked only when the new page is
    // there.
    QTRY_VERIFY_WITH_TIMEOUT(parts.thread.isHistoryReady() && m_parts->settled(), SocialServiceBench::kWait);
    QVERIFY(!parts.thread.messageIds().contains("8"));
    // An id that is not loaded sends nothing.
    parts.actions.hideMessages({"99"});
    QVERIFY(parts.thread.isIdle());
}

void TestSocialThreadActions::readMarkOfWhatIsShown() {
    // Set by hand, as this test opens no window that could make the application active.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    Parts parts(*m_parts);
    parts.inbox.load(false);
    QVERIFY(m_parts->open(parts.thread, "t2"));
    // The page hidden, or the newest message not on screen: no mark.
    parts.actions.markVisibleRead({"11"}, false);
    parts.actions.markVisibleRead({"5"}, true);
    // Each call above met only one of the two conditions: 11 is the newest message but the page
    // was hidden, while 5 was visible but is not the newest.
    QVERIFY(!parts.thread.isReadMarkInFlight());
    parts.actions.markVisibleRead({"11"}, true);
    QVERIFY(parts.thread.isReadMarkInFlight());
    QTRY_VERIFY_WITH_TIMEOUT(!parts.thread.isReadMarkInFlight() && m_parts->settled(), SocialServiceBench::kWait);
    const auto marks = m_parts->fake().received("inbox-read");
    QCOMPARE(marks.size(), 1);
    // The mark goes out as the number 11, although message ids are handled as text here.
    QCOMPARE(marks.at(0).body.value("readThrough"), QJsonValue(11));
    // The open thread takes over the read state itself once the mark is confirmed.
    QCOMPARE(parts.thread.detail().value("unread"), QJsonValue(false));
}

void TestSocialThreadActions::deletionRepeatsItsRequest() {
    Parts parts(*m_parts);
    // Gives the list its rows, from which the deletion has to take t2.
    parts.inbox.load(false);
    QVERIFY(m_parts->open(parts.thread, "t2"));
    Script lost;
    // After a 502 the deletion may or may not have happened, so the command stays saved and the
    // thread stays open.
    lost.status = 502;
    m_parts->fake().script("inbox-conversation-visibility", lost);
    parts.actions.deleteConversation();
    QVERIFY(idle(parts));
    QCOMPARE(m_parts->page().error(),
             QStringLiteral("Deletion is unconfirmed. Check deletion to retry the same request."));
    const QJsonObject saved = parts.thread.saved().value("delete", QString());
    QVERIFY(!saved.isEmpty());
    // The same call is the retry: it finds the saved command and sends that instead of making a
    // new one.
    parts.actions.deleteConversation();
    QVERIFY(idle(parts));
    // The thread closes only now, with the deletion confirmed.
    QVERIFY(parts.thread.id().isEmpty());
    QVERIFY(m_parts->fake().hidden().contains("t2"));
    QVERIFY(parts.inbox.row("t2").isEmpty());
    QList<QString> requestIds;
    for (const auto &request : m_parts->fake().received("inbox-conversation-visibility"))
        if (request.body.value("hide") == QJsonValue(true))
            requestIds.append(request.body.value("requestId").toString());
    // Exactly two hiding requests with one id, the lost one and its repeat.
    QCOMPARE(requestIds, (QList<QString>{saved.value("requestId").toString(), saved.value("requestId").toString()}));
}

TOLVAR_TEST_MAIN(TestSocialThreadActions)
#include "tst_SocialThreadActions.moc"
