/*
 * Tries the grids that can hold the items and keeps the one with the largest square cell.
 */
#include "framework/qml/MosaicGrid.hpp"

#include <algorithm>
#include <cstdlib>

MosaicGrid::MosaicGrid(QObject *parent)
    : QObject(parent) {}

QList<int> MosaicGrid::bestLayout(int count, qreal width, qreal height) {
    qreal bestSize = 0;
    int bestRows = 1;
    int bestColumns = 1;
    for (int rows = 1; rows <= count; ++rows) {
        for (int columns = count; columns >= 1; --columns) {
            if (rows * columns < count)
                continue;
            const qreal size = std::min(width / columns, height / rows);
            // Three items in 300 x 200 get cells of 100 as 1 x 3, 2 x 3 and 2 x 2; the ties go to
            // the squarer grid, so 2 x 2 wins.
            if (size > bestSize || (size == bestSize && std::abs(rows - columns) < std::abs(bestRows - bestColumns))) {
                bestSize = size;
                bestRows = rows;
                bestColumns = columns;
            }
        }
    }
    return {bestRows, bestColumns};
}
