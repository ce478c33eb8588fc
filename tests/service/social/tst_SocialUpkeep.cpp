// What keeps the social page current: the refresh and accounts timers, which follow the page, and what a
// failed request says and invalidates.
#include <QSignalSpy>
#include <QTest>

#include "service/social/reply/SocialComposer.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/reply/SocialSender.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "service/social/SocialUpkeep.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

// Builds the parts of the social page on a shared bench and checks how the upkeep drives them.
// Showing or hiding the page starts or stops two timers and loads data, while a reported failure
// sets the page's error and may empty the list or close the thread. The channel and the page state
// belong to the bench, so they must be started before a Parts object is made and outlive it.
class TestSocialUpkeep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void timersFollowThePage();
    void failures_data();
    void failures();

private:
    // The members are built in the order of their declaration, not of the initializer list, and
    // later ones take references to earlier ones. The inbox needs the thread's hidden store, the
    // sender needs the media part, and the upkeep comes last; moving a member up could hand out a
    // reference to a part not yet built.
    struct Parts {
        explicit Parts(SocialPartsBench &bench)
            : unread(bench.channel())
            , thread(bench.channel(), bench.page())
            , inbox(bench.channel(), bench.page(), thread.hidden())
            , composer(thread, bench.page())
            , media(bench.channel(), bench.page(), thread, composer)
            , sender(bench.channel(), bench.page(), thread, composer, media)
            , upkeep({bench.channel(), bench.page(), unread, inbox, thread, sender}) {}
        SocialUnread unread;
        SocialThread thread;
        SocialInbox inbox;
        SocialComposer composer;
        SocialMedia media;
        SocialSender sender;
        SocialUpkeep upkeep;
    };

    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialUpkeep::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialUpkeep::init() {
    QVERIFY(m_parts->start());
    // Drops what the start itself may have sent, so that the counts in a test cover its own
    // requests.
    m_parts->fake().clearReceived();
}

void TestSocialUpkeep::cleanup() {
    m_parts->stop();
}

void TestSocialUpkeep::timersFollowThePage() {
    Parts parts(*m_parts);
    // An error left from before must disappear when the page is shown.
    m_parts->page().setError("old");
    parts.upkeep.setVisible(true);
    QVERIFY(parts.upkeep.refreshTimer().isActive());
    QVERIFY(parts.upkeep.accountsTimer().isActive());
    QCOMPARE(m_parts->page().error(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!parts.inbox.isBusy() && m_parts->settled(), SocialServiceBench::kWait);
    QCOMPARE(m_parts->fake().received("accounts").size(), 1);
    QCOMPARE(parts.inbox.threads().size(), 3);
    parts.upkeep.setVisible(false);
    QVERIFY(!parts.upkeep.refreshTimer().isActive());
    QVERIFY(!parts.upkeep.accountsTimer().isActive());
    // Started in a scope with the page hidden, only the unread total is kept.
    parts.upkeep.started();
    QVERIFY(parts.unread.timer().isActive());
    QVERIFY(!parts.upkeep.refreshTimer().isActive());
}

// A 401 empties the list but keeps the draft; 403 and 404 remove just the open conversation, t2,
// together with its draft. The remaining rows change nothing but the error text.
void TestSocialUpkeep::failures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("threads");
    QTest::addColumn<bool>("draftKept");
    QTest::newRow("session expired") << 401 << "Your Tolvar session expired. Sign in again." << QStringList() << true;
    QTest::newRow("no access") << 403 << "This account no longer has access to this conversation."
                               << QStringList{"t1", "t3"} << false;
    QTest::newRow("gone") << 404 << "This conversation is no longer available." << QStringList{"t1", "t3"} << false;
    QTest::newRow("too many") << 429 << "Please wait a moment before refreshing again." << QStringList{"t1", "t2", "t3"}
                              << true;
    QTest::newRow("other") << 500 << "Could not connect to Social. Check your connection and try again."
                           << QStringList{"t1", "t2", "t3"} << true;
}

void TestSocialUpkeep::failures() {
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QStringList, threads);
    QFETCH(bool, draftKept);
    Parts parts(*m_parts);
    parts.inbox.load(false);
    QTRY_VERIFY_WITH_TIMEOUT(!parts.inbox.isBusy() && m_parts->settled(), SocialServiceBench::kWait);
    // The open thread has to be a row of the loaded list, so that a 403 or 404 has something to
    // remove from it.
    parts.thread.load(parts.inbox.row("t2"), {});
    parts.composer.draft("kept?");
    // The parts are not wired to each other here, so the test connects the closing signal itself.
    // Without this connection the draft would survive a 403 too.
    QObject::connect(&parts.thread, &SocialThread::closing, &parts.composer, [&](const QString &id, bool keep) {
        if (!keep)
            parts.composer.forget(id);
    });
    QSignalSpy changed(&parts.upkeep, &SocialUpkeep::upkeepChanged);
    parts.upkeep.reportFailure(status);
    // One failure gives one signal, however many parts it changes.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_parts->page().error(), error);
    QStringList ids;
    // The inbox keeps its rows in id order, t1, t2, t3; the order by activity belongs to the
    // page's map.
    for (const QJsonValue &row : parts.inbox.threads())
        ids.append(row.toObject().value("id").toString());
    QCOMPARE(ids, threads);
    const bool closed = status == 401 || status == 403 || status == 404;
    QCOMPARE(parts.thread.id().isEmpty(), closed);
    QCOMPARE(parts.composer.of("t2").value("text").toString(), draftKept ? QStringLiteral("kept?") : QString());
}

TOLVAR_TEST_MAIN(TestSocialUpkeep)
#include "tst_SocialUpkeep.moc"
