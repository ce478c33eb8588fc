#include <QTest>

#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/DialPlan.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/NatPolicy.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/PresenceNote.hpp>
#include <vorlane/PresenceService.hpp>

#include "support/TestRunner.hpp"

using vorlane::Address;

// Qt Test finds the private slots through the meta object and calls them itself. A slot whose name
// ends in _data is no test of its own: it runs before its namesake and supplies the rows.
class TestVorlaneAddress : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void equality_data();
    void equality();
    void transportAndEditing();
    void dialPlans();
    void paramsCloneIsIndependent();
    void presenceModel();
};

void TestVorlaneAddress::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("full"); // empty: refused
    QTest::addColumn<QString>("uriOnly");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("plain uri") << "sip:alice@example.org"
                               << "sip:alice@example.org"
                               << "sip:alice@example.org"
                               << ""
                               << "alice"
                               << "example.org" << 0;
    QTest::newRow("missing scheme means sip") << "bob@placeholder.invalid"
                                              << "sip:bob@placeholder.invalid"
                                              << "sip:bob@placeholder.invalid"
                                              << ""
                                              << "bob"
                                              << "placeholder.invalid" << 0;
    QTest::newRow("password of the user information left out") << "<sip:alice:s3cret@example.org:5060>"
                                                               << "sip:alice@example.org:5060"
                                                               << "sip:alice@example.org:5060"
                                                               << ""
                                                               << "alice"
                                                               << "example.org" << 5060;
    QTest::newRow("user of a password alone refused") << "sip::s3cret@example.org"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "" << 0;
    QTest::newRow("secure scheme and port") << "SIPS:carol@host.example:5071"
                                            << "sips:carol@host.example:5071"
                                            << "sips:carol@host.example:5071"
                                            << ""
                                            << "carol"
                                            << "host.example" << 5071;
    QTest::newRow("quoted display name") << R"("Alice \"A\" Smith" <sip:alice@example.org;transport=tls>)"
                                         << R"("Alice \"A\" Smith" <sip:alice@example.org;transport=tls>)"
                                         << "sip:alice@example.org;transport=tls"
                                         << R"(Alice "A" Smith)"
                                         << "alice"
                                         << "example.org" << 0;
    QTest::newRow("word display name") << "Alice Smith <sip:alice@example.org>"
                                       << R"("Alice Smith" <sip:alice@example.org>)"
                                       << "sip:alice@example.org"
                                       << "Alice Smith"
                                       << "alice"
                                       << "example.org" << 0;
    QTest::newRow("headers kept in full form only") << "<sip:alice@example.org;gr=urn:uuid:1?subject=hi&x=1>"
                                                    << "sip:alice@example.org;gr=urn:uuid:1?subject=hi&x=1"
                                                    << "sip:alice@example.org;gr=urn:uuid:1"
                                                    << ""
                                                    << "alice"
                                                    << "example.org" << 0;
    QTest::newRow("host only") << "sip:example.org"
                               << "sip:example.org"
                               << "sip:example.org"
                               << ""
                               << ""
                               << "example.org" << 0;
    QTest::newRow("ipv6 literal") << "sip:dan@[2001:db8::1]:5062"
                                  << "sip:dan@[2001:db8::1]:5062"
                                  << "sip:dan@[2001:db8::1]:5062"
                                  << ""
                                  << "dan"
                                  << "[2001:db8::1]" << 5062;
    QTest::newRow("surrounding spaces trimmed") << "  sip:eve@example.org  "
                                                << "sip:eve@example.org"
                                                << "sip:eve@example.org"
                                                << ""
                                                << "eve"
                                                << "example.org" << 0;

    for (const char *bad : {"",
                            "   ",
                            "sip:",
                            "sip:alice@",
                            "alice@",
                            "@example.org",
                            "sip:al ice@example.org",
                            "sip:alice@example.org:0",
                            "sip:alice@example.org:65536",
                            "sip:alice@example.org:port",
                            "<sip:alice@example.org",
                            "sip:alice@example.org>",
                            "\"Alice <sip:alice@example.org>",
                            "Alice\" <sip:alice@example.org>",
                            "sip:alice@exa mple.org",
                            "sip:alice@ex<ample.org>",
                            "sip:alice@[::1",
                            "sip:alice@example.org;=x",
                            "sip:a@b\nc",
                            "<\"x@example.org>",
                            "<sip:a@b.org;p=\x01>",
                            "sip:a\x7f@b.org"})
        QTest::newRow(qPrintable(QStringLiteral("refused: '%1'").arg(QString::fromUtf8(bad))))
            << QString::fromUtf8(bad) << ""
            << ""
            << ""
            << ""
            << "" << 0;
}

