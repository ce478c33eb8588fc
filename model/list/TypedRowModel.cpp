/*
 * Presents rows that each hold one map as rows with a role per field, so that views read typed
 * fields instead of the map. The rows come from an outside source model or, without one, from an
 * inner keyed model filled by setRows(). Field names with their fallback values, and optional
 * dotted paths, are turned into a field list that gives the extra roles their numbers. The same
 * list also types a single map, the entry, into `values` without any rows.
 */
#include "model/list/TypedRowModel.hpp"

#include "framework/list/KeyedRowModel.hpp"
#include "framework/list/RowValue.hpp"

TypedRowModel::TypedRowModel(QObject *parent)
    : QIdentityProxyModel(parent) {
    // The row count can change in these three ways, so the count's signal follows all of them.
    connect(this, &QAbstractItemModel::rowsInserted, this, &TypedRowModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TypedRowModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TypedRowModel::countChanged);
}

KeyedRowModel *TypedRowModel::own() {
    // Made on first use: a model that only types one map needs no rows.
    if (!m_own) {
        m_own = new KeyedRowModel(this);
        m_own->setKeyField(m_keyField);
        connect(m_own, &KeyedRowModel::rowsChanged, this, &TypedRowModel::rowsChanged);
        // An outside source keeps precedence: the inner model is made but not shown.
        if (!m_source)
            attach(m_own);
    }
    return m_own;
}

TypedRowModel::~TypedRowModel() = default;

QAbstractItemModel *TypedRowModel::source() const {
    return m_source.data();
}

void TypedRowModel::setSource(QAbstractItemModel *source) {
    if (source == m_source.data())
        return;
    m_source = source;
    // Clearing the source brings back the inner rows, or no model at all if none were ever set.
    attach(source ? source : m_own);
    emit sourceChanged();
}

void TypedRowModel::setSourceRole(const QString &name) {
    if (name == m_sourceRoleName)
        return;
    // Roles and row contents both depend on this name; the reset makes views read them anew.
    beginResetModel();
    m_sourceRoleName = name;
    findSourceRole();
    rebuildFields();
    endResetModel();
    emit sourceRoleChanged();
}

QVariantList TypedRowModel::rows() const {
    return m_own ? m_own->rows() : QVariantList();
}

void TypedRowModel::setRows(const QVariantList &rows) {
    // With an outside source set, the rows are stored but show only once that source is cleared.
    own()->replace(rows);
}

void TypedRowModel::setKeyField(const QString &field) {
    if (field == m_keyField)
        return;
    m_keyField = field;
    // An inner model not yet made gets the field later, in own().
    if (m_own)
        m_own->setKeyField(field);
    emit keyFieldChanged();
}

void TypedRowModel::setFields(const QVariantMap &fields) {
    if (fields == m_fields)
        return;
    beginResetModel();
    m_fields = fields;
    rebuildFields();
    endResetModel();
    emit fieldsChanged();
    retype();
}

void TypedRowModel::setPaths(const QVariantMap &paths) {
    if (paths == m_paths)
        return;
    beginResetModel();
    m_paths = paths;
    rebuildFields();
    endResetModel();
    emit pathsChanged();
    retype();
}

void TypedRowModel::setEntry(const QVariantMap &entry) {
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
    retype();
}

void TypedRowModel::retype() {
    QVariantMap values = typed(m_entry);
    // typed() also puts the raw map under the source role's name; `values` is to hold the fields
    // alone.
    values.remove(m_sourceRoleName);
    if (values == m_values)
        return;
    m_values = std::move(values);
    emit valuesChanged();
}

void TypedRowModel::attach(QAbstractItemModel *model) {
    // Links to the former model must go first, or its changes would still be announced as changes
    // of this one.
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    setSourceModel(model);
    if (!model) {
        m_sourceRole = -1;
        rebuildFields();
        return;
    }
    findSourceRole();
    rebuildFields();
    // The source names the role that changed, the row's map: every field of the row may have changed with it. One
    // announcement instead of the proxy's own, so that delegates read the row once.
    disconnect(model, &QAbstractItemModel::dataChanged, this, nullptr);
    m_links.append(connect(model, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex &first, const QModelIndex &last) {
                               // The empty role list means that any role may have changed.
                               emit dataChanged(mapFromSource(first), mapFromSource(last), {});
                           }));
}

