// Chat toasts: the route rules, the launch text of a click (taken on any thread), the toast's XML and tag,
// and the account identity that toasts and clicks must match.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include "service/messaging/ChatToastRecorder.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// 64 lower-case hex digits each, so both are well-formed scopes and a refusal of kOtherScope is
// due to the account alone.
const QString kScope = QString(64, u'a');
const QString kOtherScope = QString(64, u'b');
const QString kUuid = QStringLiteral("0f8e6a52-3c1d-4b7a-9e2f-1a2b3c4d5e6f");

ZarnithNotificationRoute teamRoute(const QString &title = QStringLiteral("Bob Martin")) {
    return {kScope, QStringLiteral("team"), QStringLiteral("301"), title};
}

// Encodes any object the way a launch text is built: the prefix, then compact JSON as base64url
// without padding. Tests use it for contents that a route itself would not write.
QString launchOf(const QJsonObject &object) {
    return QStringLiteral("zarnith-chat:") +
           QString::fromLatin1(QJsonDocument(object)
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A valid route's launch text padded with an unknown member to exactly `size` characters.
QString launchOfSize(qsizetype size) {
    QJsonObject object = teamRoute().toJson();
    // The pad grows by one character a turn, as insert replaces the earlier value. Not every size
    // can be met: unpadded base64 never has a length of 4n + 1. After the 13 characters of the
    // prefix, 4096 leaves 4083 (4n + 3) and 4097 leaves 4084 (4n), which both work; 4098 would
    // leave 4085 and find nothing.
    for (int pad = 0; pad < 4096; ++pad) {
        object.insert(QStringLiteral("pad"), QString(pad, u'p'));
        if (const QString text = launchOf(object); text.size() == size)
            return text;
    }
    // Empty when no pad gives the size; launchTexts checks for that, or such a row would pass as
    // merely refused.
    return {};
}

// Returns when activate has returned, not when the route has been delivered. Callers therefore
// wait with QTRY macros, which keep the event loop running.
void activateFromAnotherThread(const QString &launch) {
    QThread *activator = QThread::create([launch] { ZarnithWindowsNotifications::activate(launch); });
    activator->start();
    activator->wait();
    delete activator;
}

// One entry for each recorded toast, in the order shown. A toast that was replaced or removed
// keeps its entry, as false.
QList<bool> openStates() {
    QList<bool> states;
    for (const desktop::ToastCenter::Record &record : ChatToastRecorder::chatToasts())
        states.append(record.open);
    return states;
}
} // namespace

// The tests share one ZarnithWindowsNotifications instance, so identity, handler and shell outlive
// each test. init() and cleanup() bring identity and shell back to a known state; a test that
// changes the handler must put it back itself.
class TestZarnithWindowsNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Runs first: no identity has been set in this process yet.
    void clickBeforeTheFirstIdentityWaits();
    void cleanup();

    void routes_data();
    void routes();
    void launchTexts_data();
    void launchTexts();
    void toastXmlAndHeadings_data();
    void toastXmlAndHeadings();
    void tagsReplaceOnlyTheSameMessage();
    void toastsOfAnotherIdentityAreNotShown();
    void identityChangeRemovesTheToasts();
    void signedOutDropsAWaitingClick();
    void titleCutKeepsSurrogatePairsWhole();
    void withoutShellShowsAndRemovesNothing();

private:
    QList<ZarnithNotificationRoute> m_delivered;
};

void TestZarnithWindowsNotifications::initTestCase() {
    ChatToastRecorder::install();
    // Set once for all tests. The handler captures this, and the routes land in m_delivered in the
    // order they are delivered.
    ZarnithWindowsNotifications::instance()->setRouteHandler(
        [this](const ZarnithNotificationRoute &route) { m_delivered.append(route); });
}

