#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>

// Drops a list's former items a slice per event-loop turn: thousands of objects destroyed at once would hold the
// thread for frames. Items are held until their turn; the last slice stops the timer. With a delay, the first slice
// waits that long after the last addition (so the rows replacing them can be shown first).
class SlicedRelease : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kDefaultSlice = 200;

    explicit SlicedRelease(QObject *parent = nullptr, qsizetype slice = kDefaultSlice, int delayMs = 0);
    ~SlicedRelease() override;

    template <class T> void add(const QList<QSharedPointer<T>> &items) {
        QList<QSharedPointer<QObject>> objects;
        objects.reserve(items.size());
        for (const auto &item : items)
            objects << item.template staticCast<QObject>();
        add(std::move(objects));
    }
    void add(QList<QSharedPointer<QObject>> items);
    // Whether items are still to be released.
    [[nodiscard]] bool isPending() const { return !m_items.isEmpty(); }

private:
    void releaseSlice();

    qsizetype m_slice;
    int m_delayMs;
    QList<QSharedPointer<QObject>> m_items;
    QTimer m_timer;
};
