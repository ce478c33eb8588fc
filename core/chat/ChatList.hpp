#pragma once

#include <QHash>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ApplicationListHolder.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

namespace vorlane {
class ChatRoom;
} // namespace vorlane
class ChatCore;
Q_MOC_INCLUDE("core/chat/ChatCore.hpp")
class ChatGui;
class CoreModel;
Q_MOC_INCLUDE("core/chat/ChatGui.hpp")

// The conversations of the default account, one ChatCore per row. Loaded from the library on request,
// a room is admitted when the library reports activity in it and dropped when it is deleted.
class SlicedRelease;

class ChatList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatList)

public:
    [[nodiscard]] static QSharedPointer<ChatList> create();
    ChatList();
    ~ChatList() override;
    void setSelf(const QSharedPointer<ChatList> &me);

    // UI thread: appends the conversation unless its identifier is empty or already listed.
    bool addChatInList(const QSharedPointer<ChatCore> &chat, bool announce);
    // Any thread: reads the identifier index under its lock.
    [[nodiscard]] QSharedPointer<ChatCore> findChatByIdentifier(const QString &identifier) const;
    // The row of the handle's conversation; -1 for a null handle or when absent.
    [[nodiscard]] int findChatIndex(ChatGui *chat) const;
    // Any thread: the search text handed to the library.
    [[nodiscard]] QString getFilter() const;

    // Empties the list inside one model reset.
    void resetData() override;

    // The application-wide list. The application installs its own holder; without one a process-wide
    // reference stands in.
    using Getter = ApplicationListHolder<ChatList>::Getter;
    static void setApplicationListHolder(Getter getter);
    [[nodiscard]] static QSharedPointer<ChatList> getApplicationList();
    static void setApplicationList(const QSharedPointer<ChatList> &list);

    // Role 0 gives a new ChatGui of the row's conversation.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate();
    void filterChanged(const QString &filter);
    void chatAdded(const QSharedPointer<ChatCore> &chat);

private:
    void startLoad();
    // Library thread.
    void load(const QString &filter);
    void admit(const std::shared_ptr<vorlane::ChatRoom> &room, bool announce);
    // UI thread.
    void applyLoad(const QList<QSharedPointer<ChatCore>> &chats);
    void connectItem(const QSharedPointer<ChatCore> &chat);
    void disconnectItem(ChatCore *chat);
    void removeChat(ChatCore *chat);
    void refreshRow(ChatCore *chat);
    void refreshLater(ChatCore *chat);
    void rebuildIndex();

    bool m_reloadPending = false;
    mutable QMutex m_indexMutex;
    QHash<QString, QSharedPointer<ChatCore>> m_index;
    QString m_filter;
    QSharedPointer<SafeConnection<ChatList, CoreModel>> m_modelConnection;
    SlicedRelease *m_release = nullptr;
};
