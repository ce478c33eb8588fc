// The slapd test server answers ldapsearch over plain LDAP, StartTLS and ldaps with the test CA.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "support/SlapdServer.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"

class TestSlapdServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void searches_data();
    void searches();

private:
    SlapdServer m_server;
};

void TestSlapdServer::initTestCase() {
    QFile ldif(QStringLiteral(TOLVAR_TEST_DATA_DIR "/ldap/people.ldif"));
    QVERIFY(ldif.open(QIODevice::ReadOnly));
    QVERIFY2(m_server.start(ldif.readAll()), qPrintable(m_server.error()));
}

void TestSlapdServer::searches_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("startTls");
    QTest::addColumn<bool>("withCa");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain") << "plain" << false << false << true;
    QTest::newRow("StartTLS with the test CA") << "plain" << true << true << true;
    QTest::newRow("ldaps with the test CA") << "tls" << false << true << true;
    QTest::newRow("ldaps without the CA") << "tls" << false << false << false;
}

void TestSlapdServer::searches() {
    QFETCH(QString, url);
    QFETCH(bool, startTls);
    QFETCH(bool, withCa);
    QFETCH(bool, found);
    QProcess search;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LDAPTLS_REQCERT"), QStringLiteral("demand"));
    env.insert(QStringLiteral("LDAPTLS_CACERT"), withCa ? m_server.caFilePath() : QStringLiteral("/dev/null"));
    search.setProcessEnvironment(env);
    QStringList arguments{
        QStringLiteral("-x"),          QStringLiteral("-LLL"),
        QStringLiteral("-H"),          url == QLatin1String("tls") ? m_server.ldapsUrl() : m_server.ldapUrl(),
        QStringLiteral("-b"),          QLatin1String(SlapdServer::kSuffix),
        QStringLiteral("(uid=alice)"), QStringLiteral("cn")};
    if (startTls)
        arguments.prepend(QStringLiteral("-ZZ"));
    search.start(QStringLiteral("ldapsearch"), arguments);
    QVERIFY2(search.waitForStarted(), "ldapsearch is not installed");
    QVERIFY(search.waitForFinished(30000));
    const QByteArray out = search.readAllStandardOutput();
    QCOMPARE(out.contains("cn: Alice Liddell"), found);
}

TOLVAR_TEST_GUILESS_MAIN(TestSlapdServer)
#include "tst_SlapdServer.moc"
