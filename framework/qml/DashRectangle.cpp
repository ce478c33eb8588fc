#include "framework/qml/DashRectangle.hpp"

#include <QPainter>
#include <QPen>

#include "framework/qml/UiContext.hpp"

DashRectangle::DashRectangle(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    connect(this, &DashRectangle::radiusChanged, this, [this] { update(); });
    connect(this, &DashRectangle::colorChanged, this, [this] { update(); });
}

void DashRectangle::setRadius(float radius) {
    // A NaN never equals anything, so it always counts as a change.
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
}

void DashRectangle::setColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void DashRectangle::paint(QPainter *painter) {
    const UiContext *context = UiContext::get();
    const qreal penWidth = (context ? context->getScreenRatio() : 1.0) * 4.0;
    QPen pen(Qt::DashLine);
    pen.setColor(m_color);
    pen.setWidthF(penWidth);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing);
    // Painting coordinates are the item's own: the frame starts at (0, 0), and the stroke, centred on the
    // outline, is moved in by half its width so that it stays inside the item.
    const qreal inset = penWidth / 2.0;
    const QRectF frame = QRectF(0, 0, int(width()), int(height())).adjusted(inset, inset, -inset, -inset);
    if (frame.isValid())
        painter->drawRoundedRect(frame, m_radius, m_radius, Qt::AbsoluteSize);
}