// A row with an empty "full" expects null and ends there. The others are compared part by part and
// then parsed a second time from their own output, which shows that writing an address loses
// nothing that equal() or the display name can reveal.
void TestVorlaneAddress::parse() {
    QFETCH(QString, text);
    QFETCH(QString, full);
    auto address = vorlane::Factory::get()->createAddress(text.toStdString());
    if (full.isEmpty()) {
        // In the passing case the address is null, so the message must test the pointer before
        // calling asString().
        QVERIFY2(!address, address ? address->asString().c_str() : "");
        return;
    }
    QVERIFY(address);
    QFETCH(QString, uriOnly);
    QFETCH(QString, display);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(QString::fromStdString(address->asString()), full);
    QCOMPARE(QString::fromStdString(address->asStringUriOnly()), uriOnly);
    QCOMPARE(QString::fromStdString(address->getDisplayName()), display);
    QCOMPARE(QString::fromStdString(address->getUsername()), user);
    QCOMPARE(QString::fromStdString(address->getDomain()), host);
    QCOMPARE(address->getPort(), port);
    QVERIFY(address->isValid());
    // The full form parses back to the same address.
    auto again = Address::parse(address->asString());
    QVERIFY(again);
    QVERIFY(again->equal(address));
    // equal() ignores display names, as the equality table shows, so the name needs a comparison
    // of its own.
    QCOMPARE(again->getDisplayName(), address->getDisplayName());
}

// "weak" is the expected weakEqual(), which looks at user, host and port. "strict" is the expected
// equal(), which also looks at parameters and headers. A row that is strictly equal is therefore
// weakly equal as well.
void TestVorlaneAddress::equality_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("weak");
    QTest::addColumn<bool>("strict");
    QTest::newRow("identical") << "sip:a@x.org"
                               << "sip:a@x.org" << true << true;
    QTest::newRow("host case ignored") << "sip:a@X.Org"
                                       << "sip:a@x.org" << true << true;
    QTest::newRow("user case matters") << "sip:A@x.org"
                                       << "sip:a@x.org" << false << false;
    QTest::newRow("display name ignored") << "\"Al\" <sip:a@x.org>"
                                          << "sip:a@x.org" << true << true;
    QTest::newRow("scheme ignored") << "sips:a@x.org"
                                    << "sip:a@x.org" << true << true;
    // An absent port counts as 5060 in comparisons, although getPort() reports it as 0. Port 5070
    // in the next row differs for the same reason.
    QTest::newRow("absent port is the default") << "sip:a@x.org:5060"
                                                << "sip:a@x.org" << true << true;
    QTest::newRow("other port differs") << "sip:a@x.org:5070"
                                        << "sip:a@x.org" << false << false;
    QTest::newRow("parameters only strict") << "sip:a@x.org;gr=1"
                                            << "sip:a@x.org" << true << false;
    // Parameters are matched by name and not by position, so "a=1;b=2" equals "b=2;a=1", while a
    // differing value for the same name breaks strict equality.
    QTest::newRow("parameter order ignored") << "sip:a@x.org;a=1;b=2"
                                             << "sip:a@x.org;b=2;a=1" << true << true;
    QTest::newRow("parameter value differs") << "sip:a@x.org;a=1"
                                             << "sip:a@x.org;a=2" << true << false;
    QTest::newRow("headers only strict") << "<sip:a@x.org?h=1>"
                                         << "sip:a@x.org" << true << false;
    QTest::newRow("other host") << "sip:a@y.org"
                                << "sip:a@x.org" << false << false;
}

