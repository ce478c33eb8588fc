// The messages the operator deleted for himself: stored per scope and thread, only ever growing, and the
// generation that tells a load begun before a hiding that it is overtaken.
#include <QTest>

#include "service/social/SocialChannel.hpp"
#include "service/social/thread/SocialHiddenMessages.hpp"
#include "support/TestRunner.hpp"

class TestSocialHiddenMessages : public QObject {
    Q_OBJECT
private slots:
    void growsAndLastsPerScope();
};

void TestSocialHiddenMessages::growsAndLastsPerScope() {
    SocialChannel channel;
    channel.setContext(QString("a").repeated(64), QString(), {});
    SocialHiddenMessages hidden(channel);
    QVERIFY(hidden.of("t1").isEmpty());
    hidden.store("t1", {"1", "2"});
    hidden.store("t1", {"3"});
    hidden.store("t1", {});
    QCOMPARE(hidden.of("t1"), (QSet<QString>{"1", "2", "3"}));
    QVERIFY(hidden.of("t2").isEmpty());

    // Another store of the same scope reads what was stored; another scope has its own.
    SocialHiddenMessages again(channel);
    QCOMPARE(again.of("t1"), (QSet<QString>{"1", "2", "3"}));
    const int generation = again.generation();
    again.overtake();
    QCOMPARE(again.generation(), generation + 1);
    channel.setContext(QString("b").repeated(64), QString(), {});
    again.reset();
    QVERIFY(again.generation() > generation + 1);
    QVERIFY(again.of("t1").isEmpty());
}

TOLVAR_TEST_MAIN(TestSocialHiddenMessages)
#include "tst_SocialHiddenMessages.moc"
