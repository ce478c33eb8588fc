/*
 * Sits between the message view and its EventLogList: requests go down to the list in list rows,
 * and answers come back as signals whose rows are translated for the view. The constructor makes
 * the list and installs it through setSourceModel, which does the wiring in both directions.
 * Searches return nothing directly; their result arrives later in the handlers connected there,
 * which first raise the display limit over the found row and then emit. The display limits are
 * bookkeeping that the view reads, so changing them hides no row.
 */
#include "core/chat/EventLogProxy.hpp"

#include <QCoreApplication>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/chat/EventLogGui.hpp"
#include "core/chat/EventLogList.hpp"
#include "framework/utils/Utils.hpp"

EventLogProxy::EventLogProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_list(EventLogList::create()) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &EventLogProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &EventLogProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &EventLogProxy::countChanged);
    // Goes through the override above the base class, so the list gets the wiring and the default
    // step of 5 at once. The count connections are already in place, so the reset this causes also
    // reports the count.
    setSourceModel(m_list.get());
}

EventLogProxy::~EventLogProxy() = default;

void EventLogProxy::setSourceModel(QAbstractItemModel *sourceModel) {
    // Both directions have to be cut: the list's answers to this proxy, and the step handler,
    // whose receiver is the old list. Otherwise a replaced list would go on answering and taking
    // step changes.
    if (auto *old = qobject_cast<EventLogList *>(this->sourceModel())) {
        disconnect(old, nullptr, this, nullptr);
        disconnect(this, nullptr, old, nullptr);
    }
    if (auto *list = qobject_cast<EventLogList *>(sourceModel)) {
        connect(this, &EventLogProxy::displayItemsStepChanged, list,
                [this, list] { list->setDisplayItemsStep(m_displayItemsStep); });
        // The signal reports later changes, so the current step is handed over here.
        list->setDisplayItemsStep(m_displayItemsStep);
        connect(list, &EventLogList::messageWithFilterFound, this, [this](int index) {
            // A search without a hit passes -1 on to the view. It must skip reveal: with the limit
            // unset at -1, row -1 would count as beyond it and set the limit to 4.
            const int row = toProxyRow(index);
            if (index != -1)
                reveal(row);
            emit indexWithFilterFound(row);
        });
        connect(list, &EventLogList::foundMessagById, this, [this](int index) {
            // A message that was not found ends in a popup, and foundMessagById is not emitted.
            if (index == -1) {
                //: "Error"
                Utils::showInformationPopup(qtTrId("info_popup_error_title"),
                                            //: "Original message not found. It may have been deleted"
                                            qtTrId("info_popup_reply_message_not_found_error"), false);
                return;
            }
            const int row = toProxyRow(index);
            // The limit is raised before the signal, so a handler that scrolls to the row already
            // sees it within the limit.
            reveal(row);
            qInfo().noquote() << logFormat().arg(QStringLiteral("Found index by id, request highlight at index"))
                              << row;
            emit foundMessagById(row);
        });
        connect(list, &EventLogList::eventInsertedByUser, this,
                [this](int index) { emit eventInsertedByUser(toProxyRow(index)); });
        connect(list, &EventLogList::modelUpdated, this, &EventLogProxy::modelUpdated);
        connect(list, &EventLogList::chatGuiChanged, this, &EventLogProxy::chatGuiChanged);
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

// Returns -1 for a negative row, without a source model, or when the source row has no counterpart
// here, so a "not found" from the list passes through unchanged.
int EventLogProxy::toProxyRow(int sourceRow) const {
    if (sourceRow < 0 || !sourceModel())
        return -1;
    const QModelIndex index = mapFromSource(sourceModel()->index(sourceRow, 0));
    return index.isValid() ? index.row() : -1;
}

void EventLogProxy::reveal(int row) {
    // Rows count from 0, so a limit of 20 covers rows 0 to 19. With a step of 5, row 19 changes
    // nothing and row 20 raises the limit to 25.
    if (row >= m_maxDisplayItems)
        setMaxDisplayItems(row + m_displayItemsStep);
}

ChatGui *EventLogProxy::getChatGui() const {
    return m_list->getChatGui();
}

void EventLogProxy::setChatGui(ChatGui *chat) {
    // Another handle on the same conversation changes nothing. A null handle is passed on each
    // time.
    if (chat && chat->getSharedCore() == m_list->getChatCore())
        return;
    // Emitted while the list still holds the former conversation, so handlers can save state that
    // belongs to it. chatGuiChanged is relayed from the list instead of being emitted here.
    emit chatAboutToChange();
    m_list->setChatGui(chat);
}

void EventLogProxy::setInitialDisplayItems(int items) {
    if (items == m_initialDisplayItems)
        return;
    // Stored before the limit is raised, because setMaxDisplayItems compares the two. Raising the
    // initial count to 20 with the limit at -1 also sets the limit to 20.
    m_initialDisplayItems = items;
    if (items >= m_maxDisplayItems)
        setMaxDisplayItems(items);
    emit initialDisplayItemsChanged();
}

void EventLogProxy::setMaxDisplayItems(int items) {
    if (items == m_maxDisplayItems)
        return;
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    // A negative limit stands for all rows, and a limit above the row count is worth no more than
    // that count.
    const auto allowed = [rows](int limit) { return limit < 0 ? rows : std::min(limit, rows); };
    const int before = allowed(m_maxDisplayItems);
    m_maxDisplayItems = items;
    // Keeps the initial count from exceeding the limit: with an initial count of 20, lowering the
    // limit to 10 brings both to 10.
    if (items < m_initialDisplayItems) {
        m_initialDisplayItems = items;
        emit initialDisplayItemsChanged();
    }
    emit maxDisplayItemsChanged();
    // Qt 6.4 has no finer filter-change announcement; the limit never filters a row.
    if (sourceModel() && allowed(items) != before)
        invalidateFilter();
}

void EventLogProxy::setDisplayItemsStep(int step) {
    if (step <= 0 || step == m_displayItemsStep)
        return;
    m_displayItemsStep = step;
    // This signal also carries the new step to the list, through the connection made in
    // setSourceModel.
    emit displayItemsStepChanged();
}

void EventLogProxy::setFilterText(const QString &text) {
    if (text == m_filterText)
        return;
    // The text is what findIndexCorrespondingToFilter looks for. Setting it starts no search, and
    // it is not handed to the base class as a row filter.
    m_filterText = text;
    invalidateFilter();
    emit filterTextChanged();
}

void EventLogProxy::displayMore() {
    m_list->displayMore();
}

void EventLogProxy::loadUntil(int index) {
    // Raises the display limit over the row and asks the list for no events; displayMore is the
    // call that fetches older history.
    reveal(index);
}

EventLogGui *EventLogProxy::getEventAtIndex(int i) const {
    const QModelIndex source = mapToSource(this->index(i, 0));
    const auto core = source.isValid() ? m_list->getAt<EventLogCore>(source.row()) : nullptr;
    return core ? new EventLogGui(core) : nullptr;
}

QString EventLogProxy::senderAddressAt(int i) const {
    const QModelIndex source = mapToSource(this->index(i, 0));
    const auto core = source.isValid() ? m_list->getAt<EventLogCore>(source.row()) : nullptr;
    const auto message = core ? core->getChatMessageCore() : nullptr;
    return message ? message->getFromAddress() : QString();
}

int EventLogProxy::findFirstUnreadIndex() const {
    const int row = toProxyRow(m_list->findFirstUnreadIndex());
    // The list's -1 becomes 0, so 0 means either that the newest row is the unread one or that
    // nothing is unread.
    return std::max(row, 0);
}

void EventLogProxy::markIndexAsRead(int proxyIndex) {
    const QModelIndex source = mapToSource(this->index(proxyIndex, 0));
    const auto core = source.isValid() ? m_list->getAt<EventLogCore>(source.row()) : nullptr;
    if (const auto message = core ? core->getChatMessageCore() : nullptr)
        emit message->lMarkAsRead();
}

void EventLogProxy::findIndexCorrespondingToFilter(int startIndex, bool forward, bool isFirstResearch) {
    // Without a text no search starts, and so no indexWithFilterFound follows.
    if (m_filterText.isEmpty())
        return;
    const QModelIndex source = mapToSource(this->index(startIndex, 0));
    // A start row outside the model is handed to the list as -1.
    m_list->findIndexCorrespondingToFilter(m_filterText, source.isValid() ? source.row() : -1, forward,
                                           isFirstResearch);
}

void EventLogProxy::findChatMessageById(const QString &messageId) {
    m_list->findChatMessageById(messageId);
}
