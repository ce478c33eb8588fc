#pragma once

#include <QList>
#include <QObject>

// The grid of equal square cells that gives `count` items the largest cell in a space: rows ascending, columns
// descending, a strictly larger cell wins and an equal one only when the grid is squarer. No item or no space
// gives one row and one column.
class MosaicGrid : public QObject {
    Q_OBJECT
public:
    explicit MosaicGrid(QObject *parent = nullptr);

    // [rows, columns] for `count` items in `width` x `height`.
    [[nodiscard]] static QList<int> bestLayout(int count, qreal width, qreal height);

    Q_INVOKABLE [[nodiscard]] QList<int> getBestLayout(int count, qreal width, qreal height) const {
        return bestLayout(count, width, height);
    }
};
