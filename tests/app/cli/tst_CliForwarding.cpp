/*
 * Runs the real application twice in one environment and checks that what the second instance is
 * given is carried out by the first. Each table row holds the arguments, the log lines the first
 * instance must print and the number of calls it must create. The log output of the first instance
 * is the only evidence read, so the log texts are part of what is tested.
 */
#include <QTest>

#include "support/AppProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

// Texts of a second instance carried out by the running application's command model.
class TestCliForwarding : public QObject {
    Q_OBJECT
private slots:
    void secondaryTextsReachTheCommandModel_data();
    void secondaryTextsReachTheCommandModel();
};

void TestCliForwarding::secondaryTextsReachTheCommandModel_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("expected");
    // How often the call line may appear in the whole output: 0 for the refused scheme, which must
    // leave no call behind.
    QTest::addColumn<int>("calls");
    QTest::newRow("sip link places one call")
        << QStringList{"sip:alice@fwd.test"}
        << QByteArrayList{"[CliModel]: Detecting URI command: `sip:alice@fwd.test`"} << 1;
    QTest::newRow("tel link") << QStringList{"tel:alice@fwd.test"} << QByteArrayList{"[CliModel]: Using scheme tel"}
                              << 1;
    QTest::newRow("command with its argument")
        << QStringList{"call sip-address=sip:alice@fwd.test"}
        << QByteArrayList{"[CliModel]: Detecting cli command: `call sip-address=sip:alice@fwd.test`"} << 1;
    QTest::newRow("unsupported scheme queues nothing")
        << QStringList{"mailto:x"} << QByteArrayList{"Not a valid URI: `mailto:x` Unsupported scheme: `mailto`."} << 0;
}

void TestCliForwarding::secondaryTextsReachTheCommandModel() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, expected);
    QFETCH(int, calls);
    TestEnvironment env;
    AppProcess primary(env);
    primary.start({"--verbose"});
    // The second instance needs a running one to hand its text to, so it starts only after this
    // line.
    QVERIFY2(primary.waitForOutput("[Main] Running application"), primary.output().constData());

    AppProcess secondary(env);
    QCOMPARE(secondary.run(arguments), 0);
    for (const QByteArray &line : expected)
        QVERIFY2(primary.waitForOutput(line), primary.output().constData());
    // Texts are handled in their order of arrival: once a later "show" has run, the link is done.
    AppProcess later(env);
    QCOMPARE(later.run({"show"}), 0);
    QVERIFY2(primary.waitForOutput("[CliModel]: Detecting cli command: `show`"), primary.output().constData());
    // The address is written as sip: for the "tel" row too, so that row also shows the link was
    // turned into a SIP address.
    QCOMPARE(primary.output().count("ToolModel: create call with sip:alice@fwd.test"), qsizetype(calls));
    QCOMPARE(primary.terminate(), 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestCliForwarding)
#include "tst_CliForwarding.moc"
