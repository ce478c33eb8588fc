/*
 * Presents a conversation's history as rows, newest at row 0, and loads it page by page toward
 * older events. Rows and counters change on the UI side; history is read and cores are built on
 * the model side, and m_modelConnection carries the work there and the result back. Because rows
 * can change during such a trip, results are compared again with the current rows when they
 * arrive. Searches look for an event, load the rows down to it if needed, and answer with a row
 * number through a signal.
 */
#include "core/chat/EventLogList.hpp"

#include <QQmlEngine>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/chat/EventLogGui.hpp"
#include "framework/thread/Thread.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/chat/EventLogModel.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/EventLog.hpp>

namespace {
// Messages, and conference events other than device events.
constexpr unsigned kHistoryFilters = 18;
} // namespace

QSharedPointer<EventLogList> EventLogList::create() {
    return createLinked<EventLogList>();
}

EventLogList::EventLogList(QObject *parent)
    : ListProxy(parent) {
    checkMainThread(nameOfClass());
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

EventLogList::~EventLogList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    m_modelConnection.reset();
}

// Wires the reload signal and then sends it once for the first load; that emit has to stay last,
// since a signal sent before its connection exists is lost. Without a CoreModel, lUpdate goes
// straight to reload, which finds no model connection and leaves the list empty.
void EventLogList::setSelf(const QSharedPointer<EventLogList> &me) {
    if (auto coreModel = CoreModel::getInstance()) {
        m_modelConnection = SafeConnection<EventLogList, CoreModel>::create(me, coreModel);
        m_modelConnection->connectCoreSignal(&EventLogList::lUpdate, [this] { reload(); });
    } else {
        connect(this, &EventLogList::lUpdate, this, &EventLogList::reload);
    }
    connect(this, &EventLogList::filterChanged, this, [this](const QString &filter) {
        m_filter = filter;
        emit lUpdate();
    });
    emit lUpdate();
}

std::shared_ptr<ChatModel> EventLogList::chatModel() const {
    return m_chat ? m_chat->getModel() : nullptr;
}

// Switches the conversation; setting the same one again does nothing. The connection handles are
// stored so that exactly the previous chat's connections are cut, otherwise its new events would
// still land in this list. A null chat is accepted: nothing gets connected and the reload empties
// the rows.
void EventLogList::setChatCore(const QSharedPointer<ChatCore> &chat) {
    if (chat == m_chat)
        return;
    for (const auto &connection : std::as_const(m_chatConnections))
        disconnect(connection);
    m_chatConnections.clear();
    m_chat = chat;
    if (m_chat) {
        m_chatConnections << connect(m_chat.get(), &ChatCore::eventsInserted, this, &EventLogList::eventsInserted);
        m_chatConnections << connect(m_chat.get(), &ChatCore::eventListCleared, this, [this] { resetData(); });
    }
    // Sent after m_chat has changed, because reload takes the model from it.
    emit lUpdate();
    emit chatGuiChanged();
}

void EventLogList::setChatGui(ChatGui *chat) {
    setChatCore(chat ? chat->getSharedCore() : nullptr);
}

ChatGui *EventLogList::getChatGui() const {
    return m_chat ? new ChatGui(m_chat) : nullptr;
}

// Sets the page size for later fetches and starts none itself.
void EventLogList::setDisplayItemsStep(int step) {
    if (step == m_pageSize)
        return;
    m_pageSize = step;
    emit displayItemsStepChanged();
}

// --- Loading ------------------------------------------------------------------------------------------

void EventLogList::waitForUpdate(std::function<void()> request) {
    connect(this, &ListProxy::isUpdatingChanged, this, [this, request = std::move(request)] {
        // The signal also fires when an update begins; the request then goes on waiting for the
        // end.
        if (isUpdating())
            return;
        // The first waiting request runs; the others of this time are dropped.
        disconnect(this, &ListProxy::isUpdatingChanged, this, nullptr);
        request();
    });
}

