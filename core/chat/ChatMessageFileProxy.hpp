#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class ChatGui;
class ChatMessageContentCore;
class ChatMessageFileList;
Q_MOC_INCLUDE("core/chat/ChatGui.hpp")

// The shared files of the conversation `chat`, all of them or only its media or its documents.
class ChatMessageFileProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageFileProxy)
    Q_PROPERTY(ChatGui *chat READ getChatGui WRITE setChatGui NOTIFY chatGuiChanged)

public:
    enum FilterContentType { All = 0, Medias = 1, Documents = 2 };
    Q_ENUM(FilterContentType)

    // Rows of the files of the kind `filterType` asks for, in the list's order.
    class SortFilterList : public ItemSortFilterProxy<ChatMessageContentCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    };

    explicit ChatMessageFileProxy(QObject *parent = nullptr);
    ~ChatMessageFileProxy() override;

    // A new handle each time; null without a conversation.
    [[nodiscard]] ChatGui *getChatGui() const;
    void setChatGui(ChatGui *chat);

    [[nodiscard]] QSharedPointer<ChatMessageFileList> getList() const { return m_list; }

signals:
    void chatGuiChanged();

private:
    QSharedPointer<ChatMessageFileList> m_list;
};
