#pragma once

#include <QIdentityProxyModel>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class KeyedRowModel;

// Rows of plain maps offered with one role per declared field, so that delegates take each field as a typed
// `required property`. `fields` names the fields, each with the default that gives its type: a missing, null or
// undefined value reads as the default, any other value is converted to the default's type (a number id reads as
// its text for a text field). `paths` may name the place of a field inside the row ("sender.name"); a field
// without one is read from the key of its own name.
//
// The rows come from `source`, a model that offers each row whole under the role `sourceRole` ("row" unless set),
// or, without a source, from `rows`, applied by the key field (`keyField`, "id" unless set) with in-place updates,
// never a reset. The source's own roles stay offered beside the fields, and a change of a row announces every
// field of it.
//
// One map on its own (a page's state) is typed the same way: `values` holds the declared fields of `entry`.
class TypedRowModel : public QIdentityProxyModel {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString sourceRole READ sourceRole WRITE setSourceRole NOTIFY sourceRoleChanged)
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    Q_PROPERTY(QVariantMap fields READ fields WRITE setFields NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantMap paths READ paths WRITE setPaths NOTIFY pathsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QVariantMap entry READ entry WRITE setEntry NOTIFY entryChanged)
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
public:
    explicit TypedRowModel(QObject *parent = nullptr);
    ~TypedRowModel() override;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QAbstractItemModel *source() const;
    void setSource(QAbstractItemModel *source);
    [[nodiscard]] QString sourceRole() const { return m_sourceRoleName; }
    void setSourceRole(const QString &name);
    [[nodiscard]] QVariantList rows() const;
    // Makes the own rows equal to `rows`; ignored while a source is set.
    void setRows(const QVariantList &rows);
    [[nodiscard]] QString keyField() const { return m_keyField; }
    void setKeyField(const QString &field);
    [[nodiscard]] const QVariantMap &fields() const { return m_fields; }
    void setFields(const QVariantMap &fields);
    [[nodiscard]] const QVariantMap &paths() const { return m_paths; }
    void setPaths(const QVariantMap &paths);
    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] const QVariantMap &entry() const { return m_entry; }
    void setEntry(const QVariantMap &entry);
    [[nodiscard]] const QVariantMap &values() const { return m_values; }

    // Every declared field of `row`, typed as the model offers it, and `row` itself under "row": the initial
    // properties of a delegate made without a view.
    Q_INVOKABLE [[nodiscard]] QVariantMap typed(const QVariantMap &row) const;
    // Field `field` of shown row `row`, typed; invalid outside the rows or for an undeclared field.
    Q_INVOKABLE [[nodiscard]] QVariant valueAt(int row, const QString &field) const;

signals:
    void sourceChanged();
    void sourceRoleChanged();
    void rowsChanged();
    void keyFieldChanged();
    void fieldsChanged();
    void pathsChanged();
    void countChanged();
    void entryChanged();
    void valuesChanged();

private:
    struct Field {
        QByteArray name;
        QStringList path;
        QVariant fallback;
    };

    [[nodiscard]] KeyedRowModel *own();
    void rebuildFields();
    void retype();
    void findSourceRole();
    void attach(QAbstractItemModel *model);
    [[nodiscard]] QVariant fieldOf(const QVariantMap &row, const Field &field) const;
    [[nodiscard]] QVariantMap rowAt(const QModelIndex &index) const;

    QPointer<QAbstractItemModel> m_source;
    // The own rows, the model shown while no source is set; made when rows are first given.
    KeyedRowModel *m_own = nullptr;
    QString m_keyField = QStringLiteral("id");
    QString m_sourceRoleName = QStringLiteral("row");
    int m_sourceRole = -1;
    QVariantMap m_fields;
    QVariantMap m_paths;
    QList<Field> m_fieldList;
    // The role of the first field; the fields follow in order.
    int m_firstRole = 0;
    QList<QMetaObject::Connection> m_links;
    QVariantMap m_entry;
    QVariantMap m_values;
};
