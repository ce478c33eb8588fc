#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <algorithm>

#include "framework/list/SlicedRelease.hpp"
#include "support/TestRunner.hpp"

namespace {
QList<QSharedPointer<QObject>> makeObjects(int count, QList<QPointer<QObject>> *watched) {
    QList<QSharedPointer<QObject>> objects;
    for (int i = 0; i < count; ++i) {
        QSharedPointer<QObject> object(new QObject(), &QObject::deleteLater);
        *watched << object.get();
        objects << object;
    }
    return objects;
}

int alive(const QList<QPointer<QObject>> &watched) {
    return int(std::count_if(watched.cbegin(), watched.cend(), [](const QPointer<QObject> &o) { return !o.isNull(); }));
}
} // namespace

class TestSlicedRelease : public QObject {
    Q_OBJECT
private slots:
    void releasesASliceATurn();
    void delayedFirstSliceWaitsForTheLastAddition();
};

void TestSlicedRelease::releasesASliceATurn() {
    SlicedRelease release(nullptr, 4);
    QVERIFY(!release.isPending());
    release.add(QList<QSharedPointer<QObject>>());
    QVERIFY(!release.isPending());

    QList<QPointer<QObject>> watched;
    release.add(makeObjects(6, &watched));
    release.add(makeObjects(3, &watched));
    QVERIFY(release.isPending());
    // Held until the event loop turns: the caller's frame is not charged with the deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(alive(watched), 9);

    QTRY_VERIFY(!release.isPending());
    QTRY_COMPARE(alive(watched), 0);
}

void TestSlicedRelease::delayedFirstSliceWaitsForTheLastAddition() {
    SlicedRelease release(nullptr, 2, 150);
    QList<QPointer<QObject>> watched;
    QElapsedTimer clock;
    clock.start();
    release.add(makeObjects(3, &watched));
    QCoreApplication::processEvents();
    release.add(makeObjects(3, &watched));
    const qint64 lastAddition = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(alive(watched) < 6, 15000);
    // Nothing goes before the delay after the last addition; then the rest follows a slice per turn.
    QVERIFY(clock.elapsed() - lastAddition >= 140); // a coarse timer may fire up to 5 % early
    QTRY_COMPARE(alive(watched), 0);
    QVERIFY(!release.isPending());
}

TOLVAR_TEST_GUILESS_MAIN(TestSlicedRelease)
#include "tst_SlicedRelease.moc"
