// Which addresses a link preview may connect to.
#include <QHostAddress>
#include <QTest>
#include <QUrl>

#include "service/MediaLinkGuard.hpp"
#include "support/TestRunner.hpp"

class TestMediaLinkGuard : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void literals_data();
    void literals();
};

void TestMediaLinkGuard::addresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("documentation address") << "203.0.113.7" << true;
    QTest::newRow("public IPv4") << "8.8.8.8" << true;
    QTest::newRow("just below 172.16/12") << "172.15.255.255" << true;
    QTest::newRow("just above 100.64/10") << "100.128.0.1" << true;
    QTest::newRow("public IPv6") << "2001:db8::1" << true;
    QTest::newRow("loopback") << "127.8.9.10" << false;
    QTest::newRow("10/8") << "10.255.0.1" << false;
    QTest::newRow("172.16/12") << "172.31.0.1" << false;
    QTest::newRow("192.168/16") << "192.168.1.1" << false;
    QTest::newRow("link-local") << "169.254.169.254" << false;
    QTest::newRow("shared 100.64/10") << "100.127.255.254" << false;
    QTest::newRow("unspecified") << "0.0.0.0" << false;
    QTest::newRow("multicast") << "239.1.1.1" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
    QTest::newRow("IPv6 loopback") << "::1" << false;
    QTest::newRow("IPv6 unspecified") << "::" << false;
    QTest::newRow("IPv6 link-local") << "fe80::1" << false;
    QTest::newRow("unique-local") << "fd12:3456::1" << false;
    QTest::newRow("IPv6 multicast") << "ff02::1" << false;
    QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << false;
    QTest::newRow("mapped private") << "::ffff:192.168.0.1" << false;
    QTest::newRow("mapped public") << "::ffff:203.0.113.7" << true;
}

void TestMediaLinkGuard::addresses() {
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(MediaLinkGuard::isPublicAddress(QHostAddress(address)), allowed);
}

void TestMediaLinkGuard::literals_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("public name") << "https://files.example.org/a.png" << true;
    QTest::newRow("public address") << "https://203.0.113.7/a.png" << true;
    QTest::newRow("localhost") << "https://localhost/a.png" << false;
    QTest::newRow("localhost with a trailing dot") << "https://localhost./a.png" << false;
    QTest::newRow("below localhost") << "https://app.localhost/a.png" << false;
    QTest::newRow(".local in capitals") << "https://Printer.LOCAL/a.png" << false;
    QTest::newRow("private address") << "https://10.0.0.1/a.png" << false;
    QTest::newRow("mapped loopback") << "https://[::ffff:7f00:1]/a.png" << false;
    QTest::newRow("plain http") << "http://files.example.org/a.png" << false;
    QTest::newRow("user information") << "https://user@files.example.org/a.png" << false;
    QTest::newRow("no host") << "https:///a.png" << false;
}

void TestMediaLinkGuard::literals() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(MediaLinkGuard::literalAllowed(QUrl(url)), allowed);
}

TOLVAR_TEST_GUILESS_MAIN(TestMediaLinkGuard)
#include "tst_MediaLinkGuard.moc"