void TestVorlaneAddress::equality() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, weak);
    QFETCH(bool, strict);
    auto left = Address::parse(a.toStdString());
    auto right = Address::parse(b.toStdString());
    // Both sides are dereferenced below, so a row whose text does not parse has to fail here.
    QVERIFY(left && right);
    QCOMPARE(left->weakEqual(right), weak);
    // Each comparison is made from both sides, since a parameter or header present on one side
    // alone could go unnoticed from the other.
    QCOMPARE(right->weakEqual(left), weak);
    QCOMPARE(left->equal(right), strict);
    QCOMPARE(right->equal(left), strict);
    QVERIFY(!left->weakEqual(nullptr));
}

void TestVorlaneAddress::transportAndEditing() {
    auto address = Address::parse("\"Al\" <sip:al@x.org;transport=TCP;gr=abc?h=1>");
    QVERIFY(address);
    // The parameter value is matched without regard to case: "TCP" gives Tcp. Without the
    // parameter the scheme decides, so "sip" means Udp and "sips" means Tls.
    QCOMPARE(address->getTransport(), vorlane::TransportType::Tcp);
    QCOMPARE(Address::parse("sip:al@x.org")->getTransport(), vorlane::TransportType::Udp);
    QCOMPARE(Address::parse("sips:al@x.org")->getTransport(), vorlane::TransportType::Tls);
    QCOMPARE(address->getHeader("h"), std::string("1"));

    auto copy = address->clone();
    // The transport parameter is replaced where it stands, ahead of "gr", and is written in lower
    // case. Clearing the display name also removes the angle brackets, which nothing else in this
    // address calls for.
    copy->setTransport(vorlane::TransportType::Tls);
    copy->setDisplayName("");
    QCOMPARE(copy->asString(), std::string("sip:al@x.org;transport=tls;gr=abc?h=1"));
    QCOMPARE(address->getTransport(), vorlane::TransportType::Tcp); // the clone is independent

    // clean() drops parameters and headers but leaves the display name alone.
    address->clean();
    QCOMPARE(address->asString(), std::string("\"Al\" <sip:al@x.org>"));
    // The setter takes an empty host that parse() would refuse. What is left, "sip:al", has the
    // same shape as a host-only address, so isValid() is the way to tell that the host is missing.
    address->setDomain("");
    QCOMPARE(address->asStringUriOnly(), std::string("sip:al"));
    QVERIFY(!address->isValid());
}

void TestVorlaneAddress::dialPlans() {
    const auto plans = vorlane::Factory::get()->getDialPlans();
    // A lower bound leaves room for plans to be added without touching this test.
    QVERIFY(plans.size() >= 30);
    QCOMPARE(vorlane::Factory::get()->getDialPlans(), plans); // same objects, same order
    auto france = vorlane::DialPlan::byCcc("33");
    QCOMPARE(france->getCountry(), std::string("France"));
    QCOMPARE(france->getIsoCountryCode(), std::string("FR"));
    QCOMPARE(france->getFlag(), std::string("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"));
    // std::find compares pointers here: byCcc() must hand out the object that is in the list, not
    // an equal copy.
    QVERIFY(std::find(plans.begin(), plans.end(), france) != plans.end());
    // The blanks and the leading national 0 are removed and the country code is put in front: "06
    // 12 34 56 78" becomes "612345678", then "+33612345678". Passing true writes "00" in place of
    // "+".
    QCOMPARE(france->formatPhoneNumber("06 12 34 56 78", false), std::string("+33612345678"));
    QCOMPARE(france->formatPhoneNumber("0612345678", true), std::string("0033612345678"));
    // A number that starts with "+" already carries its country code, so the French plan removes
    // the blanks and adds nothing.
    QCOMPARE(france->formatPhoneNumber("+44 20 7946 0000", false), std::string("+442079460000"));
    // An unknown code still gives a usable plan, not null. It has an empty country name but keeps
    // the code asked for, so "123" becomes "+999123".
    auto unknown = vorlane::DialPlan::byCcc("999");
    QVERIFY(unknown);
    QVERIFY(unknown->getCountry().empty());
    QCOMPARE(unknown->formatPhoneNumber("123", false), std::string("+999123"));
}

