/*
 * Gives Via header lines, as a registrar would send them back, to PublicAddresses and checks which
 * public host and port it keeps for a flow. learn() takes the flow's name, the Via and the host
 * and port this side had named in it, and answers First, Same or Changed; find() then gives back
 * what is stored under that flow. The table-driven test starts each row with an empty object,
 * while the lapsed-mapping test makes its calls on one object, so there their order decides the
 * answers.
 */
#include <QTest>

#include "support/TestRunner.hpp"

#include "network/transport/PublicAddresses.hpp"

using vorlane::PublicAddresses;

// The enum travels through QVariant in the test table, so it has to be known to the meta type
// system before addColumn() and QFETCH use it.
Q_DECLARE_METATYPE(PublicAddresses::Learned)

// What the registrars' Via parameters (RFC 3581) teach of this side's address.
class TestVorlanePublicAddresses : public QObject {
    Q_OBJECT
private slots:
    void learnsFromTheTopVia_data();
    void learnsFromTheTopVia();
    void aLapsedMappingIsAChange();
};

void TestVorlanePublicAddresses::learnsFromTheTopVia_data() {
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<PublicAddresses::Learned>("learned");
    const QString sent = QStringLiteral("SIP/2.0/UDP 192.168.1.2:5060;branch=z9hG4bK1");
    QTest::newRow("behind a NAT") << sent + ";rport=40000;received=203.0.113.10"
                                  << "203.0.113.10" << 40000 << PublicAddresses::Learned::First;
    QTest::newRow("parameters in any order and case") << sent + ";RECEIVED=203.0.113.10 ; rport = 5060"
                                                      << "203.0.113.10" << 5060 << PublicAddresses::Learned::First;
    QTest::newRow("port mapped, address as named") << sent + ";rport=40000"
                                                   << "192.168.1.2" << 40000 << PublicAddresses::Learned::First;
    // The port seen equals the 5060 passed to learn(), so nothing is stored; an empty host in a
    // row means that find() has to come back empty.
    QTest::newRow("no NAT on the way") << sent + ";rport=5060" << QString() << 0 << PublicAddresses::Learned::Same;
    QTest::newRow("rport without a value") << sent + ";rport" << QString() << 0 << PublicAddresses::Learned::Same;
    QTest::newRow("a name is not an address")
        << sent + ";received=evil.example" << QString() << 0 << PublicAddresses::Learned::Same;
    // 70000 is above 65535, the highest UDP port, and must not be cut down to some other number.
    QTest::newRow("a port out of range") << sent + ";rport=70000" << QString() << 0 << PublicAddresses::Learned::Same;
}

void TestVorlanePublicAddresses::learnsFromTheTopVia() {
    QFETCH(QString, via);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(PublicAddresses::Learned, learned);
    PublicAddresses addresses;
    QCOMPARE(addresses.learn("udp 203.0.113.1:5060", via.toStdString(), "192.168.1.2", 5060), learned);
    const auto seen = addresses.find("udp 203.0.113.1:5060");
    QCOMPARE(seen.has_value(), !host.isEmpty());
    if (seen) {
        QCOMPARE(QString::fromStdString(seen->host), host);
        QCOMPARE(seen->port, port);
        QVERIFY(addresses.anyDatagram().has_value());
    }
    // What was learnt belongs to its own flow, so another remote address finds nothing even after
    // a First.
    QVERIFY(!addresses.find("udp 203.0.113.99:5060"));
}

void TestVorlanePublicAddresses::aLapsedMappingIsAChange() {
    PublicAddresses addresses;
    const std::string flow = "udp 203.0.113.1:5060";
    QCOMPARE(
        addresses.learn(flow, "SIP/2.0/UDP 192.168.1.2:5060;rport=5060;received=203.0.113.10", "192.168.1.2", 5060),
        PublicAddresses::Learned::First);
    // Named as seen from now on: the same again is no news.
    QCOMPARE(addresses.learn(flow, "SIP/2.0/UDP 203.0.113.10:5060;rport=5060", "203.0.113.10", 5060),
             PublicAddresses::Learned::Same);
    // The router forgot the mapping and made a new one on another port.
    QCOMPARE(addresses.learn(flow, "SIP/2.0/UDP 203.0.113.10:5060;rport=1024", "203.0.113.10", 5060),
             PublicAddresses::Learned::Changed);
    QCOMPARE(addresses.find(flow)->port, 1024);
    addresses.forget(flow);
    QVERIFY(!addresses.find(flow));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlanePublicAddresses)
#include "tst_VorlanePublicAddresses.moc"
