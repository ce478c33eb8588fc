// Chat toasts of the business service end to end: raised by the fake's notifications and the live chat,
// recorded by the desktop's toast layer, and clicked (from another thread) to open their conversation.
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/messaging/ChatToastRecorder.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::settle;
// Written in lower case; the live chat test sends it in upper case and expects this form back.
const QString kUuid = QStringLiteral("0f8e6a52-3c1d-4b7a-9e2f-1a2b3c4d5e6f");

// Activates the launch text on a thread other than the test's own. The wait blocks the test's
// thread until activate() has returned, so activate() must not wait for that thread, and handling
// that needs its event loop comes after this function. The thread object is deleted once the
// thread has ended.
void click(const QString &launch) {
    QThread *activator = QThread::create([launch] { ZarnithWindowsNotifications::activate(launch); });
    activator->start();
    activator->wait();
    delete activator;
}

// An undefined id leaves the key out. A default-constructed QJsonValue is null, not undefined, so
// it is sent as "id": null.
QJsonObject teamMessage(const QJsonValue &id) {
    QJsonObject message{{"room", 301}, {"from", 21}, {"msg", "Hi"}};
    if (!id.isUndefined())
        message.insert("id", id);
    return message;
}
} // namespace

class TestTolvarChatToasts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Runs first: no toast identity has been set in this process yet.
    void clickBeforeTheFirstConnectionWaitsForIt();
    void teamMessageToastOpensItsRoom();
    void anotherAccountRemovesTheToastsAndIgnoresTheirClicks();
    void signOutDropsAWaitingClick();
    void liveChatToastOpensItsThread();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    // Clicks a fresh toast of the service's account and waits until it opened: every click before it was handled.
    [[nodiscard]] bool clickMarker(TolvarService &service, QSignalSpy &opened);

    std::unique_ptr<ServiceBench> m_bench;
};

void TestTolvarChatToasts::initTestCase() {
    // Installed before the bench and its services are made, so no toast can be raised ahead of the
    // recorder.
    ChatToastRecorder::install();
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarChatToasts::init() {
    m_bench->reset();
    messaging().reset();
    desktop::ToastCenter::instance()->clearRecords();
    // Puts the application in the inactive state before each test; the toasts expected below are
    // raised in that state.
    QVERIFY(setApplicationState(Qt::ApplicationInactive));
}

void TestTolvarChatToasts::cleanup() {
    // The test's service is a local variable and is gone by now, so the dropped socket is not
    // connected again by it.
    messaging().drop();
}

// An ignored click leaves nothing to wait for. This one does: it comes after the others, and once
// its SMS conversation has opened, the earlier ones have had their turn. The callers then check
// the total, where a wrongly accepted click would show as one too many.
bool TestTolvarChatToasts::clickMarker(TolvarService &service, QSignalSpy &opened) {
    const qsizetype before = opened.size();
    click(ZarnithNotificationRoute{service.toastScope(), QStringLiteral("sms"), QStringLiteral("15550000000"), {}}
              .launchText());
    return TestWait::until([&] { return opened.size() == before + 1; }, 20000);
}

void TestTolvarChatToasts::clickBeforeTheFirstConnectionWaitsForIt() {
    // Set before the service exists, so that its first connection attempt already fails.
    messaging().refuseHandshakes(true);
    // The shortened delay makes the service try again soon after a refusal, which the last part of
    // the test relies on.
    auto service = m_bench->makeService([](TolvarServiceConfig &config) { config.timing.reconnectDelay = 100; });
    QSignalSpy opened(service.get(), &TolvarService::openMessagingRequested);
    QVERIFY(ServiceBench::signInDemo(*service));
    // A refused handshake shows that the sign-in has come as far as connecting; the click then
    // falls between sign-in and first connection.
    QTRY_VERIFY_WITH_TIMEOUT(messaging().refusedHandshakes() > 0, 20000);
    QVERIFY(!service->toastScope().isEmpty());

    click(ZarnithNotificationRoute{service->toastScope(), "team", "301", "Bob Martin"}.launchText());
    // The route must be seen waiting before the empty spy means anything; without this the click
    // might simply not have been handled yet.
    QTRY_VERIFY_WITH_TIMEOUT(ZarnithWindowsNotifications::instance()->hasWaitingRoute(), 20000);
    QCOMPARE(opened.size(), 0);

    messaging().refuseHandshakes(false);
    // Allowing the handshake is enough: the waiting route is opened on the next attempt, without a
    // second click.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    // The signal's argument tells the channel: false for this team route, true for the SMS marker
    // of clickMarker().
    QCOMPARE(opened.first(), QVariantList{false});
    QCOMPARE(service->property("activeTarget").toString(), QStringLiteral("301"));
    QCOMPARE(service->property("activeTitle").toString(), QStringLiteral("Bob Martin"));
}

void TestTolvarChatToasts::teamMessageToastOpensItsRoom() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QSignalSpy opened(service.get(), &TolvarService::openMessagingRequested);

    // Two messages share the id "m7" and two have a null id. All four have the same room, sender
    // and text, so the id is what decides about replacement.
    for (const QJsonValue &id : {QJsonValue("m7"), QJsonValue("m7"), QJsonValue(), QJsonValue()})
        messaging().notify(QStringLiteral("newChatMessage"), QJsonArray{teamMessage(id)});
    QVERIFY(settle(*service));

    const QList<desktop::ToastCenter::Record> toasts = ChatToastRecorder::chatToasts();
    // The recorder keeps a replaced toast as a closed record, so four notifications give four
    // records although the second took the place of the first.
    QCOMPARE(toasts.size(), 4);
    const desktop::ToastDocument &document = *toasts.first().toast->document();
    QCOMPARE(document.texts(), (QStringList{"Zarnith · New team message", "Bob Martin"}));
    QVERIFY(document.launch().startsWith(QLatin1String("zarnith-chat:")));
    // The same message replaces its toast; messages without an id never do.
    QCOMPARE(toasts.at(0).toast->tag(), toasts.at(1).toast->tag());
    QVERIFY(toasts.at(2).toast->tag() != toasts.at(3).toast->tag());
    QVERIFY(!toasts.at(0).open);

    // The text comes from the recorded toast and not from a route built by the test, so this
    // checks what the service itself wrote into it.
    click(document.launch());
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    QCOMPARE(opened.first(), QVariantList{false});
    QCOMPARE(service->property("activeTarget").toString(), QStringLiteral("301"));
    QVERIFY(!service->property("activeSms").toBool());
}