void TestZarnithWindowsNotifications::clickBeforeTheFirstIdentityWaits() {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    // With no identity set it cannot be known whether the click is of the right account, so it has
    // to wait.
    activateFromAnotherThread(teamRoute().launchText());
    QTRY_VERIFY_WITH_TIMEOUT(notifications->hasWaitingRoute(), 15000);
    // The reset before the first sign-in keeps it.
    notifications->clearIdentity();
    QVERIFY(notifications->hasWaitingRoute());
    QVERIFY(m_delivered.isEmpty());
    // Delivers the waiting route within the call: the next line compares without running the event
    // loop.
    notifications->setIdentity(kScope);
    QCOMPARE(m_delivered, QList<ZarnithNotificationRoute>{teamRoute()});
    QVERIFY(!notifications->hasWaitingRoute());
}

void TestZarnithWindowsNotifications::init() {
    // Qt runs init() before each test, the first included; setting the identity there would
    // destroy the state that test is about.
    if (QTest::currentTestFunction() != QLatin1String("clickBeforeTheFirstIdentityWaits"))
        ZarnithWindowsNotifications::instance()->setIdentity(kScope);
    // Both are cleared after the identity is set, because setIdentity can itself close toasts and
    // deliver a waiting click.
    desktop::ToastCenter::instance()->clearRecords();
    m_delivered.clear();
}

void TestZarnithWindowsNotifications::cleanup() {
    // withoutShellShowsAndRemovesNothing leaves no shell behind. Qt calls cleanup() even after a
    // failed check, so the next test has one in any case.
    ChatToastShell::install();
}

// The rows sit on both sides of each limit: a team target has up to 18 digits and no leading zero,
// an SMS target 5 to 15 digits and no sign, a title at most 256 characters.
void TestZarnithWindowsNotifications::routes_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("titleSize");
    QTest::addColumn<bool>("valid");

    QTest::newRow("team, one digit") << kScope << "team"
                                     << "7" << 10 << true;
    QTest::newRow("team, 18 digits") << kScope << "team" << QString(18, u'9') << 10 << true;
    QTest::newRow("team, 19 digits") << kScope << "team" << QString(19, u'9') << 10 << false;
    QTest::newRow("team, leading zero") << kScope << "team"
                                        << "0301" << 10 << false;
    QTest::newRow("sms, 4 digits") << kScope << "sms"
                                   << "1234" << 10 << false;
    QTest::newRow("sms, 5 digits") << kScope << "sms"
                                   << "12345" << 10 << true;
    QTest::newRow("sms, 15 digits") << kScope << "sms" << QString(15, u'5') << 10 << true;
    QTest::newRow("sms, 16 digits") << kScope << "sms" << QString(16, u'5') << 10 << false;
    QTest::newRow("sms, plus sign") << kScope << "sms"
                                    << "+15552013344" << 10 << false;
    QTest::newRow("live, lower-case hex") << kScope << "live" << kUuid << 10 << true;
    // A live target may use either case, while a scope in upper case is refused below.
    QTest::newRow("live, upper-case hex") << kScope << "live" << kUuid.toUpper() << 10 << true;
    QTest::newRow("live, not a uuid") << kScope << "live"
                                      << "301" << 10 << false;
    QTest::newRow("scope in upper case") << kScope.toUpper() << "team"
                                         << "301" << 10 << false;
    QTest::newRow("scope of 63 digits") << kScope.left(63) << "team"
                                        << "301" << 10 << false;
    QTest::newRow("unknown channel") << kScope << "fax"
                                     << "301" << 10 << false;
    QTest::newRow("title of 256") << kScope << "team"
                                  << "301" << 256 << true;
    QTest::newRow("title of 257") << kScope << "team"
                                  << "301" << 257 << false;
}