// Replaces all rows with the newest page. The history is read and the cores are built on the model
// side, as EventLogCore requires the library thread, then the rows are swapped on the UI side in
// one reset. The updating flag stays up for the whole trip, so a reload or displayMore called
// meanwhile waits.
void EventLogList::reload() {
    checkMainThread(logFormat().arg(QStringLiteral("void EventLogList::reload()")));
    if (isUpdating()) {
        waitForUpdate([this] { emit lUpdate(); });
        return;
    }
    setUpdating(true);
    // These rows are about to go. A message core kept alive elsewhere would otherwise still call
    // back into this list.
    for (const auto &core : getSharedList<EventLogCore>())
        disconnectMessage(core);
    const auto model = chatModel();
    if (!model || !m_modelConnection) {
        m_fetched = 0;
        resetData();
        setUpdating(false);
        emit modelUpdated();
        return;
    }
    // Copied so that the range read and the count stored in m_fetched agree, even if the page size
    // changes during the fetch.
    const int pageSize = m_pageSize;
    // The queued work holds its own share of the connection, which therefore outlives a reset of
    // the member until the answer has been handed over.
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model, pageSize] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void EventLogList::reload() fetch")));
        Cores batch;
        keep(batch, model->getHistoryRange(0, pageSize), model->getLibraryObject(), {});
        link->runOnCoreSide([this, batch, pageSize] {
            // m_list is filled directly here, so the change must sit between beginResetModel and
            // endResetModel for views to drop their old indexes.
            beginResetModel();
            m_list.clear();
            for (const auto &core : batch) {
                connectMessage(core);
                m_list << core.objectCast<QObject>();
            }
            endResetModel();
            // Counts history positions, not rows: if 5 events of a page of 20 are not shown, there
            // are 15 rows but the next page still starts at 20.
            m_fetched = pageSize;
            setUpdating(false);
            emit modelUpdated();
        });
    });
}

// Builds cores for the events that deserve a row and puts each in front of the batch. This
// reverses the input: A, B, C become C, B, A, so events listed oldest first come out in row order.
// Null and known events are skipped before a core is built for them. Has to run on the library
// thread.
void EventLogList::keep(Cores &batch, const std::list<std::shared_ptr<vorlane::EventLog>> &events,
                        const std::shared_ptr<vorlane::ChatRoom> &room, const QSet<const vorlane::EventLog *> &known) {
    for (const auto &event : events) {
        if (!event || known.contains(event.get()))
            continue;
        auto core = EventLogCore::create(event, room);
        // A message with an id does not go through computeEvent, so its handled flag stays false;
        // that is why messages are tested separately.
        if (core && (core->getChatMessageCore() || core->isHandled()))
            batch.prepend(core);
    }
}

// Reads page after page until one gives a core or the history ends. With start 20, a page size of
// 20 and 70 events: if 20 to 40 holds nothing new, 40 to 60 is read, and if that gives 3 cores,
// they are returned with reached at 60. The caller continues from reached, so the barren stretch
// is not read again.
EventLogList::Page EventLogList::fetchPage(const std::shared_ptr<ChatModel> &model, int start, int pageSize,
                                           const QSet<const vorlane::EventLog *> &known) {
    Page page{{}, start};
    const int size = model->getHistorySizeEvents();
    const auto room = model->getLibraryObject();
    // A page of events that are already rows or never shown moves on to the next one.
    while (page.cores.isEmpty() && page.reached < size && pageSize > 0) {
        // Clipped to the history size: from 60, with pages of 20 and 70 events, the end is 70. The
        // loop also requires a positive page size, since a step of 0 would never move reached
        // forward.
        const int end = std::min(size, page.reached + pageSize);
        Cores batch;
        keep(batch, model->getHistoryRange(page.reached, end), room, known);
        page.cores = batch;
        page.reached = end;
    }
    return page;
}

// The pointers serve as identities for comparison and are not dereferenced by the users of the
// set. Rows without an event are left out.
QSet<const vorlane::EventLog *> EventLogList::rowEvents() const {
    QSet<const vorlane::EventLog *> events;
    for (int row = 0; row < m_list.size(); ++row)
        if (auto event = eventAt(row))
            events.insert(event.get());
    return events;
}

