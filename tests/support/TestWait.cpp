#include "support/TestWait.hpp"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace {
// The longest the thread blocks without an event: conditions set by other threads or processes are seen this late.
constexpr int kLongestBlockMs = 5;
} // namespace

void TestWait::next(int ms) {
    // A timer bounds the block; any other event of the thread ends it sooner.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(qBound(0, ms, kLongestBlockMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
