#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "framework/navigation/Navigation.hpp"
#include "support/RecordingUiContext.hpp"
#include "support/TestRunner.hpp"

// The requests of views and C++ to the windows: which window each one names, and when none is named.
class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void windowOfAnOrigin();
    void pagesGoToTheMainWindow();
    void withoutMainWindowNothingIsAsked();
    void popupsGoToTheWindowOfTheOrigin();
    void requestsFromAnotherThreadArriveOnTheUiThread();
    void anOriginGoneBeforeTheRequestRunsAsksNothing();

private:
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_main = nullptr;
    QQuickWindow *m_other = nullptr;
    QQuickItem *m_item = nullptr;
    RecordingUiContext m_context;
};

void TestNavigation::initTestCase() {
    m_engine.loadData("import QtQuick\nWindow { objectName: \"main\" }");
    m_engine.loadData("import QtQuick\nWindow { objectName: \"other\"; Item { objectName: \"item\" } }");
    QCOMPARE(m_engine.rootObjects().size(), 2);
    m_main = qobject_cast<QQuickWindow *>(m_engine.rootObjects().at(0));
    m_other = qobject_cast<QQuickWindow *>(m_engine.rootObjects().at(1));
    QVERIFY(m_main && m_other);
    m_item = m_other->findChild<QQuickItem *>(QStringLiteral("item"));
    QVERIFY(m_item);
    m_context.mainWindow = m_main;
    UiContext::set(&m_context);
}

void TestNavigation::cleanup() {
    m_context.mainWindow = m_main;
}

void TestNavigation::windowOfAnOrigin() {
    QQuickItem loose;
    QCOMPARE(Navigation::windowOf(m_other), m_other);
    QCOMPARE(Navigation::windowOf(m_item), m_other);
    QCOMPARE(Navigation::windowOf(nullptr), m_main);
    QCOMPARE(Navigation::windowOf(&loose), m_main);
    QCOMPARE(Navigation::windowOf(this), m_main);
}

void TestNavigation::pagesGoToTheMainWindow() {
    Navigation *navigation = Navigation::instance();
    QSignalSpy contact(navigation, &Navigation::contactPageRequested);
    QSignalSpy creation(navigation, &Navigation::createContactPageRequested);
    QSignalSpy chat(navigation, &Navigation::chatRequested);
    QSignalSpy reauthentication(navigation, &Navigation::reauthenticationRequested);
    QSignalSpy meeting(navigation, &Navigation::meetingSchedulingRequested);
    navigation->scheduleMeeting(QStringLiteral("Planning"), {QStringLiteral("sip:ann@example.org")});
    navigation->displayContactPage(QStringLiteral("sip:ann@example.org"));
    navigation->displayCreateContactPage(QStringLiteral("Ann"), QStringLiteral("sip:ann@example.org"));
    QObject chatHandle;
    navigation->openChat(&chatHandle);
    QObject callback;
    navigation->reauthenticate(QStringLiteral("ann"), QStringLiteral("example.org"), &callback);
    QCOMPARE(contact.size(), 1);
    QCOMPARE(contact.first(), (QVariantList{QVariant::fromValue(m_main), QStringLiteral("sip:ann@example.org")}));
    QCOMPARE(creation.first().at(1).toString(), QStringLiteral("Ann"));
    QCOMPARE(chat.first(), (QVariantList{QVariant::fromValue(m_main), QVariant::fromValue<QObject *>(&chatHandle)}));
    QCOMPARE(reauthentication.first().at(3).value<QObject *>(), &callback);
    QCOMPARE(meeting.first(), (QVariantList{QVariant::fromValue(m_main), QStringLiteral("Planning"),
                                            QStringList{QStringLiteral("sip:ann@example.org")}}));
}