// Gives null when the row has no core or the core has no model, as with a core built from a null
// event.
std::shared_ptr<const vorlane::EventLog> EventLogList::eventAt(int row) const {
    const auto core = getAt<EventLogCore>(row);
    const auto model = core ? core->getModel() : nullptr;
    return model ? model->getEventLog() : nullptr;
}

int EventLogList::findEventIndex(const vorlane::EventLog *event) const {
    // Without this test, null would match the first row that has no event.
    if (!event)
        return -1;
    for (int row = 0; row < m_list.size(); ++row)
        if (eventAt(row).get() == event)
            return row;
    return -1;
}

// Appends the next older page, starting at the history position reached so far. It waits for a
// running reload but does not raise the updating flag itself, so two calls may fetch from the same
// start; appendPage drops the rows they have in common.
void EventLogList::displayMore() {
    checkMainThread(logFormat().arg(QStringLiteral("void EventLogList::displayMore()")));
    if (isUpdating()) {
        waitForUpdate([this] { displayMore(); });
        return;
    }
    const auto model = chatModel();
    if (!model || !m_modelConnection)
        return;
    const int start = m_fetched;
    const int pageSize = m_pageSize;
    // A snapshot, because the model side must not read m_list while the UI side may be changing
    // it.
    const auto known = rowEvents();
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model, start, pageSize, known] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void EventLogList::displayMore() fetch")));
        const Page page = fetchPage(model, start, pageSize, known);
        // reached advances even over pages that give no row, so an unchanged value means nothing
        // was read: the history had ended or the page size was not positive.
        if (page.reached == start)
            return;
        link->runOnCoreSide([this, page] {
            // The higher value wins: if another fetch has already brought m_fetched to 60, an
            // answer that reached 40 does not pull it back.
            m_fetched = std::max(m_fetched, page.reached);
            appendPage(page.cores);
        });
    });
}

// Compares events rather than cores, since two fetches build two different cores for the same
// event.
void EventLogList::appendPage(const Cores &cores) {
    // Rows that came in meanwhile (a reply search, a new event) are not added twice.
    const auto known = rowEvents();
    Cores fresh;
    for (const auto &core : cores) {
        // A core without a model has no event to compare and is kept.
        const auto model = core->getModel();
        if (!model || !known.contains(model->getEventLog().get()))
            fresh << core;
    }
    for (const auto &core : std::as_const(fresh))
        connectMessage(core);
    add<EventLogCore>(fresh);
}

// Puts each new event at row 0, so a batch given as A, B ends up as B, A: the newest has to come
// last in the batch.
void EventLogList::eventsInserted(const Cores &cores) {
    // An event that arrived while a page was read is in that page already, as a core of its own.
    auto known = rowEvents();
    for (const auto &core : cores) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Try to insert")) << core.get();
        const auto model = core ? core->getModel() : nullptr;
        const auto event = model ? model->getEventLog() : nullptr;
        // Two tests: the first finds the same core delivered again, the second a different core
        // for an event that already has a row.
        if (findItem(core.get()).second != -1 || (event && known.contains(event.get()))) {
            qInfo().noquote() << logFormat().arg(QStringLiteral("Event already in list, return"));
            continue;
        }
        qInfo().noquote() << logFormat().arg(QStringLiteral("Not found in current list, insert"));
        // known was taken before the loop, so it must grow with each insertion to catch an event
        // that appears twice in one batch.
        if (event)
            known.insert(event.get());
        connectMessage(core);
        prepend(core.objectCast<QObject>());
        // Every newer event moves the fetched history positions by one.
        ++m_fetched;
        // The row is looked up after the insertion, and is announced only for messages that are
        // not remote.
        const int row = findItem(core.get()).second;
        if (const auto message = core->getChatMessageCore(); message && !message->isRemoteMessage())
            emit eventInsertedByUser(row);
    }
}

