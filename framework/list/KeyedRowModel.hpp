#pragma once

#include <QAbstractListModel>
#include <QVariantList>

// Rows of plain maps matched by one key field ("id" unless set). A new list of rows is applied with row removes,
// moves, inserts and one-row data changes, never a reset, so views keep their position and the delegates of
// unchanged rows; runs of rows that leave or arrive together go in one step. Each row is offered whole under one
// role, "row" unless named otherwise before first use.
class KeyedRowModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows WRITE replace NOTIFY rowsChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    Q_PROPERTY(QString roleName READ roleName WRITE setRoleName NOTIFY roleNameChanged)
public:
    enum Roles {
        // The row's map.
        RowRole = Qt::UserRole + 1,
    };

    explicit KeyedRowModel(QObject *parent = nullptr);
    ~KeyedRowModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Makes the rows equal to `rows`, matched by the key field.
    void replace(const QVariantList &rows);
    [[nodiscard]] const QVariantList &rows() const { return m_rows; }
    [[nodiscard]] QString keyField() const { return m_keyField; }
    // A new key field applies to the next replacement.
    void setKeyField(const QString &field);
    [[nodiscard]] QString roleName() const { return QString::fromUtf8(m_roleName); }
    // Views read the role names once: name the role before the model is shown.
    void setRoleName(const QString &name);

signals:
    void rowsChanged();
    void keyFieldChanged();
    void roleNameChanged();

protected:
    // Runs of rows that leave or arrive together are announced row by row.
    void setOneRowAtATime(bool single) { m_blocks = !single; }

private:
    [[nodiscard]] QString keyOf(const QVariant &row) const;

    QVariantList m_rows;
    QString m_keyField = QStringLiteral("id");
    QByteArray m_roleName = QByteArrayLiteral("row");
    bool m_blocks = true;
};
