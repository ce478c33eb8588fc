/*
 * Fits columns into a width and shares it out in whole pixels: 485 gives 10 columns of 48, with 5
 * left over.
 */
#include "framework/qml/EmojiGrid.hpp"

#include <algorithm>
#include <cmath>

EmojiGrid::EmojiGrid(QObject *parent)
    : QObject(parent) {}

int EmojiGrid::columnsFor(qreal width) {
    // Converting NaN or an infinity to int is undefined.
    if (!std::isfinite(width))
        return 1;
    return std::max(1, int(std::floor(width / kCell)));
}

int EmojiGrid::cellWidthFor(qreal width) {
    if (!std::isfinite(width) || width <= 0)
        return 0;
    return int(std::floor(width / columnsFor(width)));
}
