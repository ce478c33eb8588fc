/*
 * Checks how toast XML is parsed, shown, activated and removed, first against the center's
 * in-process records and then against a notification server on a private bus. A document becomes a
 * toast, a notifier shows it under an application id, and the center keeps a record through which
 * a click finds its way back to the toast's handler and to the center's activator. The center is a
 * single instance shared by all tests, so init() puts it back to recording with no records and no
 * activator. The server's list of notifications is not emptied, so the bus tests count from its
 * size before they show anything.
 */
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "desktop/Toast.hpp"
#include "desktop/ToastCenter.hpp"
#include "desktop/ToastDocument.hpp"
#include "desktop/ToastNotifier.hpp"
#include "support/NotificationServer.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TestRunner.hpp"

namespace {
// The first text decodes to Alice <b>&"]]>, which holds the characters that markup and CDATA
// sections trip over. There is no launch attribute, so a click on the body hands over an empty
// string.
const QString kCallXml = QStringLiteral(
    "<toast scenario=\"reminder\"><visual><binding template=\"ToastGeneric\">"
    "<image src=\"file:///tmp/logo.png\" placement=\"appLogoOverride\"/>"
    "<text hint-style=\"header\">Alice &lt;b&gt;&amp;&quot;]]&gt;</text><text hint-style=\"base\">sip:alice@x</text>"
    "<text hint-style=\"body\">Incoming call</text></binding></visual>"
    "<actions><action content=\"Accept\" arguments=\"accept\" imageUri=\"file:///tmp/phone.png\"/>"
    "<action content=\"Decline\" arguments=\"decline\" imageUri=\"file:///tmp/end.png\"/></actions>"
    "<audio silent=\"true\"/></toast>");

// An empty tag and group leave the toast without a key to replace or remove it by. The XML is not
// checked here, so callers pass a valid document.
std::shared_ptr<desktop::Toast> makeToast(const QString &xml, const QString &tag = {}, const QString &group = {}) {
    auto toast = std::make_shared<desktop::Toast>(desktop::ToastDocument::load(xml));
    toast->setTag(tag);
    toast->setGroup(group);
    return toast;
}
} // namespace

// Toasts of the desktop: documents, the in-process record, and freedesktop notifications on a private bus.
class TestToastCenter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void documents_data();
    void documents();
    void recordedToastsActivateAndClose();
    void sameTagReplacesTheOpenToast();
    void notificationsOnTheSessionBus();
    void bodyIsEscapedOnlyForMarkupServers();

private:
    PrivateSessionBus m_bus;
    // Declared after the bus, so it is destroyed first, while the bus still exists.
    NotificationServer m_server;
    desktop::ToastCenter *m_center = nullptr;
};

void TestToastCenter::initTestCase() {
    QString error;
    QVERIFY2(m_bus.start(error), qPrintable(error));
    QVERIFY(m_server.serve(m_bus.address()));
    m_center = desktop::ToastCenter::instance();
    // Isolated test mode records in process.
    QCOMPARE(m_center->transport(), desktop::ToastCenter::Transport::Recorded);
}

// The tests address records by index, which holds only when the list starts empty. Clearing the
// activator also drops a lambda that refers to a finished test's local list.
void TestToastCenter::init() {
    m_center->setTransport(desktop::ToastCenter::Transport::Recorded);
    m_center->clearRecords();
    m_center->setActivator({});
}

// For rows that are not valid, documents() returns before it reads texts and actions; those
// columns are only filled in.
void TestToastCenter::documents_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("actions");
    QTest::newRow("call toast with escaped name")
        << kCallXml << true
        << QStringList{QStringLiteral("Alice <b>&\"]]>"), QStringLiteral("sip:alice@x"),
                       QStringLiteral("Incoming call")}
        << 2;
    QTest::newRow("unescaped ampersand is not a toast")
        << QStringLiteral("<toast><visual><binding><text>a & b</text></binding></visual></toast>") << false
        << QStringList() << 0;
    // The CDATA section ends at the first ]]>, which leaves a second ]]> as plain character data,
    // where XML does not allow it. This is what a text wrapped in CDATA without care for its
    // content turns into.
    QTest::newRow("text joined out of its element")
        << QStringLiteral("<toast><visual><binding><text><![CDATA[x]]>]]></text></binding></visual></toast>") << false
        << QStringList() << 0;
    // Well-formed XML, refused for its root element alone.
    QTest::newRow("another root") << QStringLiteral("<tile/>") << false << QStringList() << 0;
    QTest::newRow("empty") << QString() << false << QStringList() << 0;
}

