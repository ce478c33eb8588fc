#include "framework/list/KeyedRowModel.hpp"

#include <QSet>

KeyedRowModel::KeyedRowModel(QObject *parent)
    : QAbstractListModel(parent) {}

KeyedRowModel::~KeyedRowModel() = default;

int KeyedRowModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRowModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_rows.size() ||
        role != RowRole)
        return QVariant();
    return m_rows.at(index.row());
}

QHash<int, QByteArray> KeyedRowModel::roleNames() const {
    return {{RowRole, m_roleName}};
}

void KeyedRowModel::setRoleName(const QString &name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes == m_roleName)
        return;
    m_roleName = bytes;
    emit roleNameChanged();
}

void KeyedRowModel::setKeyField(const QString &field) {
    if (field == m_keyField)
        return;
    m_keyField = field;
    emit keyFieldChanged();
}

QString KeyedRowModel::keyOf(const QVariant &row) const {
    return row.toMap().value(m_keyField).toString();
}

void KeyedRowModel::replace(const QVariantList &rows) {
    QSet<QString> wanted;
    for (const QVariant &row : rows)
        wanted.insert(keyOf(row));
    for (qsizetype index = m_rows.size() - 1; index >= 0; --index) {
        if (!rows.isEmpty() && wanted.contains(keyOf(m_rows.at(index))))
            continue;
        beginRemoveRows(QModelIndex(), int(index), int(index));
        m_rows.removeAt(index);
        endRemoveRows();
    }
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const QString key = keyOf(rows.at(position));
        qsizetype found = -1;
        for (qsizetype index = position; index < m_rows.size(); ++index) {
            if (keyOf(m_rows.at(index)) == key) {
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
            beginMoveRows(QModelIndex(), int(found), int(found), QModelIndex(), int(position));
            m_rows.move(found, position);
            endMoveRows();
        }
        if (m_rows.at(position) != rows.at(position)) {
            m_rows[position] = rows.at(position);
            const QModelIndex changed = index(int(position));
            emit dataChanged(changed, changed, {RowRole});
        }
    }
    // Rows left over past the new end: duplicates of a key that the new rows hold once.
    while (m_rows.size() > rows.size()) {
        const int last = int(m_rows.size() - 1);
        beginRemoveRows(QModelIndex(), last, last);
        m_rows.removeLast();
        endRemoveRows();
    }
    emit rowsChanged();
}
