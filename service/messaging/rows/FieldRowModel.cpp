/*
 * Maps declared fields onto consecutive model roles and reads them, typed, from the plain maps of
 * the keyed base. A role is the field's position plus a fixed start, so names, reads and change
 * notices all count over the same list, which is filled by the constructor. Roles and names
 * outside that list go to the base class.
 */
#include "service/messaging/rows/FieldRowModel.hpp"

#include "framework/list/RowValue.hpp"

namespace {
// The role of the first field; the fields follow in order.
constexpr int kFirstFieldRole = KeyedRowModel::RowRole + 1;
} // namespace

FieldRowModel::FieldRowModel(QList<Field> fields, QObject *parent)
    : KeyedRowModel(parent)
    , m_fields(std::move(fields)) {}

FieldRowModel::~FieldRowModel() = default;

QVariant FieldRowModel::fieldOf(const QVariantMap &row, const Field &field) const {
    // A reader given with the field goes before the key of its name; either way the result takes
    // the fallback's type.
    return RowValue::typed(field.read ? field.read(row) : row.value(QString::fromUtf8(field.name)), field.fallback);
}

int FieldRowModel::roleOf(const QByteArray &name) const {
    for (qsizetype at = 0; at < m_fields.size(); ++at)
        if (m_fields.at(at).name == name)
            return kFirstFieldRole + int(at);
    return -1;
}

QHash<int, QByteArray> FieldRowModel::roleNames() const {
    QHash<int, QByteArray> names = KeyedRowModel::roleNames();
    for (qsizetype at = 0; at < m_fields.size(); ++at)
        names.insert(kFirstFieldRole + int(at), m_fields.at(at).name);
    return names;
}

QVariant FieldRowModel::data(const QModelIndex &index, int role) const {
    // With two fields their roles give 0 and 1; the row's own role gives -1 and goes to the base.
    const qsizetype field = role - kFirstFieldRole;
    if (field < 0 || field >= m_fields.size())
        return KeyedRowModel::data(index, role);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return fieldOf(shownRows().at(index.row()).toMap(), m_fields.at(field));
}

QVariant FieldRowModel::valueAt(int row, const QString &field) const {
    const int role = roleOf(field.toUtf8());
    if (role < 0)
        return KeyedRowModel::valueAt(row, field);
    if (row < 0 || row >= count())
        return {};
    return fieldOf(shownRows().at(row).toMap(), m_fields.at(role - kFirstFieldRole));
}

QList<int> FieldRowModel::changedRoles(const QVariant &before, const QVariant &after) const {
    QList<int> roles{RowRole};
    const QVariantMap old = before.toMap();
    const QVariantMap now = after.toMap();
    // Values are compared after conversion, so in a text field a change from the number 7 to the
    // text "7" adds no role.
    for (qsizetype at = 0; at < m_fields.size(); ++at)
        if (fieldOf(old, m_fields.at(at)) != fieldOf(now, m_fields.at(at)))
            roles.append(kFirstFieldRole + int(at));
    return roles;
}
