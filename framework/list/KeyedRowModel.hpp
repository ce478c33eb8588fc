#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>

// Rows of plain maps matched by one key field ("id" unless set). A new list of rows is applied with row removes,
// moves, inserts and one-row data changes, never a reset, so views keep their position and the delegates of
// unchanged rows; runs of rows that leave or arrive together go in one step. Each row is offered whole under one
// role, "row" unless named otherwise before first use.
//
// An optional text filter shows only the rows whose `filterField`, lower-cased, contains the trimmed, lower-cased
// `filterText`; a blank filter text shows every row. A change of the filter or of the rows is applied the same way,
// row by row.
class KeyedRowModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows WRITE replace NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList shownRows READ shownRows NOTIFY shownRowsChanged)
    Q_PROPERTY(int count READ count NOTIFY shownRowsChanged)
    Q_PROPERTY(QStringList keys READ keys NOTIFY shownRowsChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    Q_PROPERTY(QString roleName READ roleName WRITE setRoleName NOTIFY roleNameChanged)
    Q_PROPERTY(QString filterField READ filterField WRITE setFilterField NOTIFY filterFieldChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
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

    // Makes the rows equal to `rows`, matched by the key field; the model shows those the filter keeps.
    void replace(const QVariantList &rows);
    // Every row given, filtered or not.
    [[nodiscard]] const QVariantList &rows() const { return m_all; }
    // The rows the model shows, in order.
    [[nodiscard]] const QVariantList &shownRows() const { return m_rows; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // The key of each shown row, in order.
    [[nodiscard]] const QStringList &keys() const { return m_keys; }
    // The value of `field` in shown row `row`; invalid outside the rows.
    Q_INVOKABLE [[nodiscard]] virtual QVariant valueAt(int row, const QString &field) const;
    // The row given with key `key`, shown or not; an empty map when there is none. Bindings that call it read
    // `count` too, whose signal announces every change of the rows.
    Q_INVOKABLE [[nodiscard]] QVariantMap rowWithKey(const QString &key) const;

    [[nodiscard]] QString keyField() const { return m_keyField; }
    // A new key field applies to the next replacement.
    void setKeyField(const QString &field);
    [[nodiscard]] QString roleName() const { return QString::fromUtf8(m_roleName); }
    // Views read the role names once: name the role before the model is shown.
    void setRoleName(const QString &name);
    [[nodiscard]] QString filterField() const { return m_filterField; }
    void setFilterField(const QString &field);
    [[nodiscard]] QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);

signals:
    void rowsChanged();
    // The shown rows changed: rows left, arrived, moved or changed.
    void shownRowsChanged();
    void keyFieldChanged();
    void roleNameChanged();
    void filterFieldChanged();
    void filterTextChanged();

protected:
    // Runs of rows that leave or arrive together are announced row by row.
    void setOneRowAtATime(bool single) { m_blocks = !single; }
    // The roles a change of one row from `before` to `after` announces.
    [[nodiscard]] virtual QList<int> changedRoles(const QVariant &before, const QVariant &after) const;

private:
    [[nodiscard]] QString keyOf(const QVariant &row) const;
    [[nodiscard]] QStringList keysOf(const QVariantList &rows) const;
    // Whether the filter keeps each of the rows given.
    [[nodiscard]] QList<bool> matches();
    // Shows the rows that the current filter keeps.
    void refilter();
    // Makes the shown rows equal to `rows` with their `keys`; true when anything changed.
    bool show(const QVariantList &rows, const QStringList &keys);
    // Takes `rows`, whose keys are those shown in the same order, announcing each row that differs.
    bool changeInPlace(const QVariantList &rows);

    QVariantList m_all;
    QStringList m_allKeys;
    // The filter field of each row given, lower-cased; built for the first query after a change of the rows.
    QStringList m_allText;
    // Whether each row given is shown.
    QList<bool> m_shown;
    QVariantList m_rows;
    // The key of each shown row.
    QStringList m_keys;
    QString m_keyField = QStringLiteral("id");
    QByteArray m_roleName = QByteArrayLiteral("row");
    QString m_filterField;
    QString m_filterText;
    // The filter text as matched: trimmed and lower-cased.
    QString m_query;
    bool m_blocks = true;
};
