// The fake storage's link signer: the published example of a presigned GET, and the requests it refuses.
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include "support/SigV4Signer.hpp"
#include "support/TestRunner.hpp"

namespace {
const QDateTime kSigned(QDate(2013, 5, 24), QTime(0, 0), QTimeZone::utc());
const QString kHost = QStringLiteral("examplebucket.s3.amazonaws.com");

SigV4Signer exampleSigner() {
    return SigV4Signer(QStringLiteral("AKIAIOSFODNN7EXAMPLE"), "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                       QStringLiteral("us-east-1"));
}
} // namespace

class TestSigV4Signer : public QObject {
    Q_OBJECT
private slots:
    void publishedExample();
    void refusals_data();
    void refusals();
};

void TestSigV4Signer::publishedExample() {
    const QUrl url = exampleSigner().presign("GET", kHost, QStringLiteral("/test.txt"), {},
                                             {{"host", kHost.toLatin1()}}, kSigned, 86400);
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("X-Amz-Signature"),
             QStringLiteral("aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404"));
    QCOMPARE(query.queryItemValue("X-Amz-Credential", QUrl::FullyDecoded),
             QStringLiteral("AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request"));
    QVERIFY(exampleSigner().verify("GET", url.path(), url.query(QUrl::FullyEncoded), {{"Host", kHost.toLatin1()}},
                                   kSigned.addSecs(60)));
}

void TestSigV4Signer::refusals_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("queryChange");
    QTest::addColumn<QByteArray>("md5");
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as signed") << QByteArray("PUT") << "/key"
                               << "" << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << 10 << true;
    QTest::newRow("other digest header") << QByteArray("PUT") << "/key"
                                         << "" << QByteArray("BBBBBBBBBBBBBBBBBBBBBB==") << 10 << false;
    QTest::newRow("other method") << QByteArray("GET") << "/key"
                                  << "" << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << 10 << false;
    QTest::newRow("other object") << QByteArray("PUT") << "/other"
                                  << "" << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << 10 << false;
    QTest::newRow("other part number") << QByteArray("PUT") << "/key"
                                       << "partNumber" << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << 10 << false;
    QTest::newRow("expired") << QByteArray("PUT") << "/key"
                             << "" << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << 301 << false;
}

void TestSigV4Signer::refusals() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, queryChange);
    QFETCH(QByteArray, md5);
    QFETCH(int, secondsLater);
    QFETCH(bool, accepted);
    const SigV4Signer signer(QStringLiteral("KEY"), "secret", QStringLiteral("eu-1"));
    const QUrl url =
        signer.presign("PUT", kHost, QStringLiteral("/key"), {{"partNumber", "1"}, {"uploadId", "u"}},
                       {{"content-md5", "AAAAAAAAAAAAAAAAAAAAAA=="}, {"host", kHost.toLatin1()}}, kSigned, 300);
    QString query = url.query(QUrl::FullyEncoded);
    if (!queryChange.isEmpty())
        query.replace(queryChange + "=1", queryChange + "=2");
    QCOMPARE(signer.verify(method, path, query, {{"Host", kHost.toLatin1()}, {"Content-MD5", md5}},
                           kSigned.addSecs(secondsLater)),
             accepted);
}

TOLVAR_TEST_GUILESS_MAIN(TestSigV4Signer)
#include "tst_SigV4Signer.moc"