// The round trip is checked for the invalid rows as well: launchText, decodeLaunchText and
// fromJson carry a route unchanged, and refusing it is left to isValid.
void TestZarnithWindowsNotifications::routes() {
    QFETCH(QString, scope);
    QFETCH(QString, channel);
    QFETCH(QString, target);
    QFETCH(int, titleSize);
    QFETCH(bool, valid);
    const ZarnithNotificationRoute route{scope, channel, target, QString(titleSize, u't')};
    QCOMPARE(route.isValid(), valid);
    // A route read back from its launch text is the same route.
    QCOMPARE(ZarnithNotificationRoute::fromJson(ZarnithNotificationRoute::decodeLaunchText(route.launchText())), route);
}

void TestZarnithWindowsNotifications::launchTexts_data() {
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("delivered");

    QJsonObject version2 = teamRoute().toJson();
    // A version of 2 is refused, and so is a version given as text, even when the text is "1".
    version2.insert(QStringLiteral("version"), 2);
    QJsonObject versionText = teamRoute().toJson();
    versionText.insert(QStringLiteral("version"), QStringLiteral("1"));
    QJsonObject invalidTarget = teamRoute().toJson();
    // The envelope is in order here; only the leading zero in the target makes the route invalid.
    invalidTarget.insert(QStringLiteral("target"), QStringLiteral("0301"));
    const QString valid = teamRoute().launchText();

    QTest::newRow("route") << valid << true;
    // The limit covers the whole text, prefix included. The row also shows that an unknown member
    // is ignored: the route delivered must equal teamRoute(), with no trace of the pad.
    QTest::newRow("exactly 4096 characters") << launchOfSize(4096) << true;
    QTest::newRow("4097 characters") << launchOfSize(4097) << false;
    // Position 20 lies behind the 13 characters of the prefix, so the sign lands in the encoded
    // part. Plain base64 uses '+', base64url has '-' in its place.
    QTest::newRow("character outside base64url") << QString(valid).insert(20, u'+') << false;
    QTest::newRow("padding") << valid + QStringLiteral("==") << false;
    // Replaces the first 7 characters only, so the text differs from a valid one in nothing but
    // case.
    QTest::newRow("prefix in capitals") << QString(valid).replace(0, 7, QStringLiteral("ZARNITH")) << false;
    QTest::newRow("call toast arguments") << QStringLiteral("accept") << false;
    QTest::newRow("version 2") << launchOf(version2) << false;
    QTest::newRow("version as text") << launchOf(versionText) << false;
    QTest::newRow("invalid target") << launchOf(invalidTarget) << false;
    QTest::newRow("not an object") << QStringLiteral("zarnith-chat:WzEsMl0") << false;
    // Valid in every field; it is dropped only because the identity set by init() is kScope.
    QTest::newRow("another account") << ZarnithNotificationRoute{kOtherScope, "team", "301", "Bob"}.launchText()
                                     << false;
}

void TestZarnithWindowsNotifications::launchTexts() {
    QFETCH(QString, launch);
    QFETCH(bool, delivered);
    QVERIFY(!launch.isEmpty());
    activateFromAnotherThread(launch);
    // A valid click after it shows that everything posted before has been handled.
    const ZarnithNotificationRoute marker{kScope, QStringLiteral("sms"), QStringLiteral("15550000000"), {}};
    // Clicks are handled in the order they were posted, so the marker's arrival ends the wait for
    // refused rows too, which would otherwise give nothing to wait for.
    activateFromAnotherThread(marker.launchText());
    QTRY_VERIFY_WITH_TIMEOUT(m_delivered.contains(marker), 15000);
    // The marker is always among them: 2 means the launch text and the marker, 1 means the marker
    // alone.
    QCOMPARE(m_delivered.size(), delivered ? 2 : 1);
    if (delivered)
        QCOMPARE(m_delivered.first(), teamRoute());
}

void TestZarnithWindowsNotifications::toastXmlAndHeadings_data() {
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("heading");
    QTest::newRow("team") << "team"
                          << "301" << QStringLiteral("Zarnith · New team message");
    QTest::newRow("sms") << "sms"
                         << "15552013344" << QStringLiteral("Zarnith · New text message");
    QTest::newRow("live") << "live" << kUuid << QStringLiteral("Zarnith · Live Chat");
}