void TypedRowModel::findSourceRole() {
    // Stays -1 when no role has the wanted name; rowAt() then gives an empty map.
    m_sourceRole = -1;
    const QAbstractItemModel *model = sourceModel();
    if (!model)
        return;
    const QHash<int, QByteArray> names = model->roleNames();
    const QByteArray wanted = m_sourceRoleName.toUtf8();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == wanted)
            m_sourceRole = it.key();
    }
}

void TypedRowModel::rebuildFields() {
    m_fieldList.clear();
    QHash<int, QByteArray> names;
    if (const QAbstractItemModel *model = sourceModel())
        names = model->roleNames();
    // Field roles start above every source role, so the two cannot collide. Qt::UserRole is 256,
    // so the floor is 511: with source roles up to 300 the first field role is 512, with one at
    // 600 it is 601.
    int last = Qt::UserRole + 255;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        last = std::max(last, it.key());
    m_firstRole = last + 1;
    const QList<QByteArray> taken = names.values();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // A role of the source wins over a field of the same name, which gets no role of its own.
        if (taken.contains(name))
            continue;
        const QString path = m_paths.value(it.key()).toString();
        // The path "peer.name" becomes the steps "peer" and "name". Without a path the field name
        // is a single step, even if it contains dots, so a path is never empty.
        m_fieldList.append({name, path.isEmpty() ? QStringList{it.key()} : path.split(QLatin1Char('.')), it.value()});
    }
}

QHash<int, QByteArray> TypedRowModel::roleNames() const {
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    for (qsizetype at = 0; at < m_fieldList.size(); ++at)
        names.insert(m_firstRole + int(at), m_fieldList.at(at).name);
    return names;
}

QVariantMap TypedRowModel::rowAt(const QModelIndex &index) const {
    if (m_sourceRole < 0 || !index.isValid())
        return {};
    return mapToSource(index).data(m_sourceRole).toMap();
}

// Walks nested maps one step at a time. For the steps "peer", "name" and the row {peer: {name:
// "Ann"}} it reaches "Ann"; a missing key ends the walk with an invalid value, which is passed on
// together with the fallback.
QVariant TypedRowModel::fieldOf(const QVariantMap &row, const Field &field) const {
    QVariant value = row.value(field.path.constFirst());
    for (qsizetype step = 1; step < field.path.size() && value.isValid(); ++step)
        value = value.toMap().value(field.path.at(step));
    return RowValue::typed(value, field.fallback);
}

QVariant TypedRowModel::data(const QModelIndex &index, int role) const {
    // The role's distance from the first field role is its place in the list: with 512 as first,
    // role 514 is the third field. Roles outside that range go to the source.
    const int field = role - m_firstRole;
    if (field < 0 || field >= m_fieldList.size())
        return QIdentityProxyModel::data(index, role);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return fieldOf(rowAt(index), m_fieldList.at(field));
}

QVariantMap TypedRowModel::typed(const QVariantMap &row) const {
    QVariantMap values{{m_sourceRoleName, row}};
    for (const Field &field : m_fieldList)
        values.insert(QString::fromUtf8(field.name), fieldOf(row, field));
    return values;
}

QVariant TypedRowModel::valueAt(int row, const QString &field) const {
    // A row out of range, or a name that is not in the field list, gives an invalid value; the
    // source's own roles are not searched.
    if (row < 0 || row >= rowCount())
        return {};
    const QByteArray name = field.toUtf8();
    for (const Field &candidate : m_fieldList) {
        if (candidate.name == name)
            return fieldOf(rowAt(index(row, 0)), candidate);
    }
    return {};
}
