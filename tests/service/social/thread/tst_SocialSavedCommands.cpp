// Commands of the open thread saved before they leave: one key per scope, thread, kind and item, and a
// store that could not be written leaves nothing behind that poses as saved.
#include <QSignalSpy>
#include <QTest>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/thread/SocialSavedCommands.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"
#include "support/UnwritableSettings.hpp"

// Stores commands in QSettings through the thread that owns them, without any server. The store
// takes scope and thread from what is open at the moment, so loading another id changes what the
// same call finds. Kind and item complete the key; an empty item serves commands that exist once
// per thread.
class TestSocialSavedCommands : public QObject {
    Q_OBJECT
private slots:
    void keyedByThreadAndItem();
    void unwritableStoreRefuses();
};

void TestSocialSavedCommands::keyedByThreadAndItem() {
    SocialChannel channel;
    channel.setContext(QString("a").repeated(64), QString(), {});
    SocialPageState page;
    SocialThread thread(channel, page);
    SocialSavedCommands &saved = thread.saved();
    thread.load({{"id", "t1"}}, {});
    QVERIFY(saved.save("send", {{"requestId", "r1"}}, QString()));
    QVERIFY(saved.save("reaction", {{"requestId", "r2"}}, "5"));
    QCOMPARE(saved.value("send", QString()).value("requestId"), QJsonValue("r1"));
    QVERIFY(saved.contains("reaction", "5"));
    QVERIFY(!saved.contains("reaction", "6"));
    QVERIFY(saved.key("send", QString()).startsWith("tolvar/social/" + channel.scope() + "/send/"));

    // Another thread sees none of them.
    thread.load({{"id", "t2"}}, {});
    // The command of t1 is still stored, but the lookup now goes by t2.
    QVERIFY(!saved.contains("send", QString()));
    thread.load({{"id", "t1"}}, {});
    saved.remove("send", QString());
    QVERIFY(!saved.contains("send", QString()));
    // Removing one kind leaves the others of the thread alone.
    QVERIFY(saved.contains("reaction", "5"));
}

void TestSocialSavedCommands::unwritableStoreRefuses() {
    SocialChannel channel;
    // Another scope than in the first test, which leaves its reaction command in the store.
    channel.setContext(QString("c").repeated(64), QString(), {});
    SocialPageState page;
    SocialThread thread(channel, page);
    thread.load({{"id", "t1"}}, {});
    // Attached after load(), so only the failed save is counted.
    QSignalSpy changed(&thread, &SocialThread::threadChanged);
    {
        const UnwritableSettings unwritable;
        QVERIFY(unwritable.isActive());
        // Unlike save(), saveCommand() on the thread also reports a failure: it sets the page's
        // error and announces a change.
        QVERIFY(!thread.saveCommand("delete", {{"requestId", "r"}}, QString()));
        QVERIFY(!thread.saved().contains("delete", QString()));
    }
    QCOMPARE(page.error(), QString::fromLatin1(SocialSavedCommands::kNotSaved));
    QCOMPARE(changed.size(), 1);
    // Asked again once the store can be written: QSettings holds unsaved values in memory, and the
    // refused command must not appear late from there.
    QVERIFY(!thread.saved().contains("delete", QString()));
}

TOLVAR_TEST_MAIN(TestSocialSavedCommands)
#include "tst_SocialSavedCommands.moc"
