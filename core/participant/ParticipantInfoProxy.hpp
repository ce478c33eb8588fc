#pragma once

#include <QPointer>
#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class ChatGui;
class ParticipantCore;
class ParticipantInfoList;
Q_MOC_INCLUDE("core/chat/ChatGui.hpp")

// The participants of a conversation for its information panel and the mention list, in the conversation's
// order.
class ParticipantInfoProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantInfoProxy)
    Q_PROPERTY(ChatGui *chat READ getChat WRITE setChat NOTIFY chatChanged)

public:
    // Every row, in the list's order.
    using SortFilterList = ItemSortFilterProxy<ParticipantCore>;

    explicit ParticipantInfoProxy(QObject *parent = nullptr);
    ~ParticipantInfoProxy() override;

    [[nodiscard]] ChatGui *getChat() const { return m_chat; }
    void setChat(ChatGui *chat);
    [[nodiscard]] QSharedPointer<ParticipantInfoList> getList() const { return m_list; }

signals:
    void chatChanged();

private:
    QPointer<ChatGui> m_chat;
    QSharedPointer<ParticipantInfoList> m_list;
};
