/*
 * Checks which toast launch texts the notifications object accepts as a chat route. Each row's
 * text is built from JSON or written out by hand, then handed to activate() on a separate thread,
 * as a real activation would be. An accepted route is announced by routeWaiting and fetched with
 * takeWaitingRoute(), while a refused one must leave neither a signal nor a waiting route. The
 * object is a single shared instance, so a route left by one row has to be taken before the next
 * begins.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/ZarnithWindowsNotifications.hpp"
#include "support/TestRunner.hpp"

namespace {
QString launchText(const QByteArray &json) {
    return QStringLiteral("zarnith-chat:") +
           QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray routeJson(const QJsonObject &route) {
    return QJsonDocument(route).toJson(QJsonDocument::Compact);
}

// The accepted row compares the route it takes with this object, so all four fields must come
// through encoding and parsing unchanged.
const QJsonObject kRoute{{"scope", "a1"}, {"channel", "sms"}, {"target", "15551234"}, {"title", "Hello"}};
} // namespace

// The activation of a business chat toast: only a well-formed route waits for the service.
class TestZarnithWindowsNotifications : public QObject {
    Q_OBJECT
private slots:
    void activation_data();
    void activation();
};

void TestZarnithWindowsNotifications::activation_data() {
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("route") << launchText(routeJson(kRoute)) << true;
    QTest::newRow("call toast arguments") << QStringLiteral("accept") << false;
    // Swaps just the seven letters of "zarnith" and leaves the payload valid, so the refusal shows
    // that the prefix is compared with regard to case.
    QTest::newRow("prefix in capitals") << launchText(routeJson(kRoute)).replace(0, 7, QStringLiteral("ZARNITH"))
                                        << false;
    QTest::newRow("not base64url") << QStringLiteral("zarnith-chat:%%%") << false;
    QTest::newRow("not an object") << launchText("[1,2]") << false;
    QTest::newRow("unknown channel") << launchText(routeJson(
                                            QJsonObject{{"scope", "a1"}, {"channel", "fax"}, {"target", "1"}}))
                                     << false;
    QTest::newRow("title over 256 characters")
        << launchText(routeJson(
               QJsonObject{{"scope", "a1"}, {"channel", "live"}, {"target", "ab"}, {"title", QString(257, u'x')}}))
        << false;
    // The added text alone has 4096 characters, so the whole is over the limit however long the
    // route is.
    QTest::newRow("over 4096 characters") << launchText(routeJson(kRoute)) + QString(4096, u'A') << false;
}

void TestZarnithWindowsNotifications::activation() {
    QFETCH(QString, launch);
    QFETCH(bool, accepted);
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    // Drops what an earlier row may have left, before the spy starts counting.
    notifications->takeWaitingRoute();
    QSignalSpy waiting(notifications, &ZarnithWindowsNotifications::routeWaiting);
    // Activations arrive off the UI thread.
    QThread *activator = QThread::create([launch] { ZarnithWindowsNotifications::activate(launch); });
    activator->start();
    // The thread must have ended before it is deleted, since destroying a running QThread aborts
    // the program.
    QVERIFY(activator->wait(15000));
    delete activator;
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(waiting.size(), 1, 15000);
        QCOMPARE(notifications->takeWaitingRoute(), kRoute);
    } else {
        // The activating thread has finished, so anything it queued for this thread is already
        // posted; one round of events delivers it before the absence of a signal is checked.
        QCoreApplication::processEvents();
        QCOMPARE(waiting.size(), 0);
        QVERIFY(notifications->waitingRoute().isEmpty());
    }
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithWindowsNotifications)
#include "tst_ZarnithWindowsNotifications.moc"