void TestNavigation::withoutMainWindowNothingIsAsked() {
    m_context.mainWindow = nullptr;
    Navigation *navigation = Navigation::instance();
    QSignalSpy page(navigation, &Navigation::mainPageRequested);
    QSignalSpy information(navigation, &Navigation::informationRequested);
    navigation->openMainPage(true);
    navigation->showInformation(QStringLiteral("Title"), QStringLiteral("Text"));
    QCOMPARE(page.size(), 0);
    QCOMPARE(information.size(), 0);
    // An item of another window still reaches its own.
    navigation->showInformation(QStringLiteral("Title"), QStringLiteral("Text"), false, m_item);
    QCOMPARE(information.size(), 1);
    QCOMPARE(information.first().first().value<QQuickWindow *>(), m_other);
}

void TestNavigation::popupsGoToTheWindowOfTheOrigin() {
    Navigation *navigation = Navigation::instance();
    QSignalSpy loading(navigation, &Navigation::loadingRequested);
    QSignalSpy closing(navigation, &Navigation::loadingCloseRequested);
    QSignalSpy question(navigation, &Navigation::questionRequested);
    QSignalSpy call(navigation, &Navigation::callWithContactRequested);
    QSignalSpy end(navigation, &Navigation::endCallRequested);
    QSignalSpy message(navigation, &Navigation::messageToContactRequested);
    navigation->showLoading(QStringLiteral("Loading"), true, {}, m_item);
    navigation->closeLoading();
    navigation->confirm(QStringLiteral("Title"), QStringLiteral("Text"), QString(), {}, m_item, QString());
    QObject contact;
    navigation->startCallWithContact(&contact, true, m_item);
    navigation->endCall(&contact, m_other);
    navigation->sendMessageToContact(&contact, m_item);
    QCOMPARE(loading.first().first().value<QQuickWindow *>(), m_other);
    QCOMPARE(loading.first().at(2).toBool(), true);
    QCOMPARE(closing.first().first().value<QQuickWindow *>(), m_main);
    // A button text given empty stays given; one left out is null.
    QCOMPARE(question.first().at(5), QVariant(QString()));
    QVERIFY(question.first().at(6).isNull());
    QCOMPARE(call.first(), (QVariantList{QVariant::fromValue(m_other), QVariant::fromValue<QObject *>(&contact), true,
                                         QVariant::fromValue<QObject *>(m_item)}));
    QCOMPARE(end.first().first().value<QQuickWindow *>(), m_other);
    QCOMPARE(message.first(), (QVariantList{QVariant::fromValue(m_other), QVariant::fromValue<QObject *>(&contact),
                                            QVariant::fromValue<QObject *>(m_item)}));
}

void TestNavigation::requestsFromAnotherThreadArriveOnTheUiThread() {
    Navigation *navigation = Navigation::instance();
    QList<bool> onUiThread;
    connect(navigation, &Navigation::chatPageRequested, this,
            [&onUiThread] { onUiThread.append(QThread::currentThread() == qApp->thread()); });
    QThread *worker = QThread::create([navigation] {
        navigation->displayChatPage(QStringLiteral("sip:bob@example.org"));
        navigation->openMainPage(false);
    });
    QSignalSpy page(navigation, &Navigation::mainPageRequested);
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    QTRY_COMPARE(page.size(), 1);
    QCOMPARE(onUiThread, QList<bool>{true});
    disconnect(navigation, &Navigation::chatPageRequested, this, nullptr);
}

void TestNavigation::anOriginGoneBeforeTheRequestRunsAsksNothing() {
    Navigation *navigation = Navigation::instance();
    QSignalSpy information(navigation, &Navigation::informationRequested);
    auto *item = new QQuickItem(m_other->contentItem());
    QThread *worker = QThread::create([navigation, item] { navigation->showInformation("Title", "Text", true, item); });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // Deleted before the queued request runs: neither its window nor the main window is asked.
    delete item;
    QCoreApplication::processEvents();
    QCOMPARE(information.size(), 0);
}

TOLVAR_TEST_MAIN(TestNavigation)
#include "tst_Navigation.moc"
