#pragma once

#include <QMetaObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

class ChatCore;

// The participants of one conversation, in the conversation's order, copied whenever the conversation replaces
// them. Works on the UI thread only. Role 0 gives a new ParticipantGui.
class ParticipantInfoList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantInfoList)

public:
    // UI thread.
    [[nodiscard]] static QSharedPointer<ParticipantInfoList> create();
    ParticipantInfoList();
    ~ParticipantInfoList() override;

    // Clears the rows, then follows the conversation's participants; null leaves the list empty.
    void setChatCore(const QSharedPointer<ChatCore> &chat);
    [[nodiscard]] QSharedPointer<ChatCore> getChatCore() const { return m_chat; }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdateParticipants();

private:
    void refresh();

    QSharedPointer<ChatCore> m_chat;
    QMetaObject::Connection m_chatConnection;
};
