#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class ChatCore;
class ChatModel;
class CoreModel;

// The files shared in one conversation: its media contents, then its document contents, each in the
// library's order; voice recordings are left out. Loaded when the conversation changes.
class ChatMessageFileList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageFileList)

public:
    [[nodiscard]] static QSharedPointer<ChatMessageFileList> create();
    ChatMessageFileList();
    ~ChatMessageFileList() override;
    void setSelf(const QSharedPointer<ChatMessageFileList> &me);

    // A different conversation is stored and loaded; the same one changes nothing.
    void setChatCore(const QSharedPointer<ChatCore> &chat);
    [[nodiscard]] QSharedPointer<ChatCore> getChatCore() const { return m_chat; }

    // Role 0 gives a new ChatMessageContentGui of the row's content.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void chatChanged();
    void lUpdate();

private:
    void load();

    QSharedPointer<ChatCore> m_chat;
    QSharedPointer<SafeConnection<ChatMessageFileList, CoreModel>> m_modelConnection;
};
