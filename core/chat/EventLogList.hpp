#pragma once

#include <QSet>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class ChatCore;
class ChatGui;
class ChatModel;
class CoreModel;
class EventLogCore;
namespace vorlane {
class ChatRoom;
class EventLog;
} // namespace vorlane

// The history of one conversation, newest event on row 0, loaded from the library one page at a time.
// New events of the conversation come in at row 0, an edited message's row is rebuilt in place and a
// deleted message's row goes. The searches by message id and by text load older history as needed.
class EventLogList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EventLogList)

public:
    [[nodiscard]] static QSharedPointer<EventLogList> create();
    explicit EventLogList(QObject *parent = nullptr);
    ~EventLogList() override;
    void setSelf(const QSharedPointer<EventLogList> &me);

    void setChatCore(const QSharedPointer<ChatCore> &chat);
    void setChatGui(ChatGui *chat);
    [[nodiscard]] QSharedPointer<ChatCore> getChatCore() const { return m_chat; }
    // A new handle; null without a conversation.
    [[nodiscard]] ChatGui *getChatGui() const;
    void setDisplayItemsStep(int step);
    [[nodiscard]] int getDisplayItemsStep() const { return m_pageSize; }

    // The next page of older events, appended after the last row.
    void displayMore();
    // The row of the oldest unread message; -1 when every message is read.
    [[nodiscard]] int findFirstUnreadIndex() const;

    // Library thread: loads every event down to `target` and its three older neighbours, then emits
    // messagesLoadedUpTo(target) on the UI thread.
    void loadMessagesUpTo(const std::shared_ptr<const vorlane::EventLog> &target);
    // The row of the message with that id, loading older history when it lies beyond the rows.
    void findChatMessageById(const QString &messageId);
    // The next message containing `filter` from the row `startIndex`, loading older history as needed.
    void findIndexCorrespondingToFilter(const QString &filter, int startIndex, bool forward, bool isFirstResearch);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row of the core holding that library event; -1 when none.
    [[nodiscard]] int findEventIndex(const vorlane::EventLog *event) const;

signals:
    void lUpdate();
    void modelUpdated();
    void filterChanged(const QString &filter);
    void eventInsertedByUser(int index);
    void messageWithFilterFound(int index);
    void foundMessagById(int index);
    void chatGuiChanged();
    void displayItemsStepChanged();
    void messagesLoadedUpTo(const std::shared_ptr<const vorlane::EventLog> &event);

private:
    using Cores = QList<QSharedPointer<EventLogCore>>;
    // A page and the history position it reached.
    struct Page {
        Cores cores;
        int reached = 0;
    };

    void reload();
    // Runs `request` once the reload under way has ended; every other waiting request is dropped.
    void waitForUpdate(std::function<void()> request);
    void eventsInserted(const Cores &cores);
    void connectMessage(const QSharedPointer<EventLogCore> &core);
    void disconnectMessage(const QSharedPointer<EventLogCore> &core);
    void appendPage(const Cores &cores);
    void rebuild(const QSharedPointer<EventLogCore> &core);
    void removeCore(EventLogCore *core);
    [[nodiscard]] std::shared_ptr<ChatModel> chatModel() const;
    // Library thread: the kept cores of history positions from `start`, newest first, pages after pages
    // until one holds a core that is not among `known` or the history ends.
    [[nodiscard]] static Page fetchPage(const std::shared_ptr<ChatModel> &model, int start, int pageSize,
                                        const QSet<const vorlane::EventLog *> &known);
    // Library thread: the page rule for a batch of events given oldest first.
    static void keep(Cores &batch, const std::list<std::shared_ptr<vorlane::EventLog>> &events,
                     const std::shared_ptr<vorlane::ChatRoom> &room, const QSet<const vorlane::EventLog *> &known);
    [[nodiscard]] QSet<const vorlane::EventLog *> rowEvents() const;
    [[nodiscard]] std::shared_ptr<const vorlane::EventLog> eventAt(int row) const;
    void searchAnswer(const std::shared_ptr<const vorlane::EventLog> &found);

    QString m_filter;
    QSharedPointer<ChatCore> m_chat;
    QSharedPointer<SafeConnection<EventLogList, CoreModel>> m_modelConnection;
    int m_pageSize = 0;
    int m_olderNeighbours = 3;
    QSharedPointer<EventLogCore> m_lastSearchResult;
    // History positions fetched so far (0 is the newest event): the next page starts there.
    int m_fetched = 0;
    QList<QMetaObject::Connection> m_chatConnections;
};
