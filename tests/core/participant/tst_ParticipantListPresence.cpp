/*
 * Checks that a participant list can be asked about an address, and extended, while the library
 * thread is occupied with something else. The test gives that thread a task that posts one event
 * back to the test's thread and then spins for 300 ms, and during that time it looks up and adds
 * addresses. The calls have to return with the right answers, and the posted event has to arrive
 * afterwards.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantList.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"

// The presence check of an invitation waits for the library thread, which never waits for this one.
class TestParticipantListPresence : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void waitsForABusyLibraryThread();

private:
    std::unique_ptr<LibraryThreadFixture> m_library;
};

void TestParticipantListPresence::initTestCase() {
    m_library = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_library->isReady());
}

void TestParticipantListPresence::waitsForABusyLibraryThread() {
    const auto list = ParticipantList::create();
    auto listed = ParticipantCore::create(nullptr);
    listed->setSipAddress(QStringLiteral("sip:bob@presence.test"));
    list->add(listed);

    // The library thread is busy with other work, posting back to this thread as it goes.
    QThread *libraryThread = nullptr;
    // The next line reads libraryThread, so this relies on run() returning after the lambda has
    // run.
    m_library->run([&] { libraryThread = QThread::currentThread(); });
    QVERIFY(libraryThread && libraryThread != QThread::currentThread());
    QObject receiver;
    int posted = 0;
    // Queued, so this call returns at once and the list is used while the task is pending or
    // spinning.
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(),
        [&] {
            QMetaObject::invokeMethod(
                &receiver, [&] { ++posted; }, Qt::QueuedConnection);
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 300)
                QThread::yieldCurrentThread();
        },
        Qt::QueuedConnection);

    // The list holds the bare address. A match shows that angle brackets and port 5060 do not make
    // another participant of it.
    QVERIFY(list->contains(QStringLiteral("<sip:bob@presence.test:5060>")));
    list->addAddress(QStringLiteral("sip:carol@presence.test"));
    // The same address as the first row, now with a display name, so it adds nothing: bob in row 0
    // and carol in row 1 make 2 rows.
    list->addAddress(QStringLiteral("\"Bob\" <sip:bob@presence.test>"));
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->getAt<ParticipantCore>(1)->getSipAddress(), QStringLiteral("sip:carol@presence.test"));
    // The increment is a queued event for this thread, so the check has to turn the event loop
    // while it waits.
    QTRY_COMPARE_WITH_TIMEOUT(posted, 1, 15000);
}

TOLVAR_TEST_GUILESS_MAIN(TestParticipantListPresence)
#include "tst_ParticipantListPresence.moc"
