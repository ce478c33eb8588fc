#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Measures the frames per second of the window that shows it, while visible.
class FPSCounter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
public:
    explicit FPSCounter(QQuickItem *parent = nullptr);

    Q_INVOKABLE int fps() const { return m_fps; }
    void paint(QPainter *painter) override;

    // One frame at the given time (milliseconds since the epoch).
    void recordFrame(qint64 nowMs);

signals:
    void fpsChanged(int fps);

private:
    int m_fps = 0;
    int m_previousCount = 0;
    QList<qint64> m_frameTimes;
};