void TestZarnithWindowsNotifications::toastXmlAndHeadings() {
    QFETCH(QString, channel);
    QFETCH(QString, target);
    QFETCH(QString, heading);
    // Holds the characters that XML treats specially, so it would break the document or turn into
    // markup if written as it is.
    const QString title = QStringLiteral("<b>Ana & \"Ben\"</b>");
    const ZarnithNotificationRoute route{kScope, channel, target, title};
    ZarnithWindowsNotifications::instance()->show(route, QStringLiteral("m1"));

    const QList<desktop::ToastCenter::Record> toasts = ChatToastRecorder::chatToasts();
    QCOMPARE(toasts.size(), 1);
    const desktop::ToastDocument &document = *toasts.first().toast->document();
    // The two checks belong together: the raw tag must not be in the XML, yet the text read back
    // must be the title unchanged, so escaping loses nothing.
    QVERIFY(!document.xml().contains(QLatin1String("<b>")));
    QCOMPARE(document.texts(), (QStringList{heading, title}));
    QVERIFY(document.launch().startsWith(QLatin1String("zarnith-chat:")));
    QVERIFY(!document.launch().contains(u'='));
    QCOMPARE(ChatToastRecorder::routeOf(toasts.first()), route);
    QCOMPARE(toasts.first().toast->tag(), ZarnithWindowsNotifications::toastTag(route, QStringLiteral("m1")));
    // The length stays the same for all three channels, though their targets run from 3 characters
    // ("301") to 36 (the UUID).
    QCOMPARE(toasts.first().toast->tag().size(), 16);
}

void TestZarnithWindowsNotifications::tagsReplaceOnlyTheSameMessage() {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    notifications->show(teamRoute(), QStringLiteral("m1"));
    // Another title with the same message id: the tag must not depend on the title, or the two
    // would stand side by side.
    notifications->show(teamRoute(QStringLiteral("again")), QStringLiteral("m1"));
    // Without a message id two toasts cannot be known to be the same message, so even identical
    // routes get different tags.
    notifications->show(teamRoute(), QString());
    notifications->show(teamRoute(), QString());

    const QList<desktop::ToastCenter::Record> toasts = ChatToastRecorder::chatToasts();
    // All four stay on record, since a replaced toast is marked closed and not taken out.
    QCOMPARE(toasts.size(), 4);
    QCOMPARE(toasts.at(0).toast->tag(), toasts.at(1).toast->tag());
    QVERIFY(toasts.at(2).toast->tag() != toasts.at(3).toast->tag());
    // The second toast of m1 took the place of the first; those without an id stay side by side.
    QCOMPARE(openStates(), (QList<bool>{false, true, true, true}));
}

void TestZarnithWindowsNotifications::toastsOfAnotherIdentityAreNotShown() {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    // Two separate reasons to show nothing: here a valid route of another account, on the next
    // line the right account with an invalid target.
    notifications->show({kOtherScope, QStringLiteral("team"), QStringLiteral("301"), {}}, QStringLiteral("m1"));
    notifications->show({kScope, QStringLiteral("team"), QStringLiteral("0301"), {}}, QStringLiteral("m1"));
    QVERIFY(ChatToastRecorder::chatToasts().isEmpty());
}

void TestZarnithWindowsNotifications::identityChangeRemovesTheToasts() {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    notifications->show(teamRoute(), QStringLiteral("m1"));
    // Setting the same identity again must leave the toasts alone; only a real change removes
    // them.
    notifications->setIdentity(kScope);
    QCOMPARE(openStates(), QList<bool>{true});
    notifications->setIdentity(kOtherScope);
    QCOMPARE(openStates(), QList<bool>{false});

    // A click on the old account's toast opens nothing.
    const ZarnithNotificationRoute marker{kOtherScope, QStringLiteral("sms"), QStringLiteral("15550000000"), {}};
    // The old account's click goes first and the marker, of the new account, second. The list must
    // then hold the marker alone, which proves that the first was handled and dropped.
    activateFromAnotherThread(teamRoute().launchText());
    activateFromAnotherThread(marker.launchText());
    QTRY_COMPARE_WITH_TIMEOUT(m_delivered, QList<ZarnithNotificationRoute>{marker}, 15000);
}

