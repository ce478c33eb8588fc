// Forwarding: the targets that can take a draft, the list's row before a target's, and the draft opened
// in the destination for review, refused where a draft is already waiting.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/social/list/SocialInbox.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/reply/SocialForward.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/thread/SocialHiddenMessages.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

// Runs a forward from choosing a target to the draft waiting in the destination, with real list,
// thread, composer and media parts on one page state. SocialForward calls back with the target's
// id, and the test's callback loads that row into the thread, so the draft that follows lands in
// the destination. Results are read from the page's values and the composer.
class TestSocialForward : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void targetsAndDrafts();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialForward::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialForward::init() {
    QVERIFY(m_parts->start());
}

void TestSocialForward::cleanup() {
    m_parts->stop();
}

void TestSocialForward::targetsAndDrafts() {
    SocialPageState &page = m_parts->page();
    SocialThread thread(m_parts->channel(), page);
    SocialInbox inbox(m_parts->channel(), page, thread.hidden());
    SocialComposer composer(thread, page);
    SocialMedia media(m_parts->channel(), page, thread, composer);
    QStringList opened;
    // The callback names forward before its construction is finished; that works because it runs
    // only later, from forwardTo(). It must load the target, or the composer would still be on the
    // source conversation.
    SocialForward forward({m_parts->channel(), page, inbox, thread, composer, media}, [&](const QString &id) {
        opened.append(id);
        thread.load(forward.listed(id), {});
    });
    forward.load(QString(), false);
    // The busy mark is set before load() returns, so waiting for false cannot end before the
    // request has begun.
    QCOMPARE(page.value("forwardBusy"), QVariant(true));
    QTRY_COMPARE_WITH_TIMEOUT(page.value("forwardBusy"), QVariant(false), SocialServiceBench::kWait);
    const QVariantList targets = page.value("forwardTargets").toList();
    QCOMPARE(targets.size(), 3);
    QVERIFY(!targets.at(0).toMap().value("title").toString().isEmpty());
    QCOMPARE(forward.listed("t2").value("id"), QJsonValue("t2"));
    // An unknown id gives an empty object, not an error.
    QVERIFY(forward.listed("t9").isEmpty());

    // The source needs its messages loaded, since the forwarded text is taken from them by id.
    thread.load(m_parts->row("t1"), {QJsonObject{{"id", 4}, {"text", "one"}}, QJsonObject{{"id", 5}, {"text", "two"}}});
    forward.forwardTo("t2", {"4", "5"});
    QCOMPARE(opened, QStringList({"t2"}));
    QCOMPARE(thread.id(), QStringLiteral("t2"));
    // The texts of 4 and 5 follow one heading, with a blank line between them.
    QCOMPARE(composer.current().value("text").toString(), QStringLiteral("Forwarded message:\none\n\ntwo"));
    QCOMPARE(page.value("sendNotice").toString(), QStringLiteral("Review the forwarded message, then choose Send."));

    // The destination now has a draft: a second forward is refused.
    thread.load(m_parts->row("t1"), {QJsonObject{{"id", 4}, {"text", "one"}}});
    forward.forwardTo("t2", {"4"});
    // The refusal comes before the callback: opened still holds just the first forward, and t1
    // stays open.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(page.error(), QStringLiteral("That conversation already has a draft. Finish it before forwarding."));
    forward.forwardTo("t9", {"4"});
    // A target that is not listed replaces the earlier error with its own.
    QCOMPARE(page.error(), QStringLiteral("Choose an available conversation to forward to."));
}

TOLVAR_TEST_MAIN(TestSocialForward)
#include "tst_SocialForward.moc"
