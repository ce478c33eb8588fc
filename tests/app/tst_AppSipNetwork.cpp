/*
 * Starts a local Kamailio server with one user, writes a matching account into the application's
 * configuration and waits for the log to report the registration. The server has to run first,
 * because its address goes into that configuration, and the file has to be complete before the
 * application starts.
 */
#include <QTest>

#include "support/AppProcess.hpp"
#include "support/KamailioServer.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

#include <vorlane/Switchboard.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

class TestAppSipNetwork : public QObject {
    Q_OBJECT
private slots:
    void registersAtRealServer();
};

// The application with an account on a real registrar, started as a user starts it: no network named
// in its configuration, only the account and the HA1 of its password.
void TestAppSipNetwork::registersAtRealServer() {
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY2(server.start(), qPrintable(server.error()));

    TestEnvironment env;
    QVERIFY(QDir().mkpath(env.dataDir() + QStringLiteral("/config")));
    QFile rc(env.dataDir() + QStringLiteral("/config/vorlanerc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    // HA1 in SIP digest authentication is the MD5 of user:realm:password in hex. The realm is part
    // of the hash, so the realm written below must be the same domain.
    const QByteArray ha1 =
        QCryptographicHash::hash(QByteArray("alice:") + KamailioServer::kDomain + ":secret", QCryptographicHash::Md5)
            .toHex();
    // The domain fills all three %1 places. The arg call with several strings replaces them in one
    // pass, so a percent sign inside a value is left alone.
    rc.write(QStringLiteral("[proxy_0]\nreg_identity=sip:alice@%1\nreg_proxy=<%2>\nreg_sendregister=1\n"
                            "[auth_info_0]\nusername=alice\nha1=%3\nrealm=%1\ndomain=%1\n")
                 .arg(QLatin1String(KamailioServer::kDomain), server.serverUri(), QString::fromLatin1(ha1))
                 .toUtf8());
    rc.close();

    AppProcess app(env);
    // processEnvironment returns a copy, so the change takes effect only once it is set back, and
    // that must happen before start.
    auto environment = app.process().processEnvironment();
    environment.remove(QString::fromLatin1(vorlane::Switchboard::kDefaultNetworkVariable));
    app.process().setProcessEnvironment(environment);
    app.start({QStringLiteral("--verbose")});
    const bool registered = app.waitForOutput(QByteArray("Account sip:alice@") + KamailioServer::kDomain + " registered");
    // The result is kept instead of checked at once, so that both logs are printed before the test
    // fails. noquote keeps their line breaks readable.
    if (!registered)
        qInfo().noquote() << app.output() << server.output();
    QVERIFY(registered);
    QVERIFY(!app.output().contains("secret"));
    QCOMPARE(app.terminate(), 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestAppSipNetwork)
#include "tst_AppSipNetwork.moc"
