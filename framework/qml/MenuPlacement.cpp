/*
 * Computes a menu's corner and width from plain sizes by clamping them against the overlay's
 * margins.
 */
#include "framework/qml/MenuPlacement.hpp"

#include <algorithm>

MenuPlacement::MenuPlacement(QObject *parent)
    : QObject(parent) {}

QPointF MenuPlacement::place(bool anchored, QPointF anchor, QSizeF overlay, QSizeF menu, qreal implicitHeight) {
    const QPointF point =
        anchored ? anchor : QPointF(overlay.width() / 2 - menu.width() / 2, overlay.height() / 2 - menu.height() / 2);
    // max() after min(): the left and top margins win over the right and bottom ones.
    const qreal x = std::max(kMargin, std::min(point.x(), overlay.width() - menu.width() - kMargin));
    // With an overlay 600 high, an implicit height of 200 and an anchor at 500, min(504, 388) puts
    // the menu at 388.
    const qreal y = std::max(kMargin, std::min(point.y() + kDrop, overlay.height() - implicitHeight - kMargin));
    return {x, y};
}

qreal MenuPlacement::fitWidth(qreal preferred, qreal overlayWidth, bool hasOverlay) {
    if (!hasOverlay)
        return preferred;
    // A preferred 300 in an overlay of 200 becomes 176; an overlay under 24 gives 0, never a
    // negative width.
    return std::max(qreal(0), std::min(preferred, overlayWidth - 2 * kMargin));
}
