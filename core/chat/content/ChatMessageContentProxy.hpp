#pragma once

#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include "framework/list/LimitProxy.hpp"

class ChatMessageContentCore;
class ChatMessageContentGui;
class ChatMessageContentList;
class ChatMessageGui;
Q_MOC_INCLUDE("core/chat/ChatMessageContentGui.hpp")
Q_MOC_INCLUDE("core/chat/ChatMessageGui.hpp")

// The contents of one kind of a message (a bubble builds one proxy per kind it shows), or the composer's
// attachments: each proxy builds a ChatMessageContentList of its own and filters it in one layer, no nested
// sorting list (a bubble is made for every message of a long list, and each proxy layer costs its connections).
class ChatMessageContentProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageContentProxy)
    Q_PROPERTY(ChatMessageGui *chatMessageGui READ getChatMessageGui WRITE setChatMessageGui NOTIFY chatChanged)

public:
    enum FilterContentType { Unknown = 0, File = 1, Text = 2, Voice = 3, Conference = 4, All = 5 };
    Q_ENUM(FilterContentType)

    explicit ChatMessageContentProxy(QObject *parent = nullptr);
    ~ChatMessageContentProxy() override;

    // The handle of the list's message, kept until the message changes; null without a message.
    [[nodiscard]] ChatMessageGui *getChatMessageGui();
    void setChatMessageGui(ChatMessageGui *chatMessageGui);

    Q_INVOKABLE [[nodiscard]] ChatMessageContentGui *getChatMessageContentAtIndex(int i) const;
    Q_INVOKABLE void addFiles(const QStringList &paths);
    Q_INVOKABLE void removeContent(ChatMessageContentGui *contentGui);
    Q_INVOKABLE void clear();

    // The kind of contents kept (FilterContentType); Unknown keeps none.
    [[nodiscard]] int getFilterType() const override { return m_filterType; }
    void setFilterType(int filterType) override;

    // Filters the model's rows by kind; the limit counts the model's rows.
    void setSourceModel(QAbstractItemModel *model) override;

signals:
    void chatChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // The content list filtered, or null when the source is another model.
    [[nodiscard]] ChatMessageContentList *contentList() const;
    void installList(QAbstractItemModel *model);

    QSharedPointer<ChatMessageContentList> m_list;
    QPointer<ChatMessageGui> m_chatMessageGui;
    int m_filterType = Unknown;
};
