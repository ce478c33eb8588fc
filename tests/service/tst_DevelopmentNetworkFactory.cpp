// The QML engine's network under a development environment: it reaches the fake's hosts through the fake's proxy,
// trusting the fake's authority, without any name resolution of those hosts.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "service/DevelopmentNetworkFactory.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "support/TestRunner.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
// Waits for the reply's end; true when it succeeded.
bool succeeded(QNetworkReply *reply) {
    QSignalSpy done(reply, &QNetworkReply::finished);
    return (reply->isFinished() || done.wait(20000)) && reply->error() == QNetworkReply::NoError;
}
} // namespace

class TestDevelopmentNetworkFactory : public QObject {
    Q_OBJECT
private slots:
    void appliesOnlyToAnEnvironmentOfItsOwn();
    void loadsTheObjectStoresObjects();
};

void TestDevelopmentNetworkFactory::appliesOnlyToAnEnvironmentOfItsOwn() {
    QVERIFY(!DevelopmentNetworkFactory::applies(TolvarServiceConfig()));
    BusinessFake fake;
    QVERIFY(fake.start());
    QVERIFY(DevelopmentNetworkFactory::applies(fake.config()));
}

void TestDevelopmentNetworkFactory::loadsTheObjectStoresObjects() {
    BusinessFake fake;
    QVERIFY(fake.start());
    DevelopmentNetworkFactory factory(fake.config());
    QObject owner;
    QNetworkAccessManager *network = factory.create(&owner);
    QVERIFY(network);
    QCOMPARE(network->parent(), &owner);

    const QUrl object(QStringLiteral("https://") + fake.storage().host() +
                      QStringLiteral("/uploads/1/Quay.jpg?ffName=Quay&ffExt=jpg"));
    QNetworkRequest put(object);
    put.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/jpeg"));
    std::unique_ptr<QNetworkReply> stored(network->put(put, QByteArrayLiteral("a photo")));
    QVERIFY2(succeeded(stored.get()), qPrintable(stored->errorString()));
    std::unique_ptr<QNetworkReply> loaded(network->get(QNetworkRequest(object)));
    QVERIFY2(succeeded(loaded.get()), qPrintable(loaded->errorString()));
    QCOMPARE(loaded->readAll(), QByteArrayLiteral("a photo"));
    QCOMPARE(loaded->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/jpeg"));
    QVERIFY(fake.proxy().connects().contains(fake.storage().host() + QStringLiteral(":443")));
}

TOLVAR_TEST_GUILESS_MAIN(TestDevelopmentNetworkFactory)
#include "tst_DevelopmentNetworkFactory.moc"
