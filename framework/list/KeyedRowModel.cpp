/*
 * Presents a list of rows, usually maps, as a model with a single role and turns a newly published
 * list into small row changes, so that views keep the rows they already have. m_all, m_allKeys and
 * m_shown run in parallel over the full list; m_rows and m_keys hold what passes the filter.
 * replace() takes a new list and lets show() match old and new rows by key, while a changed filter
 * goes through refilter(), which compares marks only. shownRowsChanged follows when the visible
 * rows changed, rowsChanged after each replace().
 */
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
    // Both key lists are rebuilt from the rows they run parallel to; the rows themselves do not
    // change, so no row signal is needed.
    m_allKeys = keysOf(m_all);
    m_keys = keysOf(m_rows);
    emit keyFieldChanged();
}

void KeyedRowModel::setFilterField(const QString &field) {
    if (field == m_filterField)
        return;
    m_filterField = field;
    // Empties the cache, so that matches() reads the texts of the new field.
    m_allText.clear();
    emit filterFieldChanged();
    refilter();
}

void KeyedRowModel::setFilterText(const QString &text) {
    if (text == m_filterText)
        return;
    m_filterText = text;
    const QString query = text.trimmed().toLower();
    emit filterTextChanged();
    // Spaces at the ends and letter case do not count: going from "ann" to " Ann " announces the
    // new text but leaves the rows alone.
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

QVariant KeyedRowModel::valueAt(int row, const QString &field) const {
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).toMap().value(field);
}

QList<int> KeyedRowModel::changedRoles(const QVariant &before, const QVariant &after) const {
    Q_UNUSED(before)
    Q_UNUSED(after)
    return {RowRole};
}

QVariantMap KeyedRowModel::rowWithKey(const QString &key) const {
    // Searches the full list, so rows hidden by the filter are found too; with a repeated key the
    // first row wins.
    const qsizetype at = m_allKeys.indexOf(key);
    return at < 0 ? QVariantMap() : m_all.at(at).toMap();
}

QString KeyedRowModel::keyOf(const QVariant &row) const {
    // A row is nearly always a map: read its key in place rather than through a copy of the map.
    if (row.metaType() == QMetaType::fromType<QVariantMap>()) {
        const auto &map = *static_cast<const QVariantMap *>(row.constData());
        const auto found = map.constFind(m_keyField);
        // Rows without the key field share the empty key and are matched like duplicates.
        return found == map.cend() ? QString() : found->toString();
    }
    return row.toMap().value(m_keyField).toString();
}

QStringList KeyedRowModel::keysOf(const QVariantList &rows) const {
    QStringList keys;
    keys.reserve(rows.size());
    for (const QVariant &row : rows)
        keys.append(keyOf(row));
    return keys;
}

QList<bool> KeyedRowModel::matches() {
    if (m_query.isEmpty() || m_filterField.isEmpty())
        return QList<bool>(m_all.size(), true);
    // The lower-cased texts serve every query until the rows or the field change.
    if (m_allText.size() != m_all.size()) {
        m_allText.clear();
        m_allText.reserve(m_all.size());
        for (const QVariant &row : std::as_const(m_all))
            m_allText.append(row.toMap().value(m_filterField).toString().toLower());
    }
    QList<bool> kept(m_all.size(), false);
    for (qsizetype index = 0; index < m_all.size(); ++index)
        kept[index] = m_allText.at(index).contains(m_query);
    return kept;
}

void KeyedRowModel::replace(const QVariantList &rows) {
    m_all = rows;
    m_allKeys = keysOf(m_all);
    // matches() tells a stale cache only by its size, so without this five new rows in place of
    // five old ones would be filtered by the old texts.
    m_allText.clear();
    m_shown = matches();
    // Without hidden rows the full list is shown as it is, with no second list built.
    if (!m_shown.contains(false)) {
        show(m_all, m_allKeys);
        emit rowsChanged();
        return;
    }
    QVariantList shown;
    QStringList keys;
    for (qsizetype index = 0; index < m_all.size(); ++index) {
        if (m_shown.at(index)) {
            shown.append(m_all.at(index));
            keys.append(m_allKeys.at(index));
        }
    }
    show(shown, keys);
    emit rowsChanged();
}

namespace {
// Inserts `items` at `at` with one move of the tail.
template <typename T> void insertRun(QList<T> &list, qsizetype at, QList<T> items) {
    list.insert(at, items.size(), T());
    std::move(items.begin(), items.end(), list.begin() + at);
}
} // namespace

