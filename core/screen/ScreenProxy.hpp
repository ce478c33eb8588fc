/*
 * Lays sorting and a limit over a list of screens or windows, and forwards the mode and update
 * requests to that list.
 */
#pragma once

#include "core/screen/ScreenList.hpp"
#include "framework/list/LimitProxy.hpp"
#include "framework/list/SortFilterProxy.hpp"

// QML-creatable view of a ScreenList of its own, screens in index order.
class ScreenProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ScreenProxy)
    Q_PROPERTY(ScreenList::Mode mode READ getMode WRITE setMode NOTIFY modeChanged)

public:
    class SortFilterList : public SortFilterProxy {
    public:
        explicit SortFilterList(QAbstractItemModel *list);

    protected:
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit ScreenProxy(QObject *parent = nullptr);
    ~ScreenProxy() override;

    [[nodiscard]] ScreenList::Mode getMode() const;
    void setMode(ScreenList::Mode mode);
    Q_INVOKABLE void update();

signals:
    void modeChanged();

private:
    // A child of this proxy: it still exists when the destructor detaches the source, and is
    // deleted later by the QObject base.
    ScreenList *m_list = nullptr;
};
