#pragma once

#include <QAbstractListModel>
#include <QVariantList>

// The rows of the open assistant conversation, one `SupervisorMessage` map per row under the role
// "message". Rows change only through `replace`, one row at a time, so views keep the delegates of
// unchanged messages.
class ZarnithSupervisorMessages : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMessageRole = Qt::UserRole + 1;

    explicit ZarnithSupervisorMessages(QObject *parent = nullptr);
    ~ZarnithSupervisorMessages() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Makes the rows equal to `rows` (matched by "id") with row removes, moves, inserts and one-row
    // data changes; never a reset.
    void replace(const QVariantList &rows);
    [[nodiscard]] const QVariantList &rows() const { return m_rows; }

private:
    QVariantList m_rows;
};
