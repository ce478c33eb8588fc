#pragma once

#include <QObject>

// The cells of the emoji picker's grid: as many columns of at least 48 px as the width holds (one at the
// least), sharing the width in whole pixels.
class EmojiGrid : public QObject {
    Q_OBJECT
public:
    static constexpr int kCell = 48;

    explicit EmojiGrid(QObject *parent = nullptr);

    [[nodiscard]] static int columnsFor(qreal width);
    [[nodiscard]] static int cellWidthFor(qreal width);

    Q_INVOKABLE [[nodiscard]] int columns(qreal width) const { return columnsFor(width); }
    Q_INVOKABLE [[nodiscard]] int cellWidth(qreal width) const { return cellWidthFor(width); }
};