// The shown rows are the rows of `m_all` marked in `m_shown`, in order: a new filter removes and inserts runs by
// comparing the marks, without matching keys.
void KeyedRowModel::refilter() {
    const QList<bool> wanted = matches();
    bool changed = false;
    // First pass, from the end: row is the visible row of index, and a removal leaves the lower
    // row numbers valid. With m_blocks set, A to E shown and only A and E wanted, D starts a run
    // that grows back to B, and rows 1 to 3 go in one step.
    qsizetype row = m_rows.size();
    for (qsizetype index = m_all.size() - 1; index >= 0; --index) {
        if (!m_shown.at(index))
            continue;
        --row;
        if (wanted.at(index))
            continue;
        // A run of shown rows that leave, back to the nearest shown row that stays.
        qsizetype first = row;
        qsizetype start = index;
        while (m_blocks) {
            qsizetype previous = start - 1;
            while (previous >= 0 && !m_shown.at(previous))
                --previous;
            if (previous < 0 || wanted.at(previous))
                break;
            start = previous;
            --first;
        }
        beginRemoveRows(QModelIndex(), int(first), int(row));
        m_rows.remove(first, row - first + 1);
        m_keys.remove(first, row - first + 1);
        endRemoveRows();
        changed = true;
        // Both counters move to the start of the run, so the loop goes on with the row before it.
        index = start;
        row = first;
    }
    // Second pass: what is left is both shown and wanted, so only missing rows go in. With A and D
    // shown and A to D wanted, B and C are inserted at rows 1 and 2.
    row = 0;
    for (qsizetype index = 0; index < m_all.size(); ++index) {
        if (!wanted.at(index))
            continue;
        if (m_shown.at(index)) {
            ++row;
            continue;
        }
        // A run of new rows, up to the next wanted row that is already shown.
        QVariantList rows{m_all.at(index)};
        QStringList keys{m_allKeys.at(index)};
        while (m_blocks) {
            qsizetype next = index + 1;
            while (next < m_all.size() && !wanted.at(next))
                ++next;
            if (next >= m_all.size() || m_shown.at(next))
                break;
            index = next;
            rows.append(m_all.at(index));
            keys.append(m_allKeys.at(index));
        }
        const qsizetype count = rows.size();
        beginInsertRows(QModelIndex(), int(row), int(row + count - 1));
        insertRun(m_rows, row, std::move(rows));
        insertRun(m_keys, row, std::move(keys));
        endInsertRows();
        row += count;
        changed = true;
    }
    // Stored last, as both passes compare against the old marks.
    m_shown = wanted;
    if (changed)
        emit shownRowsChanged();
}

// Needs rows of the same number and keys as the shown ones, which show() has checked; m_keys
// therefore stays as it is.
bool KeyedRowModel::changeInPlace(const QVariantList &rows) {
    bool changed = false;
    for (qsizetype position = 0; position < rows.size(); ++position) {
        if (m_rows.at(position) == rows.at(position))
            continue;
        const QList<int> roles = changedRoles(m_rows.at(position), rows.at(position));
        // Stored before the signal, so that a listener reading the row gets the new content.
        m_rows[position] = rows.at(position);
        const QModelIndex at = index(int(position));
        emit dataChanged(at, at, roles);
        changed = true;
    }
    if (changed)
        emit shownRowsChanged();
    return changed;
}

bool KeyedRowModel::show(const QVariantList &rows, const QStringList &keys) {
    // The same keys in the same order, the usual republished state: only rows whose content changed are announced,
    // as the general matching below would find.
    if (keys == m_keys)
        return changeInPlace(rows);
    bool changed = false;
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    // Rows that leave, in runs from the end so that a filter removes a block in one step.
    for (qsizetype last = m_rows.size() - 1; last >= 0;) {
        if (wanted.contains(m_keys.at(last))) {
            --last;
            continue;
        }
        qsizetype first = last;
        // Without m_blocks each row leaves in a step of its own.
        while (m_blocks && first > 0 && !wanted.contains(m_keys.at(first - 1)))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(last));
        m_rows.remove(first, last - first + 1);
        m_keys.remove(first, last - first + 1);
        endRemoveRows();
        changed = true;
        last = first - 1;
    }
    // Old keys that survived the removal: a new row with another key can be inserted without
    // searching m_keys.
    const QSet<QString> kept(m_keys.cbegin(), m_keys.cend());
    // Rows before position already match the new list. For old A B C and new C A D, B has left
    // above; C moves from row 1 to 0, A is then in place, and D is inserted at row 2.
    for (qsizetype position = 0; position < rows.size();) {
        const QString &key = keys.at(position);
        if (!kept.contains(key)) {
            // A run of new rows goes in at once.
            qsizetype end = position + 1;
            while (m_blocks && end < rows.size() && !kept.contains(keys.at(end)))
                ++end;
            beginInsertRows(QModelIndex(), int(position), int(end - 1));
            insertRun(m_rows, position, rows.sliced(position, end - position));
            insertRun(m_keys, position, keys.sliced(position, end - position));
            endInsertRows();
            changed = true;
            position = end;
            continue;
        }
        // Starts at position, so a row already placed is not taken a second time.
        const qsizetype found = m_keys.indexOf(key, position);
        if (found < 0) {
            // A repeated key of the new rows: its first row took the old one.
            beginInsertRows(QModelIndex(), int(position), int(position));
            m_rows.insert(position, rows.at(position));
            m_keys.insert(position, key);
            endInsertRows();
            changed = true;
            ++position;
            continue;
        }
        if (found > position) {
            // The row found lies beyond position, so rows only move up and the target needs no
            // correction for the row taken out.
            beginMoveRows(QModelIndex(), int(found), int(found), QModelIndex(), int(position));
            m_rows.move(found, position);
            m_keys.move(found, position);
            endMoveRows();
            changed = true;
        }
        if (m_rows.at(position) != rows.at(position)) {
            const QList<int> roles = changedRoles(m_rows.at(position), rows.at(position));
            m_rows[position] = rows.at(position);
            const QModelIndex at = index(int(position));
            emit dataChanged(at, at, roles);
            changed = true;
        }
        ++position;
    }
    // Rows left over past the new end: duplicates of a key that the new rows hold once.
    while (m_rows.size() > rows.size()) {
        // Old A A B against new A B ends as A B A, and the last row goes here.
        const int first = m_blocks ? int(rows.size()) : int(m_rows.size() - 1);
        beginRemoveRows(QModelIndex(), first, int(m_rows.size() - 1));
        m_rows.resize(first);
        m_keys.resize(first);
        endRemoveRows();
        changed = true;
    }
    if (changed)
        emit shownRowsChanged();
    return changed;
}
