/*
 * Each paint records one frame time and requests the next paint, so a visible item keeps itself
 * repainting and counts the frames of the last second.
 */
#include "app/event/FPSCounter.hpp"

#include <QElapsedTimer>

FPSCounter::FPSCounter(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    setFlag(ItemHasContents);
    // A hidden item's paint returns without requesting another, so becoming visible must start the
    // cycle again.
    connect(this, &QQuickItem::visibleChanged, this, [this] { update(); });
}

void FPSCounter::paint(QPainter *) {
    if (!isVisible())
        return;
    // Frame times on the monotonic clock: a moved wall clock would empty or fill the last second.
    static const QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    recordFrame(since.elapsed());
    update();
}

void FPSCounter::recordFrame(qint64 nowMs) {
    m_frameTimes.append(nowMs);
    while (!m_frameTimes.isEmpty() && m_frameTimes.first() < nowMs - 1000)
        m_frameTimes.removeFirst();
    const int count = int(m_frameTimes.size());
    // Averaged with the previous count, rounding down: 60 and then 61 gives 60.
    m_fps = (count + m_previousCount) / 2;
    if (count != m_previousCount)
        emit fpsChanged(m_fps);
    m_previousCount = count;
}
