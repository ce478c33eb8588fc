#pragma once

#include <QSharedPointer>

#include "core/chat/ImdnStatus.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/list/AbstractListProxy.hpp"

// The delivery receipts of one message, one row per participant.
class ImdnStatusList : public AbstractListProxy<ImdnStatus>, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ImdnStatusList)

public:
    [[nodiscard]] static QSharedPointer<ImdnStatusList> create();
    ~ImdnStatusList() override;

    [[nodiscard]] QList<ImdnStatus> getImdnStatusList() const { return m_list; }
    // Replaces every row in one reset.
    void setImdnStatusList(const QList<ImdnStatus> &list);

private:
    ImdnStatusList();
};