void TestToastCenter::documents() {
    QFETCH(QString, xml);
    QFETCH(bool, valid);
    QFETCH(QStringList, texts);
    QFETCH(int, actions);
    // Starts at a value that is not success, so load() has to write 0 itself for a valid document.
    long result = 1;
    const auto document = desktop::ToastDocument::load(xml, &result);
    QCOMPARE(bool(document), valid);
    QCOMPARE(result, valid ? 0 : desktop::ToastDocument::XmlInvalid);
    if (!valid)
        return;
    QCOMPARE(document->texts(), texts);
    QCOMPARE(document->actions().size(), actions);
    // These values are those of kCallXml, the one valid row; a further valid row with other XML
    // would need columns for them.
    QCOMPARE(document->image(), QStringLiteral("file:///tmp/logo.png"));
    QCOMPARE(document->scenario(), QStringLiteral("reminder"));
    QVERIFY(document->isSilent());
}

void TestToastCenter::recordedToastsActivateAndClose() {
    QStringList handled, activated;
    // The activator hears of every toast's activation with the application id in front, so
    // accepting gives "Tolvar|accept", while the toast's own handler gets "accept" alone.
    m_center->setActivator([&activated](const QString &aumid, const QString &arguments) {
        activated << aumid + QLatin1Char('|') + arguments;
    });
    const desktop::ToastNotifier notifier(QStringLiteral("Tolvar"));
    const auto toast = makeToast(kCallXml, QStringLiteral("t1"), QStringLiteral("vorlane"));
    toast->setActivatedHandler([&handled](const QString &arguments) { handled << arguments; });
    QCOMPARE(notifier.show(toast), 0);
    auto records = m_center->records();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].summary, QStringLiteral("Alice <b>&\"]]>"));
    // The first text is the summary; the remaining ones are joined by line breaks into the body.
    QCOMPARE(records[0].body, QStringLiteral("sip:alice@x\nIncoming call"));
    // The key "default" stands for a click on the body and comes before the actions, whose keys
    // are their arguments.
    QCOMPARE(records[0].actionKeys, (QStringList{"default", "accept", "decline"}));

    // An unknown action is not one of the toast's; a used toast closes.
    m_center->activate(records[0].id, QStringLiteral("other"));
    QVERIFY(handled.isEmpty());
    m_center->activate(records[0].id, QStringLiteral("accept"));
    QCOMPARE(handled, QStringList{"accept"});
    QCOMPARE(activated, QStringList{"Tolvar|accept"});
    QVERIFY(!m_center->records()[0].open);
    // The toast closed when it was used, so this click on its body reaches nobody and the count
    // stays at 1.
    m_center->activate(records[0].id, QString());
    QCOMPARE(handled.size(), 1);

    // The body hands over the launch text; removal by group and tag closes only that toast.
    const auto message = makeToast(QStringLiteral("<toast launch=\"zarnith-chat:e30\"><visual><binding>"
                                                  "<text>Room</text></binding></visual></toast>"));
    message->setActivatedHandler([&handled](const QString &arguments) { handled << arguments; });
    QCOMPARE(notifier.show(message), 0);
    QCOMPARE(notifier.show(makeToast(kCallXml, QStringLiteral("t2"), QStringLiteral("vorlane"))), 0);
    QCOMPARE(m_center->removeGroupedTag(QStringLiteral("Tolvar"), QStringLiteral("t2"), QStringLiteral("vorlane")), 0);
    // A fresh copy of the list: 0 is the used call toast, 1 the message, 2 the toast just removed.
    // Closed toasts keep their place, so the indexes stay put.
    records = m_center->records();
    QVERIFY(records[1].open);
    QVERIFY(!records[2].open);
    // An empty key is the body click in the record, like "default" on the bus.
    m_center->activate(records[1].id, QString());
    QCOMPARE(handled.last(), QStringLiteral("zarnith-chat:e30"));
    QCOMPARE(activated.last(), QStringLiteral("Tolvar|zarnith-chat:e30"));
}

void TestToastCenter::sameTagReplacesTheOpenToast() {
    const desktop::ToastNotifier notifier(QStringLiteral("Tolvar"));
    QCOMPARE(notifier.show(makeToast(kCallXml, QStringLiteral("same"), QStringLiteral("zarnith-chat"))), 0);
    QCOMPARE(notifier.show(makeToast(kCallXml, QStringLiteral("same"), QStringLiteral("zarnith-chat"))), 0);
    const auto records = m_center->records();
    // The replaced toast stays in the list as closed; only the second one is open.
    QCOMPARE(records.size(), 2);
    QVERIFY(!records[0].open);
    QVERIFY(records[1].open);
    QCOMPARE(m_center->removeGroup(QStringLiteral("Tolvar"), QStringLiteral("zarnith-chat")), 0);
    QVERIFY(!m_center->records()[1].open);
    // A tag longer than 64 characters is refused.
    desktop::Toast toast(desktop::ToastDocument::load(kCallXml));
    QCOMPARE(toast.setTag(QString(65, u'a')), desktop::Toast::InvalidArgument);
}

