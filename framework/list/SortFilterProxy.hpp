#pragma once

#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include "framework/base/AbstractObject.hpp"

// Base of the filtering and ordering proxies; subclasses decide in filterAcceptsRow and lessThan.
class SortFilterProxy : public QSortFilterProxyModel, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SortFilterProxy)
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(int filterType READ getFilterType WRITE setFilterType NOTIFY filterTypeChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)
public:
    // The list is the source and the QObject parent.
    explicit SortFilterProxy(QAbstractItemModel *list);
    SortFilterProxy(QAbstractItemModel *list, Qt::SortOrder order);
    // Without source, for proxies that QML creates.
    explicit SortFilterProxy(QObject *parent = nullptr);
    ~SortFilterProxy() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    Q_INVOKABLE [[nodiscard]] QVariant getAt(int index) const;
    Q_INVOKABLE void setSortOrder(Qt::SortOrder order);
    Q_INVOKABLE bool remove(int index, int count = 1);

    // Deletes the source later and leaves the proxy without source.
    virtual void deleteSourceModel();
    // When set, the source is deleted (later) with the proxy.
    void setDeleteSourceModel(bool deleteSource) { m_deleteSourceModel = deleteSource; }

    [[nodiscard]] virtual int getCount() const;
    [[nodiscard]] virtual int getFilterType() const;
    virtual void setFilterType(int filterType);
    [[nodiscard]] QString getFilterText() const;
    void setFilterText(const QString &filterText);

signals:
    void countChanged();
    void filterTypeChanged(int filterType);
    void filterTextChanged();

protected:
    // The list's order. Also what the sort in the constructor compares by, before a subclass's own order exists: the
    // default of Qt's proxy reads each row's data, which the lists answer with a new handle every time.
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    // False for no filter text, or "*": every row passes the text.
    [[nodiscard]] bool hasFilterText() const;
    // Whether `text` contains the filter text, matched as written (never as a pattern), ignoring case.
    [[nodiscard]] bool matchesFilterText(const QString &text) const;

    int m_filterType = 0;
    QString m_filterText;
    bool m_deleteSourceModel = false;

private:
    // The filter compiled once per text.
    mutable QString m_compiledText;
    mutable QRegularExpression m_search;
};
