#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>

// Where a small popup menu opens inside its overlay: a few pixels below the left end of its anchor's bottom
// edge, or near the centre without an anchor, and always kept inside a margin of the overlay. Where the menu
// cannot fit, the left and top margins win.
class MenuPlacement : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kMargin = 12;
    static constexpr qreal kDrop = 4;

    explicit MenuPlacement(QObject *parent = nullptr);

    // Top-left corner of the menu in overlay coordinates. `anchor` is the anchor's bottom-left corner mapped into
    // the overlay (read only when `anchored`); `menu` the menu's size; the bottom limit uses `implicitHeight`.
    [[nodiscard]] static QPointF place(bool anchored, QPointF anchor, QSizeF overlay, QSizeF menu,
                                       qreal implicitHeight);
    // The preferred width, narrowed so that the margins fit on both sides; the preferred one without an overlay.
    [[nodiscard]] static qreal fitWidth(qreal preferred, qreal overlayWidth, bool hasOverlay);

    Q_INVOKABLE [[nodiscard]] QPointF position(bool anchored, QPointF anchor, QSizeF overlay, QSizeF menu,
                                               qreal implicitHeight) const {
        return place(anchored, anchor, overlay, menu, implicitHeight);
    }
    Q_INVOKABLE [[nodiscard]] qreal width(qreal preferred, qreal overlayWidth, bool hasOverlay) const {
        return fitWidth(preferred, overlayWidth, hasOverlay);
    }
};
