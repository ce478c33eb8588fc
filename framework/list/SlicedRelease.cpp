/*
 * Queues shared pointers and lets them go from the end of the queue, one slice per timer tick.
 */
#include "framework/list/SlicedRelease.hpp"

#include <algorithm>

SlicedRelease::SlicedRelease(QObject *parent, qsizetype slice, int delayMs)
    : QObject(parent)
    , m_slice(std::max<qsizetype>(1, slice))
    , m_delayMs(std::max(0, delayMs)) {
    connect(&m_timer, &QTimer::timeout, this, &SlicedRelease::releaseSlice);
}

SlicedRelease::~SlicedRelease() = default;

void SlicedRelease::add(QList<QSharedPointer<QObject>> items) {
    if (items.isEmpty())
        return;
    if (m_items.isEmpty())
        m_items = std::move(items);
    else
        m_items.append(std::move(items));
    if (m_delayMs > 0)
        m_timer.start(m_delayMs); // restarted by each addition
    else if (!m_timer.isActive())
        m_timer.start(0);
}

void SlicedRelease::releaseSlice() {
    // With a slice of 200, 450 items shrink to 250, 50 and 0. An object is destroyed here only if
    // no other pointer holds it.
    m_items.resize(std::max<qsizetype>(0, m_items.size() - m_slice));
    // After a delayed first slice the interval drops to 0, so the rest follow without waiting.
    if (m_items.isEmpty())
        m_timer.stop();
    else if (m_timer.interval() != 0)
        m_timer.setInterval(0);
}
