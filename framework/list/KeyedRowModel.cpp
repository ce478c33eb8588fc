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

void KeyedRowModel::setFilterField(const QString &field) {
    if (field == m_filterField)
        return;
    m_filterField = field;
    emit filterFieldChanged();
    show(filtered());
}

void KeyedRowModel::setFilterText(const QString &text) {
    if (text == m_filterText)
        return;
    m_filterText = text;
    const QString query = text.trimmed().toLower();
    emit filterTextChanged();
    if (query == m_query)
        return;
    m_query = query;
    show(filtered());
}

QVariant KeyedRowModel::valueAt(int row, const QString &field) const {
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).toMap().value(field);
}

QString KeyedRowModel::keyOf(const QVariant &row) const {
    return row.toMap().value(m_keyField).toString();
}

QVariantList KeyedRowModel::filtered() const {
    if (m_query.isEmpty() || m_filterField.isEmpty())
        return m_all;
    QVariantList kept;
    for (const QVariant &row : m_all) {
        if (row.toMap().value(m_filterField).toString().toLower().contains(m_query))
            kept.append(row);
    }
    return kept;
}

void KeyedRowModel::replace(const QVariantList &rows) {
    m_all = rows;
    show(filtered());
    emit rowsChanged();
}

bool KeyedRowModel::show(const QVariantList &rows) {
    bool changed = false;
    QSet<QString> wanted;
    wanted.reserve(rows.size());
    for (const QVariant &row : rows)
        wanted.insert(keyOf(row));
    // Rows that leave, in runs from the end so that a filter removes a block in one step.
    for (qsizetype last = m_rows.size() - 1; last >= 0;) {
        if (!rows.isEmpty() && wanted.contains(keyOf(m_rows.at(last)))) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (m_blocks && first > 0 && (rows.isEmpty() || !wanted.contains(keyOf(m_rows.at(first - 1)))))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(last));
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        changed = true;
        last = first - 1;
    }
    QSet<QString> kept;
    kept.reserve(m_rows.size());
    for (const QVariant &row : std::as_const(m_rows))
        kept.insert(keyOf(row));
    for (qsizetype position = 0; position < rows.size();) {
        const QString key = keyOf(rows.at(position));
        if (!kept.contains(key)) {
            // A run of new rows goes in at once.
            qsizetype end = position + 1;
            while (m_blocks && end < rows.size() && !kept.contains(keyOf(rows.at(end))))
                ++end;
            beginInsertRows(QModelIndex(), int(position), int(end - 1));
            for (qsizetype index = position; index < end; ++index)
                m_rows.insert(index, rows.at(index));
            endInsertRows();
            changed = true;
            position = end;
            continue;
        }
        qsizetype found = -1;
        for (qsizetype index = position; index < m_rows.size(); ++index) {
            if (keyOf(m_rows.at(index)) == key) {
                found = index;
                break;
            }
        }
        if (found < 0) {
            // A repeated key of the new rows: its first row took the old one.
            beginInsertRows(QModelIndex(), int(position), int(position));
            m_rows.insert(position, rows.at(position));
            endInsertRows();
            changed = true;
            ++position;
            continue;
        }
        if (found > position) {
            beginMoveRows(QModelIndex(), int(found), int(found), QModelIndex(), int(position));
            m_rows.move(found, position);
            endMoveRows();
            changed = true;
        }
        if (m_rows.at(position) != rows.at(position)) {
            m_rows[position] = rows.at(position);
            const QModelIndex at = index(int(position));
            emit dataChanged(at, at, {RowRole});
            changed = true;
        }
        ++position;
    }
    // Rows left over past the new end: duplicates of a key that the new rows hold once.
    while (m_rows.size() > rows.size()) {
        const int first = m_blocks ? int(rows.size()) : int(m_rows.size() - 1);
        beginRemoveRows(QModelIndex(), first, int(m_rows.size() - 1));
        m_rows.resize(first);
        endRemoveRows();
        changed = true;
    }
    if (changed)
        emit shownRowsChanged();
    return changed;
}