// Walks from the last row, the oldest, toward row 0, so the first hit is the oldest unread message
// among the loaded rows. With rows 1 and 3 unread the result is 3; with none it is -1.
int EventLogList::findFirstUnreadIndex() const {
    for (int row = static_cast<int>(m_list.size()) - 1; row >= 0; --row) {
        const auto core = getAt<EventLogCore>(row);
        const auto message = core ? core->getChatMessageCore() : nullptr;
        if (message && !message->isRead())
            return row;
    }
    return -1;
}

// --- Message signals ----------------------------------------------------------------------------------

void EventLogList::connectMessage(const QSharedPointer<EventLogCore> &core) {
    // Conference events have no message and so nothing to watch.
    const auto message = core ? core->getChatMessageCore() : nullptr;
    if (!message)
        return;
    // m_chat is tested when the signal arrives, as the chat may have been cleared since the
    // connection was made.
    const auto recount = [this] {
        if (m_chat)
            emit m_chat->lUpdateUnreadCount();
    };
    connect(message.get(), &ChatMessageCore::isReadChanged, this, recount);
    connect(message.get(), &ChatMessageCore::isRetractedChanged, this, recount);
    connect(message.get(), &ChatMessageCore::deleted, this, [this, raw = core.get()] {
        if (m_chat)
            emit m_chat->lUpdateLastMessage();
        removeCore(raw);
    });
    // Weak on purpose: the core owns its message core, and a strong pointer stored in that
    // message's connection would close a cycle that keeps both alive.
    QWeakPointer<EventLogCore> weak = core;
    connect(message.get(), &ChatMessageCore::edited, this, [this, weak] {
        if (auto edited = weak.toStrongRef())
            rebuild(edited);
    });
}

void EventLogList::disconnectMessage(const QSharedPointer<EventLogCore> &core) {
    // The null signal and null slot act as wildcards, cutting every connection from this message
    // to the list while other receivers keep theirs.
    if (const auto message = core ? core->getChatMessageCore() : nullptr)
        disconnect(message.get(), nullptr, this, nullptr);
}

void EventLogList::removeCore(EventLogCore *core) {
    // Looked up before the removal, while the core still has a row. Deleting an event moves the
    // older ones down one position: with 40 fetched, the event at 40 moves to 39, and without the
    // decrement the next page would skip it. A core that is not in the list leaves the count
    // alone.
    const int row = findItem(core).second;
    if (row != -1 && m_fetched > 0)
        --m_fetched;
    remove(static_cast<QObject *>(core));
}

// Handles an edited message by building a new core from the same event and putting it in the old
// one's row, because a core does not change once built.
void EventLogList::rebuild(const QSharedPointer<EventLogCore> &core) {
    const auto model = chatModel();
    const auto eventModel = core->getModel();
    if (!model || !eventModel || !m_modelConnection)
        return;
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model, eventModel, core] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void EventLogList::rebuild()")));
        const auto event = eventModel->getEventLog();
        auto rebuilt = EventLogCore::create(event, model->getLibraryObject());
        const auto message = event ? event->getChatMessage() : nullptr;
        // Decided here because the room's last message is read from the model; only the result
        // travels back.
        const bool last = message && model->getLastChatMessage() == message;
        link->runOnCoreSide([this, core, rebuilt, last] {
            if (!rebuilt)
                return;
            qInfo().noquote() << logFormat().arg(QStringLiteral("Replacing %1 : ").arg(core->nameOfClass()))
                              << core.get() << "by" << rebuilt.get();
            // Searched only now, since rows may have been added or removed during the trip to the
            // model side.
            const int row = findItem(core.get()).second;
            if (row == -1) {
                qWarning().noquote() << logFormat().arg(
                                            QStringLiteral("Unable to replace %1 : ").arg(core->nameOfClass()))
                                     << core.get() << "not found in list";
                return;
            }
            connectMessage(rebuilt);
            // The row keeps its place, so a dataChanged for it is enough and the view needs no
            // reset.
            m_list[row] = rebuilt.objectCast<QObject>();
            emit dataChanged(index(row), index(row));
            // If the edited message is the room's last one, the chat must be given the rebuilt
            // core as well.
            if (last && m_chat)
                m_chat->setLastMessage(rebuilt->getChatMessageCore());
        });
    });
}

// --- Searches -----------------------------------------------------------------------------------------

