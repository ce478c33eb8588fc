/*
 * Mirrors a conversation's participants as rows. Setting a conversation moves the one connection
 * to it, and each participantsChanged signal leads to a full refill.
 */
#include "core/participant/ParticipantInfoList.hpp"

#include <QDebug>

#include "core/chat/ChatCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/thread/Thread.hpp"

QSharedPointer<ParticipantInfoList> ParticipantInfoList::create() {
    return createShared<ParticipantInfoList>();
}

ParticipantInfoList::ParticipantInfoList()
    : ListProxy(nullptr) {}

ParticipantInfoList::~ParticipantInfoList() = default;

void ParticipantInfoList::setChatCore(const QSharedPointer<ChatCore> &chat) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Before the first conversation the connection is empty and this does nothing; later it stops
    // the former conversation from refilling the rows.
    disconnect(m_chatConnection);
    m_chat = chat;
    qDebug().noquote() << "[ParticipantInfoList] : set Chat" << chat.get();
    // Covers null, where refresh is not reached.
    resetData();
    if (!chat)
        return;
    m_chatConnection = connect(chat.get(), &ChatCore::participantsChanged, this, &ParticipantInfoList::refresh);
    refresh();
}

void ParticipantInfoList::refresh() {
    // Rows are cleared first because add only appends; otherwise each change would list the
    // participants again.
    resetData();
    if (!m_chat)
        return;
    for (const auto &participant : m_chat->getParticipants())
        add(participant);
}

QVariant ParticipantInfoList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    return QVariant::fromValue(new ParticipantGui(m_list.at(index.row()).objectCast<ParticipantCore>()));
}
