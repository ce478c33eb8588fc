// The conversation list: pages without hidden or deleted conversations, filters that start it again, and
// the accounts whose loss clears the account filter.
#include <QSignalSpy>
#include <QTest>

#include "service/social/list/SocialInbox.hpp"
#include "service/social/thread/SocialHiddenMessages.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

namespace {
// Keeps the order of the rows, so comparisons check order as well as content. A row without an id
// gives an empty string and is not skipped.
QStringList ids(const QJsonArray &rows) {
    QStringList list;
    for (const QJsonValue &row : rows)
        list.append(row.toObject().value("id").toString());
    return list;
}
} // namespace

// Each test builds its own hidden messages and inbox on the shared bench, which is started and
// stopped around it. The hidden messages are declared first because the inbox is given them and
// must be destroyed before them.
class TestSocialInbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesWithoutHiddenOrDeleted();
    void filtersStartAgain();
    void lostAccountClearsItsFilter();
    void failedCheckReports();

private:
    // Waits for the inbox to be idle and the bench to be settled, since either alone could be true
    // between two requests. Returns false on a timeout, which the caller has to verify.
    bool loaded(SocialInbox &inbox) {
        return TestWait::until([&] { return !inbox.isBusy() && m_parts->settled(); }, SocialServiceBench::kWait);
    }

    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialInbox::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialInbox::init() {
    QVERIFY(m_parts->start());
    // Requests made while the bench started are dropped, so counts and lists hold only what the
    // test causes.
    m_parts->fake().clearReceived();
}

void TestSocialInbox::cleanup() {
    m_parts->stop();
}

void TestSocialInbox::pagesWithoutHiddenOrDeleted() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialInbox inbox(m_parts->channel(), m_parts->page(), hidden);
    QSignalSpy changed(&inbox, &SocialInbox::listChanged);
    inbox.load(false);
    // Busy must be set by load() itself; otherwise loaded() could see an idle inbox and return
    // before the first page.
    QVERIFY(inbox.isBusy());
    QVERIFY(loaded(inbox));
    QCOMPARE(ids(inbox.threads()), QStringList({"t1", "t2", "t3"}));
    QVERIFY(inbox.hasMore());
    // Each page is awaited before the next is asked for, and the loop ends when the inbox reports
    // no more.
    while (inbox.hasMore()) {
        inbox.more();
        QVERIFY(loaded(inbox));
    }
    // t5 is deleted and t6 hidden; the later row of t3 replaces the earlier one, so it is the latest.
    QCOMPARE(ids(inbox.threads()), QStringList({"t1", "t2", "t3", "t4", "t7", "t8"}));
    // Published latest first, with a title and the preview line of an unopened conversation.
    const QVariantMap first = inbox.published().constFirst().toMap();
    QCOMPARE(first.value("id").toString(), QStringLiteral("t3"));
    QCOMPARE(first.value("preview").toString(), QStringLiteral("Open conversation"));
    QVERIFY(!first.value("title").toString().isEmpty());
    // A lower bound only: the first page and at least one further page each change the list.
    QVERIFY(changed.size() >= 2);
}

void TestSocialInbox::filtersStartAgain() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialInbox inbox(m_parts->channel(), m_parts->page(), hidden);
    QSignalSpy changing(&inbox, &SocialInbox::filtersChanging);
    inbox.load(false);
    QVERIFY(loaded(inbox));
    // Puts an old error on the page, to show that a change of filters removes it.
    m_parts->page().set("error", "old");
    // The search text is trimmed before it is stored and sent: "  x  " becomes "x". That is also
    // why "x " further down counts as the same filter.
    inbox.setFilters("  x  ", "facebook", QString());
    QCOMPARE(changing.size(), 1);
    QCOMPARE(inbox.search(), QStringLiteral("x"));
    // Checked before waiting: the old rows must go as soon as the filters change, not when the new
    // page arrives.
    QVERIFY(inbox.threads().isEmpty());
    QVERIFY(!m_parts->page().value("error").isValid());
    QCOMPARE(m_parts->page().value("forwardTargets").toList(), QVariantList());
    QVERIFY(loaded(inbox));
    const auto lists = m_parts->fake().received("inbox");
    QCOMPARE(lists.last().item("search"), QStringLiteral("x"));
    QCOMPARE(lists.last().item("platform"), QStringLiteral("facebook"));
    // The same filters again send nothing.
    inbox.setFilters("x ", "facebook", QString());
    QCOMPARE(changing.size(), 1);
    QCOMPARE(m_parts->fake().received("inbox").size(), lists.size());
}

void TestSocialInbox::lostAccountClearsItsFilter() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialInbox inbox(m_parts->channel(), m_parts->page(), hidden);
    // Sets the filter to an account that the loaded accounts will not contain. The filter holds
    // until loadAccounts() has its answer, and only then is it emptied.
    inbox.setFilters(QString(), QString(), "gone");
    QVERIFY(loaded(inbox));
    inbox.loadAccounts();
    QTRY_VERIFY_WITH_TIMEOUT(m_parts->page().value("accounts").isValid(), SocialServiceBench::kWait);
    QCOMPARE(inbox.account(), QString());
    // Lets a load started by the cleared filter finish before the inbox goes out of scope.
    QVERIFY(loaded(inbox));
}

void TestSocialInbox::failedCheckReports() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialInbox inbox(m_parts->channel(), m_parts->page(), hidden);
    QSignalSpy failed(&inbox, &SocialInbox::failed);
    // Refuses the visibility check rather than the list itself. The status must arrive as the
    // first argument of failed().
    Script refused;
    refused.status = 403;
    m_parts->fake().script("inbox-conversation-visibility", refused);
    inbox.load(false);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, SocialServiceBench::kWait);
    QCOMPARE(failed.at(0).at(0).toInt(), 403);
    // A failed check has to end the busy state too, and the rows stay unpublished because it is
    // not known which of them are hidden.
    QVERIFY(!inbox.isBusy());
    QVERIFY(inbox.threads().isEmpty());
}

TOLVAR_TEST_MAIN(TestSocialInbox)
#include "tst_SocialInbox.moc"
