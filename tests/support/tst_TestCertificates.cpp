// The certificates that the processes of a test run share are made once in the run, serve from each process's own
// folder, and leave nothing beside the homes once the run's cleanup ran.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestCertificates.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"

class TestTestCertificates : public QObject {
    Q_OBJECT
private slots:
    void aRunSharesOneAuthorityThatItsCleanupRemoves();
};

namespace {

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folders beside the homes that hold this authority.
QStringList foldersHolding(const QByteArray &authority) {
    QStringList found;
    const QDir root(QFileInfo(TestHome::isolate()).path());
    for (const QString &name : root.entryList({QStringLiteral("tolvar-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (contents(root.filePath(name + QStringLiteral("/ca.pem"))) == authority)
            found << root.filePath(name);
    return found;
}

int launcher(const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tolvar_test_launcher"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

void TestTestCertificates::aRunSharesOneAuthorityThatItsCleanupRemoves() {
    if (!QSslSocket::supportsSsl())
        QSKIP("No TLS backend");
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/tolvar_test_launcher")).isExecutable());
    // A run of its own, whose cleanup ends nothing of the run this test belongs to.
    const QByteArray outerRun = qgetenv("TOLVAR_TEST_RUN");
    const auto restore = qScopeGuard([outerRun] {
        if (outerRun.isEmpty())
            qunsetenv("TOLVAR_TEST_RUN");
        else
            qputenv("TOLVAR_TEST_RUN", outerRun);
    });
    const QString run = QStringLiteral("certificates%1").arg(QCoreApplication::applicationPid());
    qputenv("TOLVAR_TEST_RUN", run.toUtf8());
    TestCertificates::shareBetweenProcesses();
    // Names of this test alone: no other process shares its certificates.
    const QStringList names{run + QStringLiteral(".test")};

    QTemporaryDir firstFolder;
    QTemporaryDir secondFolder;
    TestCertificates first;
    TestCertificates second;
    QSslServer firstServer;
    QSslServer secondServer;
    QVERIFY(first.listen(firstServer, firstFolder.path(), names));
    QVERIFY(second.listen(secondServer, secondFolder.path(), names));
    const QByteArray authority = contents(first.caFilePath());
    QVERIFY(!authority.isEmpty());
    QCOMPARE(contents(second.caFilePath()), authority);
    QCOMPARE(foldersHolding(authority).size(), 1);

    QCOMPARE(launcher({QStringLiteral("--cleanup"), run}), 0);
    QCOMPARE(foldersHolding(authority), QStringList());
    QCOMPARE(launcher({QStringLiteral("--check"), run}), 0);
    // The run's folder went while the servers serve: each has the files in its own folder, and a client that trusts
    // the authority still meets the second.
    QVERIFY(first.caFilePath().startsWith(firstFolder.path() + QLatin1Char('/')));
    QVERIFY(second.caFilePath().startsWith(secondFolder.path() + QLatin1Char('/')));
    QSslSocket client;
    QSslConfiguration configuration = client.sslConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(second.caFilePath()));
    client.setSslConfiguration(configuration);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), secondServer.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(client.isEncrypted(), 20000);
}

TOLVAR_TEST_GUILESS_MAIN(TestTestCertificates)
#include "tst_TestCertificates.moc"
