#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class CarddavCore;
class CoreModel;

// The CardDAV address books of the library core, one CarddavCore per row; reloaded on `lUpdate` and whenever
// a friend list is removed from the core.
class CarddavList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CarddavList)

public:
    [[nodiscard]] static QSharedPointer<CarddavList> create();
    CarddavList();
    ~CarddavList() override;
    void setSelf(const QSharedPointer<CarddavList> &me);

    // Role 0 gives a new CarddavGui of the row's core.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate();

private:
    QSharedPointer<SafeConnection<CarddavList, CoreModel>> m_modelConnection;
};
