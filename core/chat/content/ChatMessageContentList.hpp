#pragma once

#include <QSharedPointer>
#include <QStringList>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class ChatMessageCore;
class ChatMessageGui;
class CoreModel;

// The contents of one message, one ChatMessageContentCore per row, following their downloads; without a
// message, the composer's attachments, filled from local files by addFiles.
class ChatMessageContentList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageContentList)

public:
    // Most attachments one message carries, and the largest file it may attach (500 MiB).
    static constexpr int MaxFiles = 12;
    static constexpr qint64 MaxFileSize = 524288000;

    [[nodiscard]] static QSharedPointer<ChatMessageContentList> create();
    ~ChatMessageContentList() override;
    void setSelf(const QSharedPointer<ChatMessageContentList> &me);

    // A new handle on the message, null without one.
    [[nodiscard]] ChatMessageGui *getChatMessageGui() const;
    [[nodiscard]] QSharedPointer<ChatMessageCore> getChatMessageCore() const { return m_chatMessageCore; }
    void setChatMessageGui(ChatMessageGui *chatMessageGui);

    // Composer: checks the local files, prepares the accepted ones on the library thread and appends them.
    void addFiles(const QStringList &paths);
    // Files accepted by addFiles whose contents are still being prepared.
    [[nodiscard]] int getPendingFiles() const { return m_pendingFiles; }

    // Role 0 gives a new ChatMessageContentGui of the row's content.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lAddFiles(const QStringList &paths);
    void isFileChanged();
    void lUpdate();
    void chatMessageChanged();

private:
    ChatMessageContentList();
    // Reloads the rows from the message's contents; a composer list keeps its rows.
    void reload();

    QSharedPointer<ChatMessageCore> m_chatMessageCore;
    QSharedPointer<SafeConnection<ChatMessageContentList, CoreModel>> m_modelConnection;
    int m_pendingFiles = 0;
};