void EventLogList::loadMessagesUpTo(const std::shared_ptr<const vorlane::EventLog> &target) {
    const auto model = chatModel();
    if (!model || !m_modelConnection) {
        // Answers with null so that a search waiting on this signal ends now; its single-shot
        // connection would otherwise react to a later, unrelated load.
        emit messagesLoadedUpTo(nullptr);
        return;
    }
    // The last row is the oldest one loaded, which bounds the gap to fill. An empty list gives
    // null.
    const auto oldest = m_list.isEmpty() ? nullptr : eventAt(static_cast<int>(m_list.size()) - 1);
    const auto known = rowEvents();
    const int neighbours = m_olderNeighbours;
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model, target, oldest, known, neighbours] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void EventLogList::loadMessagesUpTo()")));
        const auto room = model->getLibraryObject();
        Cores batch;
        // The order of the two calls matters: keep prepends, so the range between target and
        // oldest, read second, lands in front of the target's older neighbours and the batch stays
        // newest first.
        keep(batch, model->getHistoryRangeNear(unsigned(neighbours), 0, target, kHistoryFilters), room, known);
        keep(batch, model->getHistoryRangeBetween(target, oldest, kHistoryFilters), room, known);
        link->runOnCoreSide([this, batch, target] {
            // m_fetched is left as it is. Later pages pass over these positions again, and
            // fetchPage skips the events that already have rows.
            appendPage(batch);
            emit messagesLoadedUpTo(target);
        });
    });
}

// Looks in the loaded rows first, then scans the whole history on the model side, and finally
// loads the rows down to the event found. The row comes through foundMessagById, at once in the
// first case and later in the others.
void EventLogList::findChatMessageById(const QString &messageId) {
    qInfo().noquote() << logFormat().arg(QStringLiteral("Try to find message by id :")) << messageId;
    for (int row = 0; row < m_list.size(); ++row) {
        const auto core = getAt<EventLogCore>(row);
        const auto message = core ? core->getChatMessageCore() : nullptr;
        if (message && message->getMessageId() == messageId) {
            emit foundMessagById(row);
            return;
        }
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Not found in displayed messages, search in entire history"));
    const auto model = chatModel();
    if (!model || !m_modelConnection)
        return;
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model, messageId] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void EventLogList::findChatMessageById()")));
        std::shared_ptr<const vorlane::EventLog> found;
        const std::string id = messageId.toStdString();
        for (const auto &event : model->getHistory()) {
            const auto message = event ? event->getChatMessage() : nullptr;
            if (message && message->getMessageId() == id) {
                found = event;
                break;
            }
        }
        link->runOnCoreSide([this, found] {
            if (!found) {
                qInfo().noquote() << logFormat().arg(
                    QStringLiteral("Not found in entire history, event must have been deleted"));
                emit foundMessagById(-1);
                return;
            }
            qInfo().noquote() << logFormat().arg(QStringLiteral("Found in entire history, load messages up to it"));
            // Connected before the load starts, because loadMessagesUpTo can answer immediately.
            // Being single-shot, it does not react to later loads.
            connect(
                this, &EventLogList::messagesLoadedUpTo, this,
                [this](const std::shared_ptr<const vorlane::EventLog> &event) {
                    if (!event)
                        return;
                    // Searched by event, because the load has built new cores and the row is known
                    // only after they are added.
                    const int row = findEventIndex(event.get());
                    qInfo().noquote() << logFormat().arg(QStringLiteral("Index corresponding to chat message id :"))
                                      << row;
                    emit foundMessagById(row);
                },
                Qt::SingleShotConnection);
            loadMessagesUpTo(found);
        });
    });
}

