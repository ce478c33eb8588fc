// The social page's one map: the keys the parts set kept beside the keys derived from the parts, and what
// the composer may do with the open thread as it stands.
#include <QJsonArray>
#include <QTest>

#include "service/social/SocialChannel.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/thread/SocialHiddenMessages.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "support/TestRunner.hpp"

// Rebuilds the page's map from real parts, without a server or transport, and reads the keys the
// page would show. The parts share one channel and one page state; the inbox also uses the
// thread's store of hidden messages, and the composer works on the thread. Tests change a part or
// set a key and then call rebuilt, because the returned map reflects the parts as they were at
// that rebuild.
class TestSocialPageState : public QObject {
    Q_OBJECT
private slots:
    void init();

    void setKeysStay();
    void composer_data();
    void composer();

private:
    // Hidden messages are pruned from the thread before the map is built, so that the map and the
    // thread's own message ids agree.
    [[nodiscard]] QVariantMap rebuilt() {
        m_thread->pruneHidden();
        m_page.rebuild({m_channel, *m_unread, *m_inbox, *m_thread, *m_composer});
        return m_page.map();
    }

    SocialChannel m_channel;
    SocialPageState m_page;
    std::unique_ptr<SocialUnread> m_unread;
    std::unique_ptr<SocialThread> m_thread;
    std::unique_ptr<SocialInbox> m_inbox;
    std::unique_ptr<SocialComposer> m_composer;
};

// The thread is made before the inbox and the composer, since the inbox takes its hidden store and
// the composer a reference to it. The context has a scope but no transport, which is enough to
// count as signed in.
void TestSocialPageState::init() {
    m_channel.setContext(QString("e").repeated(64), QString(), {});
    m_page.clear();
    m_unread = std::make_unique<SocialUnread>(m_channel);
    m_thread = std::make_unique<SocialThread>(m_channel, m_page);
    m_inbox = std::make_unique<SocialInbox>(m_channel, m_page, m_thread->hidden());
    m_composer = std::make_unique<SocialComposer>(*m_thread, m_page);
}

void TestSocialPageState::setKeysStay() {
    m_page.set("error", "e");
    m_page.set("muted", true);
    m_inbox->setThreads({QJsonObject{{"id", "a"}, {"activityAt", "1"}, {"name", "Ann"}},
                         QJsonObject{{"id", "b"}, {"activityAt", "2"}}});
    QVariantMap state = rebuilt();
    QCOMPARE(state.value("error").toString(), QStringLiteral("e"));
    QCOMPARE(state.value("muted"), QVariant(true));
    QCOMPARE(state.value("signedIn"), QVariant(true));
    QCOMPARE(state.value("accountScope").toString(), m_channel.scope());
    // The rows come out by latest activity: b with 2 stands before a with 1, though a was given
    // first. As b has no name, it gets the fallback title.
    const QVariantList threads = state.value("threads").toList();
    QCOMPARE(threads.size(), 2);
    QCOMPARE(threads.at(0).toMap().value("title").toString(), QStringLiteral("Social conversation"));
    QCOMPARE(threads.at(1).toMap().value("title").toString(), QStringLiteral("Ann"));
    QCOMPARE(state.value("thread").toMap(), QVariantMap());
    QCOMPARE(state.value("title").toString(), QString());
    QCOMPARE(state.value("replyNotice").toString(), QString());

    // Hidden messages leave the loaded page at the next rebuild.
    m_thread->load({{"id", "a"}},
                   {QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}, QJsonObject{{"id", 3}, {"deleted", true}}});
    // Of the messages 1, 2 and 3, the second is hidden here and the third was loaded as deleted,
    // so one remains. The numeric id 1 is reported as the text "1", the form in which hidden ids
    // are stored too.
    m_thread->hidden().store("a", {"2"});
    state = rebuilt();
    QCOMPARE(state.value("messages").toList().size(), 1);
    QCOMPARE(m_thread->messageIds(), QStringList{"1"});
    // A removed key must stay away after the next rebuild, which shows that the rebuild does not
    // bring back keys that were set by hand.
    m_page.remove("error");
    QVERIFY(!rebuilt().contains("error"));
}

// Each variant changes one field of a thread that can be answered, so a row's result has a single
// cause. A notice stands for a thread that takes no replies; a text that cannot be sent gives no
// notice.
void TestSocialPageState::composer_data() {
    QTest::addColumn<QJsonObject>("thread");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<QString>("notice");
    const QJsonObject open{{"id", "a"}, {"platform", "facebook"}, {"canReply", true}, {"connectionCurrent", true}};
    QJsonObject deleted = open;
    deleted.insert("deleted", true);
    QJsonObject disconnected = open;
    disconnected.insert("connectionCurrent", false);
    QJsonObject closedReplies = open;
    closedReplies.insert("canReply", false);
    QJsonObject tiktok = open;
    tiktok.insert("platform", "tiktok");
    QJsonObject pending = open;
    pending.insert("openSend", QJsonObject{{"sendId", "s"}});
    QTest::newRow("a text") << open << "hi" << true << QString();
    QTest::newRow("blank") << open << "   " << false << QString();
    QTest::newRow("too long") << open << QString(10001, 'x') << false << QString();
    // The platform has a say in the length: 6001 characters are already too many here, while the
    // row above uses 10001 for Facebook.
    QTest::newRow("long for TikTok") << tiktok << QString(6001, 'x') << false << QString();
    // An unfinished send blocks the next one but leaves the composer enabled and without a notice.
    QTest::newRow("an open send") << pending << "hi" << false << QString();
    QTest::newRow("deleted") << deleted << "hi" << false << "This conversation was deleted. Replies are unavailable.";
    QTest::newRow("replies closed") << closedReplies << "hi" << false
                                    << "Replies are unavailable for this conversation.";
    QTest::newRow("disconnected") << disconnected << "hi" << false
                                  << "Reconnect this social account in Tolvar\u2019s web inbox to reply.";
}

// The thread is loaded before the draft is written, as the draft belongs to the open thread. The
// map and the page's own canSend must agree, and the composer is enabled exactly when there is no
// notice: blank text leaves it enabled with canSend false.
void TestSocialPageState::composer() {
    QFETCH(QJsonObject, thread);
    QFETCH(QString, text);
    QFETCH(bool, canSend);
    QFETCH(QString, notice);
    m_thread->load(thread, {});
    m_composer->draft(text);
    const QVariantMap state = rebuilt();
    QCOMPARE(state.value("draft").toString(), text);
    QCOMPARE(state.value("canSend").toBool(), canSend);
    QCOMPARE(m_page.canSend(), canSend);
    QCOMPARE(state.value("replyNotice").toString(), notice);
    QCOMPARE(state.value("composerEnabled").toBool(), notice.isEmpty());
    QCOMPARE(state.value("unresolved").toBool(), thread.contains("openSend"));
}

TOLVAR_TEST_MAIN(TestSocialPageState)
#include "tst_SocialPageState.moc"