void TestVorlaneAddress::paramsCloneIsIndependent() {
    vorlane::AccountParams params;
    // The setter reports a refusal by returning -1, and 0 when the address was taken.
    QCOMPARE(params.setIdentityAddress(nullptr), -1);
    QCOMPARE(params.setIdentityAddress(Address::parse("sip:example.org")), -1); // no user
    auto identity = Address::parse("sip:alice@example.org");
    QCOMPARE(params.setIdentityAddress(identity), 0);
    identity->setUsername("mallory"); // the caller's object is not the stored one
    QCOMPARE(params.getIdentityAddress()->getUsername(), std::string("alice"));
    params.setNatPolicy(std::make_shared<vorlane::NatPolicy>());
    // The transport is not set separately: it is read from the server address, here from its
    // "transport=tls" parameter.
    params.setServerAddress(Address::parse("sip:example.org;transport=tls"));
    QCOMPARE(params.getTransport(), vorlane::TransportType::Tls);

    auto copy = params.clone();
    // Were the NAT policy shared between clone and original, this server name would show up in
    // params too.
    copy->getNatPolicy()->setStunServer("stun.example.org");
    copy->setExpires(60);
    QVERIFY(params.getNatPolicy()->getStunServer().empty());
    QCOMPARE(params.getExpires(), 3600);
    // The copy now asks for 60 seconds against the original's 3600. A fresh clone must not count
    // as different, even though its NAT policy is a separate object.
    QVERIFY(copy->registrationDiffers(params));
    QVERIFY(!params.clone()->registrationDiffers(params));
}

void TestVorlaneAddress::presenceModel() {
    vorlane::PresenceModel model;
    // A new model is open, has no activity and already holds one service, at index 0. An index
    // past the end gives null.
    QCOMPARE(model.getBasicStatus(), vorlane::PresenceBasicStatus::Open);
    QVERIFY(!model.getActivity());
    QVERIFY(model.getNthService(0));
    QVERIFY(!model.getNthService(1));
    // setActivity() replaces what was there, so after two calls one activity remains, the later
    // one.
    model.setActivity(vorlane::PresenceActivity::Type::Other, "dnd");
    model.setActivity(vorlane::PresenceActivity::Type::Away, "");
    QCOMPARE(model.getNbActivities(), 1u);
    QCOMPARE(static_cast<int>(model.getActivity()->getType()), 1);
    model.getNthService(0)->addNote(std::make_shared<vorlane::PresenceNote>("back soon", "en"));
    // The note was added to the service, yet the model finds it by language. A language without a
    // note gives null instead of the note in another language.
    QCOMPARE(model.getNote("en")->getContent(), std::string("back soon"));
    QVERIFY(!model.getNote("fr"));
    auto copy = model.clone();
    // Clearing the copy's notes would empty the original as well if clone() copied just the
    // pointers to the services.
    copy->getNthService(0)->clearNotes();
    QVERIFY(model.getNote("en"));
}

// The moc file is included at the end because the Q_OBJECT class is declared in this .cpp, and the
// generated code needs that declaration ahead of it.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneAddress)
#include "tst_VorlaneAddress.moc"
