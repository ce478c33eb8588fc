#pragma once

#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class ChatMessageContentCore;
class ChatMessageContentGui;
class ChatMessageContentList;
class ChatMessageGui;
Q_MOC_INCLUDE("core/chat/ChatMessageContentGui.hpp")
Q_MOC_INCLUDE("core/chat/ChatMessageGui.hpp")

// The contents of one kind of a message (a bubble builds one proxy per kind), or the composer's attachments:
// each proxy builds a ChatMessageContentList of its own.
class ChatMessageContentProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageContentProxy)
    Q_PROPERTY(ChatMessageGui *chatMessageGui READ getChatMessageGui WRITE setChatMessageGui NOTIFY chatChanged)

public:
    enum FilterContentType { Unknown = 0, File = 1, Text = 2, Voice = 3, Conference = 4, All = 5 };
    Q_ENUM(FilterContentType)

    // The rows of the proxy's filterType, in the list's order.
    class SortFilterList : public ItemSortFilterProxy<ChatMessageContentCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    };

    explicit ChatMessageContentProxy(QObject *parent = nullptr);
    ~ChatMessageContentProxy() override;

    // The handle of the list's message, kept until the message changes; null without a message.
    [[nodiscard]] ChatMessageGui *getChatMessageGui();
    void setChatMessageGui(ChatMessageGui *chatMessageGui);

    Q_INVOKABLE [[nodiscard]] ChatMessageContentGui *getChatMessageContentAtIndex(int i) const;
    Q_INVOKABLE void addFiles(const QStringList &paths);
    Q_INVOKABLE void removeContent(ChatMessageContentGui *contentGui);
    Q_INVOKABLE void clear();

    // Wraps the model in a new SortFilterList.
    void setSourceModel(QAbstractItemModel *model) override;

signals:
    void chatChanged();

private:
    // The list below the filter layer, or null when the source is another model.
    [[nodiscard]] ChatMessageContentList *contentList() const;
    void installList(QAbstractItemModel *model);

    QSharedPointer<ChatMessageContentList> m_list;
    QPointer<ChatMessageGui> m_chatMessageGui;
};
