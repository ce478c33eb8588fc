// A developer's run: the fake of the maker's servers started by hand, then the application with its file.
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/AppProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/business/BusinessFakePaths.hpp"

class TestBusinessFakeProcess : public QObject {
    Q_OBJECT
private slots:
    void applicationUsesTheDevelopmentFile();
};

void TestBusinessFakeProcess::applicationUsesTheDevelopmentFile() {
    TestEnvironment env;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("business-dev.json"));

    QProcess fake;
    fake.setProcessChannelMode(QProcess::MergedChannels);
    fake.start(QStringLiteral(TOLVAR_BUSINESS_FAKE), {QStringLiteral("--file"), file});
    QVERIFY(fake.waitForStarted(10000));
    QByteArray fakeOutput;
    QDeadlineTimer deadline(30000);
    while (!fakeOutput.contains("Run the application with:") && !deadline.hasExpired() &&
           fake.state() == QProcess::Running) {
        fake.waitForReadyRead(200);
        fakeOutput += fake.readAll();
    }
    QVERIFY2(fakeOutput.contains("Demo account: demo@zarnith.example"), fakeOutput.constData());
    QVERIFY(QFile::exists(file));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(written.readAll()).object();
    QCOMPARE(values.value("domain").toString(), QStringLiteral("zarnith.example"));
    QVERIFY(values.value("proxy").toString().startsWith(QStringLiteral("127.0.0.1:")));
    QVERIFY(QFile::exists(values.value("caFile").toString()));

    AppProcess app(env);
    QProcessEnvironment environment = env.processEnvironment();
    environment.insert(QStringLiteral("TOLVAR_BUSINESS_ENV"), file);
    app.process().setProcessEnvironment(environment);
    app.start({QStringLiteral("--verbose")});
    const QByteArray line = "Business services use the development environment of " + file.toUtf8();
    QVERIFY2(app.waitForOutput(line, 60000), app.output().constData());
    QVERIFY2(app.output().contains("domain zarnith.example"), app.output().constData());
    // The web engine's proxy is read before the application object exists, without the file's certificates.
    QVERIFY2(!app.output().contains("invalid nullptr parameter"), app.output().constData());
    QCOMPARE(app.terminate(), 0);

    fake.terminate();
    QVERIFY(fake.waitForFinished(10000));
    QCOMPARE(fake.exitCode(), 0);
    QVERIFY(!QFile::exists(file));
}

TOLVAR_TEST_GUILESS_MAIN(TestBusinessFakeProcess)
#include "tst_BusinessFakeProcess.moc"
