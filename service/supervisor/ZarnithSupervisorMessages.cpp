/*
 * Keeps the conversation's rows as a flat list and turns the old list into a new one by small
 * steps. `replace` first removes rows whose id is no longer wanted, then walks the new list by
 * position to move, insert or update, and last trims what is left over. Each change of the list is
 * wrapped in the matching begin and end calls, so views can follow it while `rowCount` and `data`
 * read the same list.
 */
#include "service/supervisor/ZarnithSupervisorMessages.hpp"

namespace {
QString modelRowId(const QVariant &row) {
    return row.toMap().value(QStringLiteral("id")).toString();
}
} // namespace

ZarnithSupervisorMessages::ZarnithSupervisorMessages(QObject *parent)
    : QAbstractListModel(parent) {}

ZarnithSupervisorMessages::~ZarnithSupervisorMessages() = default;

int ZarnithSupervisorMessages::rowCount(const QModelIndex &parent) const {
    // A list has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ZarnithSupervisorMessages::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_rows.size() ||
        role != kMessageRole)
        return QVariant();
    return m_rows.at(index.row());
}

QHash<int, QByteArray> ZarnithSupervisorMessages::roleNames() const {
    return {{kMessageRole, QByteArrayLiteral("message")}};
}

void ZarnithSupervisorMessages::replace(const QVariantList &rows) {
    QSet<QString> wanted;
    for (const QVariant &row : rows)
        wanted.insert(modelRowId(row));
    // Goes backwards so that a removal does not shift the rows still to be visited.
    for (qsizetype index = m_rows.size() - 1; index >= 0; --index) {
        if (!rows.isEmpty() && wanted.contains(modelRowId(m_rows.at(index))))
            continue;
        beginRemoveRows(QModelIndex(), int(index), int(index));
        m_rows.removeAt(index);
        endRemoveRows();
    }
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const QString id = modelRowId(rows.at(position));
        qsizetype found = -1;
        // Rows before `position` are already final, so the search starts there. Example: A B C
        // becoming C A D. B was removed above, leaving A C; C is found at 1 and moved to 0; A is
        // then at 1 and stays; D is not found and is inserted at 2.
        for (qsizetype index = position; index < m_rows.size(); ++index) {
            if (modelRowId(m_rows.at(index)) == id) {
                found = index;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows(QModelIndex(), int(position), int(position));
            m_rows.insert(position, rows.at(position));
            endInsertRows();
            continue;
        }
        if (found > position) {
            // The row moves towards the front, so `position` is right for both calls. A move
            // towards the end would need a destination one higher in `beginMoveRows` than in the
            // list.
            beginMoveRows(QModelIndex(), int(found), int(found), QModelIndex(), int(position));
            m_rows.move(found, position);
            endMoveRows();
        }
        // Compares the whole map, so an unchanged message causes no repaint.
        if (m_rows.at(position) != rows.at(position)) {
            m_rows[position] = rows.at(position);
            const QModelIndex changed = index(int(position));
            emit dataChanged(changed, changed, {kMessageRole});
        }
    }
    // Rows left over past the new end: duplicates of an id that the new rows hold once.
    while (m_rows.size() > rows.size()) {
        const int last = int(m_rows.size() - 1);
        beginRemoveRows(QModelIndex(), last, last);
        m_rows.removeLast();
        endRemoveRows();
    }
}
