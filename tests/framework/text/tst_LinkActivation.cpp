/*
 * Checks what is to happen when a link is activated: start a call, hand it to the desktop or
 * refuse it. Each table row pairs a link with the expected action, and a single comparison runs
 * for each. The rows refuse a scheme that is not among the few known ones, as well as known
 * schemes whose address is missing or broken.
 */
#include <QTest>

#include "framework/text/LinkActivation.hpp"
#include "support/TestRunner.hpp"

// Lets the enum travel through a table column and QFETCH.
Q_DECLARE_METATYPE(LinkActivation::Action)

class TestLinkActivation : public QObject {
    Q_OBJECT
private slots:
    void actionFor_data();
    void actionFor();
};

void TestLinkActivation::actionFor_data() {
    using Action = LinkActivation::Action;
    QTest::addColumn<QString>("link");
    QTest::addColumn<Action>("expected");
    QTest::newRow("sip address calls") << "sip:alice@example.org" << Action::Call;
    QTest::newRow("sips address with parameters calls") << "sips:alice@example.org;transport=tls" << Action::Call;
    QTest::newRow("upper-case scheme is the same scheme") << "SIPS:alice@example.org" << Action::Call;
    // The scheme alone is not enough; there has to be someone to call.
    QTest::newRow("sip without address") << "sip:" << Action::Refuse;
    QTest::newRow("web page") << "https://example.org/a?b=c#d" << Action::Desktop;
    QTest::newRow("plain web page") << "http://example.org" << Action::Desktop;
    QTest::newRow("mail") << "mailto:alice@example.org" << Action::Desktop;
    QTest::newRow("phone number") << "tel:+4930123456" << Action::Desktop;
    // The third slash starts the path, so the host is empty.
    QTest::newRow("web link without host") << "https:///path" << Action::Refuse;
    QTest::newRow("host starting with sip, no scheme") << "siphon.example" << Action::Refuse;
    // Schemes are compared whole: a test for the leading letters "sip" would turn this into a
    // call.
    QTest::newRow("scheme starting with sip") << "siphon:alice@example.org" << Action::Refuse;
    QTest::newRow("scheme starting with http") << "httpx://example.org" << Action::Refuse;
    QTest::newRow("local file") << "file:///etc/passwd" << Action::Refuse;
    QTest::newRow("network share") << "smb://server/share" << Action::Refuse;
    QTest::newRow("custom scheme") << "tolvar-config:fetch?url=x" << Action::Refuse;
    QTest::newRow("script") << "javascript:alert(1)" << Action::Refuse;
    QTest::newRow("empty") << "" << Action::Refuse;
    // The blank in the host makes the address invalid although its scheme is known.
    QTest::newRow("malformed") << "http://exa mple.org" << Action::Refuse;
}

void TestLinkActivation::actionFor() {
    QFETCH(QString, link);
    QFETCH(LinkActivation::Action, expected);
    QCOMPARE(LinkActivation::actionFor(link), expected);
}

TOLVAR_TEST_GUILESS_MAIN(TestLinkActivation)
#include "tst_LinkActivation.moc"
