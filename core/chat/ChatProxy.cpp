/*
 * Sorts the conversations of a ChatList for a view and passes searches on to that list. Text
 * changes go out through the list's filterChanged signal, so rows are not filtered here; the text
 * only decides whether lessThan() uses dates or the list's order. Each proxy starts with its own
 * list, which setSourceModel() can replace.
 */
#include "core/chat/ChatProxy.hpp"

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"

ChatProxy::ChatProxy(QObject *parent)
    : SortFilterProxy(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SortFilterProxy::countChanged);
    setDynamicSortFilter(true);
    m_ownList = ChatList::create();
    setSourceModel(m_ownList.get());
}

ChatProxy::~ChatProxy() {
    // The own list is deleted later; it must not reach a half-destroyed proxy.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

ChatList *ChatProxy::chatList() const {
    return qobject_cast<ChatList *>(sourceModel());
}

void ChatProxy::setSourceModel(QAbstractItemModel *model) {
    // The former list is unhooked first; otherwise it would go on receiving searches and
    // announcing its chats through this proxy.
    if (ChatList *old = chatList()) {
        disconnect(this, &ChatProxy::filterTextChanged, old, nullptr);
        disconnect(old, &ChatList::chatAdded, this, nullptr);
    }
    if (auto *list = qobject_cast<ChatList *>(model)) {
        connect(this, &ChatProxy::filterTextChanged, list, [this, list] { emit list->filterChanged(getFilterText()); });
        // Each announcement wraps the chat in a new handle.
        connect(list, &ChatList::chatAdded, this, [this](const QSharedPointer<ChatCore> &chat) {
            if (chat)
                emit chatAdded(new ChatGui(chat));
        });
        // A search typed before the list was given applies to it.
        if (const QString filter = getFilterText(); !filter.isEmpty())
            emit list->filterChanged(filter);
        else
            emit list->lUpdate();
    }
    SortFilterProxy::setSourceModel(model);
    // A sort proxy keeps the source order until sort() is called with a column; after that,
    // dynamic sorting keeps the rows in place.
    if (model)
        sort(0, Qt::AscendingOrder);
    emit modelChanged();
}

int ChatProxy::findChatIndex(ChatGui *chatGui) const {
    ChatList *list = chatList();
    if (!list || !chatGui)
        return -1;
    const int row = list->findChatIndex(chatGui);
    // The list's row is translated to this proxy's row, as sorting makes them differ.
    return row < 0 ? -1 : mapFromSource(list->index(row)).row();
}

bool ChatProxy::addChatInList(ChatGui *chatGui) {
    ChatList *list = chatList();
    if (!list || !chatGui)
        return false;
    return list->addChatInList(chatGui->getSharedCore(), true);
}

void ChatProxy::markAllAsRead() {
    ChatList *list = chatList();
    if (!list)
        return;
    // Proxy rows are mapped back to the list before the chat is fetched. Rows without a chat are
    // skipped.
    for (int row = 0; row < rowCount(); ++row)
        if (const auto chat = list->getAt<ChatCore>(mapToSource(index(row, 0)).row()))
            emit chat->lMarkAsRead();
}

bool ChatProxy::filterAcceptsRow(int, const QModelIndex &) const {
    // The library has matched the search text already.
    return true;
}

// True puts left first under the ascending sort, so the newer date has to answer true: 10:00
// against 09:00 gives true. Two undated chats fall through to the list's order.
bool ChatProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    // Ties keep the list's order: a row refreshed with an unchanged key stays where it was.
    const bool listOrder = left.row() < right.row();
    if (!getFilterText().isEmpty())
        return listOrder;
    ChatList *list = chatList();
    if (!list)
        return listOrder;
    const auto leftChat = list->getAt<ChatCore>(left.row());
    const auto rightChat = list->getAt<ChatCore>(right.row());
    if (!leftChat || !rightChat)
        return listOrder;
    const QDateTime leftTime = leftChat->getLastUpdatedTime();
    const QDateTime rightTime = rightChat->getLastUpdatedTime();
    // An undated conversation is older than any dated one.
    if (leftTime.isValid() != rightTime.isValid())
        return leftTime.isValid();
    if (leftTime.isValid() && leftTime != rightTime)
        return leftTime > rightTime;
    return listOrder;
}
