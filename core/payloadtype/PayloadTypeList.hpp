#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

class CoreModel;
template <class A, class B> class SafeConnection;

// The core's codecs as one list: audio, video, the downloadable codecs the core lacks, then text, each
// in the library's order. Rebuilt as a whole on the library thread.
class PayloadTypeList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PayloadTypeList)

public:
    [[nodiscard]] static QSharedPointer<PayloadTypeList> create();
    PayloadTypeList();
    ~PayloadTypeList() override;
    void setSelf(const QSharedPointer<PayloadTypeList> &me);

    // Role 0 gives a new PayloadTypeGui of the row's codec.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate();

private:
    // Library thread.
    void rebuild();

    QSharedPointer<SafeConnection<PayloadTypeList, CoreModel>> m_modelConnection;
};