void TestTolvarChatToasts::anotherAccountRemovesTheToastsAndIgnoresTheirClicks() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QSignalSpy opened(service.get(), &TolvarService::openMessagingRequested);
    messaging().notify(QStringLiteral("newChatMessage"), QJsonArray{teamMessage("m8")});
    QVERIFY(settle(*service));
    QCOMPARE(ChatToastRecorder::chatToasts().size(), 1);
    // Launch text and scope are read while the first account is signed in, because both are needed
    // after the change.
    const QString oldLaunch = ChatToastRecorder::chatToasts().first().toast->document()->launch();
    const QString oldScope = service->toastScope();

    service->signOut();
    QTRY_VERIFY(!service->property("signedIn").toBool());
    // Signing out closes the toast; the check comes before the next sign-in, so that one cannot be
    // the cause.
    QVERIFY(!ChatToastRecorder::chatToasts().first().open);

    // Another chat user of the same CRM.
    m_bench->server().setOverride(
        QStringLiteral("app.zarnith.example"), QStringLiteral("/app/api/v2/mobile/chat/bootstrap"),
        ServiceBench::json(200, R"({"success": true, "data": {"websocket_url": "wss://chat.zarnith.example/ws",
            "token": "demo-messaging-token", "user_id": 23,
            "services": {"sms_chat_api": "https://chat.zarnith.example/api/"}}})"));
    QVERIFY(ServiceBench::signInDemo(*service));
    QVERIFY(ServiceBench::waitDirectory(*service));
    QVERIFY(service->toastScope() != oldScope);

    // The old text carries the first account's scope. The marker after it opens its own
    // conversation, which shows that the old click was handled and ignored.
    click(oldLaunch);
    QVERIFY(clickMarker(*service, opened));
    QCOMPARE(opened.size(), 1);
    // The single entry is the SMS one of the marker; the old toast would have added false for its
    // team room.
    QCOMPARE(opened.first(), QVariantList{true});
}

// The same account signs in again, so the scope in the launch text would fit. The click must be
// lost because it came while nobody was signed in, not because of a foreign scope.
void TestTolvarChatToasts::signOutDropsAWaitingClick() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QSignalSpy opened(service.get(), &TolvarService::openMessagingRequested);
    const QString launch = ZarnithNotificationRoute{service->toastScope(), "team", "301", "Bob Martin"}.launchText();

    service->signOut();
    QTRY_VERIFY(!service->property("signedIn").toBool());
    click(launch);
    QVERIFY(ServiceBench::signInDemo(*service));
    QVERIFY(ServiceBench::waitDirectory(*service));
    QVERIFY(clickMarker(*service, opened));
    QCOMPARE(opened.size(), 1);
    QVERIFY(!ZarnithWindowsNotifications::instance()->hasWaitingRoute());
}

void TestTolvarChatToasts::liveChatToastOpensItsThread() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    auto *liveChat = qobject_cast<TolvarLiveChatService *>(service->property("liveChat").value<QObject *>());
    QVERIFY(liveChat);
    // The live chat's permissions arrive after the sign-in, and the notification below has to find
    // them in place.
    QTRY_VERIFY_WITH_TIMEOUT(liveChat->permits(QStringLiteral("messages")), 20000);
    QSignalSpy opened(service.get(), &TolvarService::openLiveChatRequested);
    // The thread the page is asked to show, read when it is asked: the fake portal holds no such thread, and its 404
    // to the thread's load, which may come right after, closes the thread again.
    QString shown;
    connect(service.get(), &TolvarService::openLiveChatRequested, this, [&] { shown = liveChat->threadId(); });

    // The id is given in upper case and the text with 300 characters. The toast must cut the text
    // to 256, and the click must open the thread under the lower-case id.
    emit liveChat->notification(kUuid.toUpper(), QString(300, u'v'), QStringLiteral("lc1"));
    // Read without running the event loop in between, so the toast has to be raised within the
    // signal itself.
    const QList<desktop::ToastCenter::Record> toasts = ChatToastRecorder::chatToasts();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().toast->document()->texts(), (QStringList{"Zarnith · Live Chat", QString(256, u'v')}));

    click(toasts.first().toast->document()->launch());
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    QCOMPARE(shown, kUuid);
}

TOLVAR_TEST_MAIN(TestTolvarChatToasts)
#include "tst_TolvarChatToasts.moc"