void TestToastCenter::notificationsOnTheSessionBus() {
    // Set before the toast is shown, since the desktop-entry hint checked below carries this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.zarnith.Tolvar"));
    m_center->setTransport(desktop::ToastCenter::Transport::SessionBus);
    // Ties the application id to a display name: the notifier keeps using "Tolvar", and the server
    // is told "Zarnith" as the application.
    m_center->registerIdentity(QStringLiteral("Tolvar"), QStringLiteral("Zarnith"));
    QStringList handled;
    const desktop::ToastNotifier notifier(QStringLiteral("Tolvar"));
    const auto toast = makeToast(kCallXml, QStringLiteral("tag"), QStringLiteral("vorlane"));
    toast->setActivatedHandler([&handled](const QString &arguments) { handled << arguments; });
    const int before = int(m_server.notifications.size());
    QCOMPARE(notifier.show(toast), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.notifications.size(), before + 1, 15000);
    const NotificationServer::Notification shown = m_server.notifications.last();
    QCOMPARE(shown.appName, QStringLiteral("Zarnith"));
    QCOMPARE(shown.summary, QStringLiteral("Alice <b>&\"]]>"));
    QCOMPARE(shown.icon, QStringLiteral("file:///tmp/logo.png"));
    // Freedesktop notifications list actions as pairs of key and label; the body's "default" has
    // an empty label.
    QCOMPARE(shown.actions, (QStringList{"default", "", "accept", "Accept", "decline", "Decline"}));
    // In the freedesktop protocol 0 means that the notification does not expire by itself.
    QCOMPARE(shown.timeout, 0);
    QCOMPARE(shown.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
    // The desktop entry names the program, as its windows and tray item do.
    QCOMPARE(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("example.zarnith.Tolvar"));

    // The user's click comes back to the toast, once.
    m_server.invokeAction(shown.id, QStringLiteral("decline"));
    // The click travels back over the bus as a signal, so both the handler and the closing of the
    // record are waited for.
    QTRY_COMPARE_WITH_TIMEOUT(handled, QStringList{"decline"}, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_center->records().last().open, 15000);

    // A removed toast is closed on the server; a body click hands over the launch text (empty here).
    QCOMPARE(notifier.show(makeToast(kCallXml, QStringLiteral("tag2"), QStringLiteral("vorlane"))), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.notifications.size(), before + 2, 15000);
    // The id is the server's; it is taken now because the removal below is checked by it, not by
    // the tag.
    const uint second = m_server.notifications.last().id;
    m_center->removeGroupedTag(QStringLiteral("Tolvar"), QStringLiteral("tag2"), QStringLiteral("vorlane"));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.closeRequests.contains(second), 15000);

    const auto third = makeToast(kCallXml);
    third->setActivatedHandler([&handled](const QString &arguments) { handled << arguments; });
    QCOMPARE(notifier.show(third), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.notifications.size(), before + 3, 15000);
    m_server.invokeAction(m_server.notifications.last().id, QStringLiteral("default"));
    // Two in all: "decline" from the first toast and the empty launch text from this one. The
    // removed toast in between added nothing.
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 2, 15000);
    QCOMPARE(handled.last(), QString());
}

// Parsing decodes the second text to a <i>b</i> & c. A server with "body-markup" would read that
// as italics, so the text is escaped again for it; a server without it would show the entities
// literally and gets the decoded text.
void TestToastCenter::bodyIsEscapedOnlyForMarkupServers() {
    const QString xml = QStringLiteral("<toast><visual><binding><text>Room</text><text>a &lt;i&gt;b&lt;/i&gt; &amp; c"
                                       "</text></binding></visual></toast>");
    const desktop::ToastNotifier notifier(QStringLiteral("Tolvar"));
    for (const bool markup : {true, false}) {
        // Set before the transport changes, since that is when the capabilities are asked for
        // anew.
        m_server.capabilities = markup ? QStringList{"actions", "body", "body-markup"} : QStringList{"body"};
        // A new transport asks the server again.
        m_center->setTransport(desktop::ToastCenter::Transport::SessionBus);
        const int before = int(m_server.notifications.size());
        QCOMPARE(notifier.show(makeToast(xml)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.notifications.size(), before + 1, 15000);
        QCOMPARE(m_server.notifications.last().body,
                 markup ? QStringLiteral("a &lt;i&gt;b&lt;/i&gt; &amp; c") : QStringLiteral("a <i>b</i> & c"));
    }
}

TOLVAR_TEST_MAIN(TestToastCenter)
#include "tst_ToastCenter.moc"
