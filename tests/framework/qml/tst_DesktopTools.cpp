// The screen-saver switch of the desktop tools against a screen-saver service on a private session bus.
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "framework/qml/DesktopTools.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/ScreenSaverService.hpp"
#include "support/TestRunner.hpp"

// The tests share one bus and one service object, so the service's call lists and held count carry
// over from one test to the next unless cleanup() resets them.
class TestDesktopTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void screenSaverHeldAndReleased();
    void releasedWhenDestroyed();
    void releasedBeforeTheGrantArrives();

private:
    // Declared before the service, so it is destroyed after it and the bus outlives its user.
    PrivateSessionBus m_bus;
    ScreenSaverService m_service;
};

void TestDesktopTools::initTestCase() {
    QString error;
    // A skip in initTestCase() skips the whole test class, so a machine where the bus cannot start
    // reports no failures.
    if (!m_bus.start(error))
        QSKIP(qPrintable(error));
    QVERIFY(m_service.serve(m_bus.address()));
}

void TestDesktopTools::cleanup() {
    // An inhibition left behind would distort the next test's counts, so it is reported after the
    // test that caused it.
    QCOMPARE(m_service.heldCount(), 0);
    m_service.inhibitCalls.clear();
    m_service.unInhibitCalls.clear();
}

void TestDesktopTools::screenSaverHeldAndReleased() {
    DesktopTools tools;
    QSignalSpy changed(&tools, &DesktopTools::screenSaverStatusChanged);
    // True means the screen saver may run, which is the initial state; setting false is what makes
    // the service hold it.
    QVERIFY(tools.getScreenSaverStatus());

    tools.setScreenSaverStatus(true);
    QCOMPARE(changed.size(), 0);

    tools.setScreenSaverStatus(false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    QVERIFY(!tools.getScreenSaverStatus());
    // The request crosses the bus asynchronously, so the service's side has to be polled, while
    // the signal and the getter change at once.
    QTRY_COMPARE(m_service.heldCount(), 1);
    QCOMPARE(m_service.inhibitCalls.size(), 1);
    QCOMPARE(m_service.inhibitCalls.first().at(0), QCoreApplication::applicationName());
    QVERIFY(!m_service.inhibitCalls.first().at(1).isEmpty());

    // The same value again asks nothing of the service: the release that follows is its next call.
    tools.setScreenSaverStatus(false);
    QCOMPARE(changed.size(), 1);
    tools.setScreenSaverStatus(true);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), true);
    QTRY_COMPARE(m_service.unInhibitCalls.size(), 1);
    QCOMPARE(m_service.inhibitCalls.size(), 1);
    QCOMPARE(m_service.heldCount(), 0);
}

void TestDesktopTools::releasedWhenDestroyed() {
    auto tools = std::make_unique<DesktopTools>();
    tools->setScreenSaverStatus(false);
    QTRY_COMPARE(m_service.heldCount(), 1);
    // Created after the status was set to false, so the one signal it records comes from the
    // destruction.
    QSignalSpy changed(tools.get(), &DesktopTools::screenSaverStatusChanged);
    tools.reset();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QTRY_COMPARE(m_service.heldCount(), 0);
    QCOMPARE(m_service.unInhibitCalls.size(), 1);
}

void TestDesktopTools::releasedBeforeTheGrantArrives() {
    DesktopTools tools;
    // Nothing waits between these two calls, so the release is requested before the reply to the
    // first one has been handled. Polling heldCount() would prove nothing here, as it is already 0
    // at the start; the test waits for the UnInhibit call instead.
    tools.setScreenSaverStatus(false);
    tools.setScreenSaverStatus(true);
    // The late grant is handed back at once.
    QTRY_COMPARE(m_service.unInhibitCalls.size(), 1);
    QCOMPARE(m_service.inhibitCalls.size(), 1);
    QCOMPARE(m_service.heldCount(), 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestDesktopTools)
#include "tst_DesktopTools.moc"
