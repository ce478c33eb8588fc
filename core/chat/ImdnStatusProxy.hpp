#pragma once

#include <QSharedPointer>

#include "core/chat/ImdnStatus.hpp"
#include "framework/list/LimitProxy.hpp"

class ImdnStatusList;

// The receipts of a message in one state, for the message details view.
class ImdnStatusProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ImdnStatusProxy)
    Q_PROPERTY(
        QList<ImdnStatus> imdnStatusList READ getImdnStatusList WRITE setImdnStatusList NOTIFY imdnStatusListChanged)
    Q_PROPERTY(VorlaneEnums::ChatMessageState filter READ getFilter WRITE setFilter NOTIFY filterChanged)

public:
    explicit ImdnStatusProxy(QObject *parent = nullptr);
    ~ImdnStatusProxy() override;

    [[nodiscard]] QList<ImdnStatus> getImdnStatusList() const;
    void setImdnStatusList(const QList<ImdnStatus> &list);
    [[nodiscard]] VorlaneEnums::ChatMessageState getFilter() const { return m_filter; }
    void setFilter(VorlaneEnums::ChatMessageState filter);

signals:
    void imdnStatusListChanged();
    void filterChanged();

protected:
    // Shows the records of the filtered state; no display limit applies.
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    VorlaneEnums::ChatMessageState m_filter = VorlaneEnums::ChatMessageState::StateIdle;
    QSharedPointer<ImdnStatusList> m_list;
};
