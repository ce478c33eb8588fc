#include "app/event/FPSCounter.hpp"

#include <QDateTime>

FPSCounter::FPSCounter(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::visibleChanged, this, [this] { update(); });
}

void FPSCounter::paint(QPainter *) {
    if (!isVisible())
        return;
    recordFrame(QDateTime::currentMSecsSinceEpoch());
    update();
}

void FPSCounter::recordFrame(qint64 nowMs) {
    m_frameTimes.append(nowMs);
    while (!m_frameTimes.isEmpty() && m_frameTimes.first() < nowMs - 1000)
        m_frameTimes.removeFirst();
    const int count = int(m_frameTimes.size());
    m_fps = (count + m_previousCount) / 2;
    if (count != m_previousCount)
        emit fpsChanged(m_fps);
    m_previousCount = count;
}
