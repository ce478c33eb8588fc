#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// A dashed rounded frame drawn inside the item's own area (the drop zone of the message composer).
class DashRectangle : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(float radius READ getRadius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor color READ getColor WRITE setColor NOTIFY colorChanged)
public:
    explicit DashRectangle(QQuickItem *parent = nullptr);

    [[nodiscard]] float getRadius() const { return m_radius; }
    void setRadius(float radius);
    [[nodiscard]] QColor getColor() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void radiusChanged();
    void colorChanged();

private:
    float m_radius = 0;
    QColor m_color;
};
