#pragma once

#include <QSharedPointer>
#include <QSortFilterProxyModel>

#include "framework/base/AbstractObject.hpp"

class ChatGui;
class EventLogGui;
class EventLogList;
Q_MOC_INCLUDE("core/chat/ChatGui.hpp")
Q_MOC_INCLUDE("core/chat/EventLogGui.hpp")

// The model of a conversation's message list: the rows of its own EventLogList unchanged (row 0 is the
// newest event), the conversation and page size handed to the list, and the list's answers turned into
// the view's rows. The display limits are kept for the view but never limit the rows.
class EventLogProxy : public QSortFilterProxyModel, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EventLogProxy)
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(ChatGui *chatGui READ getChatGui WRITE setChatGui NOTIFY chatGuiChanged)
    Q_PROPERTY(int initialDisplayItems READ getInitialDisplayItems WRITE setInitialDisplayItems NOTIFY
                   initialDisplayItemsChanged)
    Q_PROPERTY(int maxDisplayItems READ getMaxDisplayItems WRITE setMaxDisplayItems NOTIFY maxDisplayItemsChanged)
    Q_PROPERTY(int displayItemsStep READ getDisplayItemsStep WRITE setDisplayItemsStep NOTIFY displayItemsStepChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)

public:
    explicit EventLogProxy(QObject *parent = nullptr);
    ~EventLogProxy() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    [[nodiscard]] QSharedPointer<EventLogList> getList() const { return m_list; }

    [[nodiscard]] int getCount() const { return rowCount(); }
    // A new handle; null without a conversation.
    [[nodiscard]] ChatGui *getChatGui() const;
    void setChatGui(ChatGui *chat);
    [[nodiscard]] int getInitialDisplayItems() const { return m_initialDisplayItems; }
    void setInitialDisplayItems(int items);
    [[nodiscard]] int getMaxDisplayItems() const { return m_maxDisplayItems; }
    void setMaxDisplayItems(int items);
    [[nodiscard]] int getDisplayItemsStep() const { return m_displayItemsStep; }
    // Only values above 0.
    void setDisplayItemsStep(int step);
    [[nodiscard]] QString getFilterText() const { return m_filterText; }
    void setFilterText(const QString &text);

    Q_INVOKABLE void displayMore();
    Q_INVOKABLE void loadUntil(int index);
    Q_INVOKABLE EventLogGui *getEventAtIndex(int i) const;
    // The sender of the message at a row; empty for an event or a row out of range. Read by every bubble for its
    // older neighbour, so it makes no handle.
    Q_INVOKABLE QString senderAddressAt(int i) const;
    // 0 when nothing is unread.
    Q_INVOKABLE int findFirstUnreadIndex() const;
    Q_INVOKABLE void markIndexAsRead(int proxyIndex);
    Q_INVOKABLE void findIndexCorrespondingToFilter(int startIndex, bool forward = true, bool isFirstResearch = true);
    Q_INVOKABLE void findChatMessageById(const QString &messageId);

signals:
    void eventInsertedByUser(int index);
    void indexWithFilterFound(int index);
    void foundMessagById(int index);
    void chatGuiChanged();
    void chatAboutToChange();
    void countChanged();
    void initialDisplayItemsChanged();
    void maxDisplayItemsChanged();
    void displayItemsStepChanged();
    void filterTextChanged();
    void modelUpdated();

private:
    // A found row beyond the display limit raises it by a step past that row.
    void reveal(int row);
    [[nodiscard]] int toProxyRow(int sourceRow) const;

    QSharedPointer<EventLogList> m_list;
    int m_initialDisplayItems = -1;
    int m_maxDisplayItems = -1;
    int m_displayItemsStep = 5;
    QString m_filterText;
};
