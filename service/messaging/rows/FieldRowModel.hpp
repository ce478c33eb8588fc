#pragma once

#include <QList>
#include <QVariantMap>
#include <functional>

#include "framework/list/KeyedRowModel.hpp"

// Rows of plain maps, as a keyed row model offers them, that offer beside the whole row one role per declared field,
// of the type of the field's default, so that delegates take each field as a typed `required property`. A missing
// or null value reads as the default; any other is converted to the default's type (a number id reads as its text,
// a list of ids as a list of texts). `valueAt` reads a declared field typed the same way. A change of a row
// announces the row's role with the roles of the fields whose value changed.
class FieldRowModel : public KeyedRowModel {
    Q_OBJECT
public:
    struct Field {
        QByteArray name;
        // The default, whose type is the field's; an invalid default leaves the value as it is.
        QVariant fallback;
        // Reads the value from the row; the key of the field's name when empty.
        std::function<QVariant(const QVariantMap &row)> read = {};
    };

    explicit FieldRowModel(QList<Field> fields, QObject *parent = nullptr);
    ~FieldRowModel() override;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] QVariant valueAt(int row, const QString &field) const override;

    // The role of field `name`; -1 for an undeclared one.
    [[nodiscard]] int roleOf(const QByteArray &name) const;

protected:
    [[nodiscard]] QList<int> changedRoles(const QVariant &before, const QVariant &after) const override;

private:
    [[nodiscard]] QVariant fieldOf(const QVariantMap &row, const Field &field) const;

    QList<Field> m_fields;
};
