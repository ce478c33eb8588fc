#pragma once

#include <QSortFilterProxyModel>
#include <QVariantList>

#include "framework/base/AbstractObject.hpp"

class SortFilterProxy;

// Shows the first rows of a nested filtering list (a SortFilterList over an XList) and grows on
// demand. The filter text and type are those of the nested list.
class LimitProxy : public QSortFilterProxyModel, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LimitProxy)
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(int initialDisplayItems READ getInitialDisplayItems WRITE setInitialDisplayItems NOTIFY
                   initialDisplayItemsChanged)
    Q_PROPERTY(int maxDisplayItems READ getMaxDisplayItems WRITE setMaxDisplayItems NOTIFY maxDisplayItemsChanged)
    Q_PROPERTY(int displayItemsStep READ getDisplayItemsStep WRITE setDisplayItemsStep NOTIFY displayItemsStepChanged)
    Q_PROPERTY(bool haveMore READ getHaveMore NOTIFY haveMoreChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(int filterType READ getFilterType WRITE setFilterType NOTIFY filterTypeChanged)
public:
    explicit LimitProxy(QObject *parent = nullptr);
    ~LimitProxy() override;

    // Filters every row again against the limit.
    virtual void invalidateFilter();
    // Shows `displayItemsStep` more rows, up to every row of the nested list.
    Q_INVOKABLE virtual void displayMore();
    Q_INVOKABLE [[nodiscard]] QVariant getAt(int index) const;
    Q_INVOKABLE [[nodiscard]] QVariantList getAll() const;

    [[nodiscard]] virtual int getCount() const;
    [[nodiscard]] virtual int getFilterType() const;
    virtual void setFilterType(int filterType);
    [[nodiscard]] QString getFilterText() const;
    void setFilterText(const QString &filterText);

    [[nodiscard]] int getInitialDisplayItems() const { return m_initialDisplayItems; }
    void setInitialDisplayItems(int initialItems);
    [[nodiscard]] int getMaxDisplayItems() const { return m_maxDisplayItems; }
    void setMaxDisplayItems(int maxItems);
    [[nodiscard]] int getDisplayItemsStep() const { return m_displayItemsStep; }
    void setDisplayItemsStep(int step);
    [[nodiscard]] bool getHaveMore() const;

    // Installs a new nested list, taking over the filter of the previous one.
    void setSortFilterList(SortFilterProxy *list);

signals:
    void countChanged();
    void initialDisplayItemsChanged();
    void maxDisplayItemsChanged();
    void displayItemsStepChanged();
    void haveMoreChanged();
    void filterTextChanged();
    void filterTypeChanged(int filterType);

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    [[nodiscard]] int sourceRows() const;
    [[nodiscard]] SortFilterProxy *getSortFilterList() const;

    int m_initialDisplayItems = -1;
    int m_maxDisplayItems = -1; // -1: no limit
    int m_displayItemsStep = 5;
};
