#include <QProcess>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/ThreadKeyProbePaths.hpp"

// The SIP protocol stack is loaded with the first message a process reads; its exit handler must leave the thread
// keys of other libraries alone, or GLib aborts the exit.
class TestVorlaneProtocolStack : public QObject {
    Q_OBJECT
private slots:
    void exitDeletesOnlyTheStacksOwnThreadKey();
    void aProcessThatReadsNoMessageNeverRunsTheHandler();
};

void TestVorlaneProtocolStack::exitDeletesOnlyTheStacksOwnThreadKey() {
    QProcess probe;
    probe.start(QStringLiteral(TOLVAR_THREAD_KEY_PROBE), {QStringLiteral("read")});
    QVERIFY2(probe.waitForFinished(60000), qPrintable(probe.errorString()));
    const QByteArray out = probe.readAllStandardOutput();
    const QByteArray err = probe.readAllStandardError();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == 0, err.constData());
    // The handler did run, on a key of the stack's own.
    QVERIFY2(out.contains("the stack deleted its thread key"), out.constData());
}

void TestVorlaneProtocolStack::aProcessThatReadsNoMessageNeverRunsTheHandler() {
    QProcess probe;
    probe.start(QStringLiteral(TOLVAR_THREAD_KEY_PROBE), {});
    QVERIFY2(probe.waitForFinished(60000), qPrintable(probe.errorString()));
    const QByteArray out = probe.readAllStandardOutput();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    QVERIFY2(!out.contains("the stack deleted"), out.constData());
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneProtocolStack)
#include "tst_VorlaneProtocolStack.moc"
