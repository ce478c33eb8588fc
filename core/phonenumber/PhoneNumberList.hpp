#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

// Every numbering plan of the library, in its order; loaded from the library thread once.
class PhoneNumberList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PhoneNumberList)

public:
    [[nodiscard]] static QSharedPointer<PhoneNumberList> create();
    explicit PhoneNumberList(QObject *parent = nullptr);
    ~PhoneNumberList() override;
};
