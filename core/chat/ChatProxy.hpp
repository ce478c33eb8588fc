#pragma once

#include <QSharedPointer>

#include "framework/list/SortFilterProxy.hpp"

class ChatGui;
class ChatList;
Q_MOC_INCLUDE("core/chat/ChatGui.hpp")

// The conversations of a ChatList for one view, newest first, equal times in the list's order. The search text is
// handed to the list, which asks the library to match it; while a text is set the rows keep the library's order.
class ChatProxy : public SortFilterProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatProxy)
    Q_PROPERTY(QAbstractItemModel *model READ sourceModel WRITE setSourceModel NOTIFY modelChanged)

public:
    explicit ChatProxy(QObject *parent = nullptr);
    ~ChatProxy() override;

    // The proxy row of the handle's conversation; -1 for a null handle, without a ChatList or when absent.
    Q_INVOKABLE [[nodiscard]] int findChatIndex(ChatGui *chatGui) const;
    // Adds the handle's conversation to the list and announces it; false for a null handle or without a ChatList.
    Q_INVOKABLE bool addChatInList(ChatGui *chatGui);
    // Asks every listed conversation to mark itself read, whether a view shows its row or not.
    Q_INVOKABLE void markAllAsRead();

    void setSourceModel(QAbstractItemModel *model) override;

signals:
    void chatAdded(ChatGui *chat);
    void modelChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    [[nodiscard]] ChatList *chatList() const;

    QSharedPointer<ChatList> m_ownList;
};
