/*
 * Shows the participants of the chat a view selects, sorted through a proxy over its own list.
 * setChat passes the conversation behind the handle to that list.
 */
#include "core/participant/ParticipantInfoProxy.hpp"

#include <QDebug>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantInfoList.hpp"

ParticipantInfoProxy::ParticipantInfoProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(ParticipantInfoList::create()) {
    setSortFilterList(new SortFilterList(m_list.get(), Qt::AscendingOrder));
}

ParticipantInfoProxy::~ParticipantInfoProxy() {
    // Detaches the base class from the sort model before the list member is released.
    setSourceModel(nullptr);
}

void ParticipantInfoProxy::setChat(ChatGui *chat) {
    if (chat)
        qDebug().noquote() << "[ParticipantInfoProxy] set current chat " << chat
                           << (chat->getCore() ? chat->getCore()->getTitle() : QString());
    else
        qDebug().noquote() << "[ParticipantInfoProxy] set current chat NULL";
    // A handle the view's engine deleted reads as null: a null write still lets its conversation go.
    if (m_chat == chat && (chat || !m_list->getChatCore()))
        return;
    m_chat = chat;
    // The list shares ownership of the conversation, so it can outlast the handle; hence the check
    // above asks the list too.
    m_list->setChatCore(chat ? chat->getSharedCore() : nullptr);
    emit chatChanged();
}