void TestZarnithWindowsNotifications::signedOutDropsAWaitingClick() {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    // With no handler even a click of the current account has to wait, which gives this test its
    // waiting route.
    notifications->setRouteHandler({});
    activateFromAnotherThread(teamRoute().launchText());
    QTRY_VERIFY_WITH_TIMEOUT(notifications->hasWaitingRoute(), 15000);
    // Unlike in the first test an identity has been set before, so this is a real sign-out, and
    // the waiting click goes with it.
    notifications->clearIdentity();
    QVERIFY(!notifications->hasWaitingRoute());
    // Put back before setIdentity, so that a click still waiting would be delivered and seen. The
    // later tests depend on this handler too.
    notifications->setRouteHandler([this](const ZarnithNotificationRoute &route) { m_delivered.append(route); });
    notifications->setIdentity(kScope);
    QVERIFY(m_delivered.isEmpty());
}

void TestZarnithWindowsNotifications::titleCutKeepsSurrogatePairsWhole() {
    // One character outside the basic plane, which QString stores as two UTF-16 units; titles are
    // measured in those units.
    const QString face = QString::fromUcs4(U"\U0001F600");
    QCOMPARE(ZarnithNotificationRoute::cutTitle(QString(300, u'x')), QString(256, u'x'));
    QCOMPARE(ZarnithNotificationRoute::cutTitle(QString(256, u'x')), QString(256, u'x'));
    // The pair would straddle the cut: the title stops before it.
    const QString straddling = QString(255, u'x') + face + QStringLiteral("tail");
    // The x's fill units 0 to 254 and the pair takes 255 and 256. A cut at 256 would keep half a
    // pair, so the title ends at 255.
    QCOMPARE(ZarnithNotificationRoute::cutTitle(straddling), QString(255, u'x'));
    // Here the pair takes units 254 and 255 and ends exactly at the limit, so it is kept whole.
    const QString fitting = QString(254, u'x') + face + QStringLiteral("tail");
    QCOMPARE(ZarnithNotificationRoute::cutTitle(fitting), QString(254, u'x') + face);

    // A title cut this way is within the limit of a valid route, so the toast is shown.
    ZarnithWindowsNotifications::instance()->show(teamRoute(ZarnithNotificationRoute::cutTitle(straddling)), {});
    QCOMPARE(ChatToastRecorder::chatToasts().size(), 1);
}

void TestZarnithWindowsNotifications::withoutShellShowsAndRemovesNothing() {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    notifications->show(teamRoute(), QStringLiteral("m1"));
    // An empty shell takes away the means to show or remove toasts; the one for m1 is already on
    // the screen.
    ZarnithWindowsNotifications::setShell({});
    notifications->show(teamRoute(), QStringLiteral("m2"));
    notifications->setIdentity(kOtherScope);
    // A single entry that is still open proves both halves: m2 was not shown, and the change of
    // identity, which normally closes toasts, could not remove m1.
    QCOMPARE(openStates(), QList<bool>{true});

    // Clicks are still delivered.
    const ZarnithNotificationRoute route{kOtherScope, QStringLiteral("team"), QStringLiteral("301"), {}};
    // The route is of kOtherScope, so its delivery also shows that the new identity took effect
    // without a shell.
    activateFromAnotherThread(route.launchText());
    QTRY_COMPARE_WITH_TIMEOUT(m_delivered, QList<ZarnithNotificationRoute>{route}, 15000);
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithWindowsNotifications)
#include "tst_ZarnithWindowsNotifications.moc"