// Searches message text from the event at startIndex in the requested direction. The search runs
// on the model side over the history, so a hit may lie outside the loaded rows; searchAnswer then
// turns the event into a row.
void EventLogList::findIndexCorrespondingToFilter(const QString &filter, int startIndex, bool forward,
                                                  bool isFirstResearch) {
    if (!m_chat)
        return;
    // The last hit is forgotten, otherwise a new search that finds the same message would be taken
    // for a repeat and answered with -1.
    if (isFirstResearch)
        m_lastSearchResult.reset();
    // An index outside the rows, such as -1, gives a search without a starting event.
    const auto start = startIndex >= 0 && startIndex < m_list.size() ? getAt<EventLogCore>(startIndex) : nullptr;
    const auto startMessage = start ? start->getChatMessageCore() : nullptr;
    qInfo().noquote() << logFormat().arg(QStringLiteral("searching event starting from index")) << startIndex
                      << "| event :" << (startMessage ? startMessage->getText() : QStringLiteral("null"))
                      << "| filter :" << filter << "forward =" << forward;
    const auto model = chatModel();
    if (!model || !m_modelConnection)
        return;
    const auto from = start && start->getModel() ? start->getModel()->getEventLog() : nullptr;
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model, from, filter, forward, isFirstResearch] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void EventLogList::findIndexCorrespondingToFilter()")));
        const auto direction = [](bool towardsNewer) {
            return towardsNewer ? vorlane::SearchDirection::Forward : vorlane::SearchDirection::Backward;
        };
        std::shared_ptr<const vorlane::EventLog> found = model->searchMessageByText(filter, from, direction(forward));
        // Only a first search widens. With forward set and no hit, it tries backward from the same
        // event, then forward without a starting event. A later search stops at the first miss, so
        // stepping through hits can come to an end.
        if (!found && isFirstResearch) {
            qInfo().noquote() << logFormat().arg(QStringLiteral("not found, search backward"));
            found = model->searchMessageByText(filter, from, direction(!forward));
            if (!found) {
                qInfo().noquote() << logFormat().arg(QStringLiteral("not found, search in entire history"));
                found = model->searchMessageByText(filter, nullptr, direction(forward));
            }
        }
        link->runOnCoreSide([this, found] { searchAnswer(found); });
    });
}

void EventLogList::searchAnswer(const std::shared_ptr<const vorlane::EventLog> &found) {
    if (!found) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("event not found at all in history"));
        emit messageWithFilterFound(-1);
        return;
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("event with filter found")) << found.get();
    const auto answer = [this](int row) {
        const auto core = getAt<EventLogCore>(row);
        // Landing on the previous hit again means there is no further one: if the last answer was
        // row 7 and the search returns to that core, -1 is sent instead of 7.
        const bool repeated = core && core == m_lastSearchResult;
        if (core)
            m_lastSearchResult = core;
        emit messageWithFilterFound(row == -1 || repeated ? -1 : row);
    };
    if (const int row = findEventIndex(found.get()); row != -1) {
        answer(row);
        return;
    }
    // The event has no row yet, so the answer waits for the load. The answer lambda is copied into
    // the slot because this method will normally have returned by then.
    connect(
        this, &EventLogList::messagesLoadedUpTo, this,
        [this, answer](const std::shared_ptr<const vorlane::EventLog> &event) {
            answer(event ? findEventIndex(event.get()) : -1);
        },
        Qt::SingleShotConnection);
    loadMessagesUpTo(found);
}

// --- Model --------------------------------------------------------------------------------------------

QVariant EventLogList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index))
        return QVariant();
    const auto core = getAt<EventLogCore>(index.row());
    if (!core)
        return QVariant();
    // Each read creates a new handle; EventLogGui puts itself under QML ownership, so the list
    // does not free it.
    if (role == 0)
        return QVariant::fromValue(new EventLogGui(core));
    if (role == 1) {
        // The constructor of EventLogCore sets a message core or a call core, not both, so what
        // passes these two tests is an event row.
        if (core->getChatMessageCore())
            return QStringLiteral("chatMessage");
        if (core->getCallHistoryCore())
            return QStringLiteral("callLog");
        return core->isEphemeralRelated() ? QStringLiteral("ephemeralEvent") : QStringLiteral("event");
    }
    return QVariant();
}

// The numbers have to match the roles tested in data.
QHash<int, QByteArray> EventLogList::roleNames() const {
    return {{0, QByteArrayLiteral("modelData")}, {1, QByteArrayLiteral("eventType")}};
}
