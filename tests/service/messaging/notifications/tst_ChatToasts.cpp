// The chat toasts on their own, shown through the application's toast functions and recorded: the account scope,
// no toast while signed out, and a click handed on only when it is of the account signed in.
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "service/messaging/ChatToastRecorder.hpp"
#include "service/messaging/notifications/ChatToasts.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Runs activate on a thread of its own and returns once that call has ended. The route may still
// be on its way by then, so a test has to wait for its effect.
void click(const QString &launch) {
    QThread *activator = QThread::create([launch] { ZarnithWindowsNotifications::activate(launch); });
    activator->start();
    // The thread must have ended before the delete: Qt aborts the program when a running QThread
    // is destroyed.
    activator->wait();
    delete activator;
}
} // namespace

// The members stand in for the account. The ChatToasts under test reads them through callbacks, so
// a test changes the account by assigning to a member.
class TestChatToasts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void scope_data();
    void scope();
    void clickOfThisAccountOpens();

private:
    [[nodiscard]] std::unique_ptr<ChatToasts> make();

    bool m_signedIn = true;
    QString m_user;
    QString m_identity;
    QString m_api;
};

void TestChatToasts::initTestCase() {
    ChatToastRecorder::install();
}

void TestChatToasts::init() {
    // The toast center is shared by the whole process; without this, toasts of an earlier test
    // would count in the next one.
    desktop::ToastCenter::instance()->clearRecords();
    m_signedIn = true;
    m_user = QStringLiteral("17");
    m_identity = QStringLiteral("sip:1001@zarnith.example");
    m_api = QStringLiteral("https://app.zarnith.example/app/api/v2/");
}

std::unique_ptr<ChatToasts> TestChatToasts::make() {
    // The callbacks capture this and read the members when called, not when built: a change made
    // after make() is seen at the next call. The result must not outlive the test object.
    return std::make_unique<ChatToasts>(ChatToasts::Access{[this] { return m_signedIn; }, [this] { return m_user; },
                                                           [this] { return m_identity; },
                                                           [this] { return QJsonValue(m_api); }});
}

void TestChatToasts::scope_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("scoped");
    QTest::newRow("signed in with both") << true << "17"
                                         << "sip:1001@zarnith.example" << true;
    QTest::newRow("signed out") << false << "17"
                                << "sip:1001@zarnith.example" << false;
    QTest::newRow("no chat user yet") << true << ""
                                      << "sip:1001@zarnith.example" << false;
    QTest::newRow("no line") << true << "17"
                             << "" << false;
}

void TestChatToasts::scope() {
    QFETCH(bool, signedIn);
    QFETCH(QString, user);
    QFETCH(QString, identity);
    QFETCH(bool, scoped);
    m_signedIn = signedIn;
    m_user = user;
    m_identity = identity;
    const auto toasts = make();
    const QString scope = toasts->scope();
    // A scope is 64 characters long, or empty as soon as the sign-in, the user or the identity is
    // lacking.
    QCOMPARE(scope.size(), scoped ? 64 : 0);
    if (!scoped)
        return;
    // Every part of the account counts.
    m_api = QStringLiteral("https://eu.zarnith.example/app/api/v2/");
    QVERIFY(toasts->scope() != scope);
    m_api = QStringLiteral("https://app.zarnith.example/app/api/v2/");
    // With the old address back the old scope returns, so it follows from the present values
    // alone.
    QCOMPARE(toasts->scope(), scope);
    m_user = QStringLiteral("18");
    QVERIFY(toasts->scope() != scope);
}

void TestChatToasts::clickOfThisAccountOpens() {
    const auto toasts = make();
    QSignalSpy opened(toasts.get(), &ChatToasts::routeOpened);
    // Comes before the toasts, because ZarnithWindowsNotifications shows and delivers only routes
    // whose scope is the identity it was given.
    toasts->applyIdentity();
    m_signedIn = false;
    toasts->show(QStringLiteral("team"), QStringLiteral("301"), QStringLiteral("Bob"), QStringLiteral("m1"));
    QVERIFY(ChatToastRecorder::chatToasts().isEmpty());
    m_signedIn = true;
    toasts->show(QStringLiteral("team"), QStringLiteral("301"), QStringLiteral("Bob"), QStringLiteral("m1"));
    QCOMPARE(ChatToastRecorder::chatToasts().size(), 1);
    const ZarnithNotificationRoute shown = ChatToastRecorder::routeOf(ChatToastRecorder::chatToasts().first());
    QCOMPARE(shown.scope, toasts->scope());

    // A click of another account's toast is ignored; one of this account's is handed on.
    ZarnithNotificationRoute other = shown;
    // Still a well-formed scope, so the click is refused for its account and not for its shape.
    // Target 302 tells the two clicks apart.
    other.scope = QString(64, QLatin1Char('a'));
    other.target = QStringLiteral("302");
    // The foreign click goes first: once the second one has been handed on, the first has been
    // handled too, and a count of 1 proves it was dropped.
    click(other.launchText());
    click(shown.launchText());
    QVERIFY(TestWait::until([&] { return opened.count() >= 1; }, 5000));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first(), (QVariantList{"team", "301", "Bob"}));
}

TOLVAR_TEST_MAIN(TestChatToasts)
#include "tst_ChatToasts.moc"
