/*
 * Keeps the rows of conversations in step with the library across two threads. A reload starts
 * with lUpdate: startLoad, on the list's own thread, hands the filter to load, which builds the
 * ChatCore objects on the library thread and returns them to applyLoad for one model reset.
 * Between reloads, message and room events go through admit on the library thread and reach
 * addChatInList on the UI thread. The rows belong to the UI thread, while the filter and the
 * identifier index are shared under m_indexMutex, so code that changes the rows must call
 * rebuildIndex afterwards.
 */
#include "core/chat/ChatList.hpp"

#include <QDebug>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlEngine>
#include <QThread>
#include <QTimer>
#include <utility>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountList.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "framework/list/SlicedRelease.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>

namespace {

// How long after a reload the former conversations start to go: the new rows are shown first.
constexpr int kChatReleaseDelayMs = 250;

// The states a load keeps: None, Created, Terminated, TerminationFailed and Deleted.
bool isLoadedRoomState(vorlane::ChatRoom::State state) {
    // The two range tests take in whole runs of values, so a state numbered at or past Terminated
    // is kept as well.
    const int value = int(state);
    return value == int(vorlane::ChatRoom::State::Created) || value <= 0 ||
           value >= int(vorlane::ChatRoom::State::Terminated);
}

// Null when the model, the core or the default account is missing: load then delivers an empty
// list and admit ignores the room.
std::shared_ptr<vorlane::Account> defaultLibraryAccount() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    return core ? core->getDefaultAccount() : nullptr;
}

} // namespace

QSharedPointer<ChatList> ChatList::create() {
    return createLinked<ChatList>();
}

ChatList::ChatList()
    : ListProxy(nullptr)
    , m_release(new SlicedRelease(this, SlicedRelease::kDefaultSlice, kChatReleaseDelayMs)) {
    checkMainThread(QStringLiteral("ChatList"));
    // The list is held by shared pointers, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ChatList::~ChatList() {
    checkMainThread(QStringLiteral("~ChatList"));
    // Null when setSelf found no CoreModel.
    if (m_modelConnection)
        m_modelConnection->tearDown();
    m_modelConnection.reset();
    QMutexLocker locker(&m_indexMutex);
    m_index.clear();
}

void ChatList::setSelf(const QSharedPointer<ChatList> &me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // The connection needs the list's own shared pointer, which does not exist yet inside the
    // constructor; hence this second step.
    m_modelConnection = SafeConnection<ChatList, CoreModel>::create(me, coreModel);
    auto link = m_modelConnection;
    link->connectCoreSignal(&ChatList::lUpdate, [this]() {
        // A request from another thread is carried to the list's own.
        if (QThread::currentThread() != thread()) {
            QMetaObject::invokeMethod(
                this, [this]() { startLoad(); }, Qt::QueuedConnection);
            return;
        }
        startLoad();
    });
    // The signal arrives on the model side. startLoad has to run on the core side because
    // m_reloadPending has no lock.
    link->connectModelSignal(&CoreModel::defaultAccountChanged,
                             [this, link]() { link->runOnCoreSide([this]() { startLoad(); }); });
    link->connectModelSignal(&CoreModel::messageReceived,
                             [this](const std::shared_ptr<vorlane::Core> &,
                                    const std::shared_ptr<vorlane::ChatRoom> &room) { admit(room, false); });
    link->connectModelSignal(&CoreModel::messagesReceived,
                             [this](const std::shared_ptr<vorlane::Core> &,
                                    const std::shared_ptr<vorlane::ChatRoom> &room) { admit(room, false); });
    link->connectModelSignal(&CoreModel::messageSent,
                             [this](const std::shared_ptr<vorlane::Core> &,
                                    const std::shared_ptr<vorlane::ChatRoom> &room) { admit(room, true); });
    link->connectModelSignal(&CoreModel::newMessageReaction,
                             [this](const std::shared_ptr<vorlane::Core> &,
                                    const std::shared_ptr<vorlane::ChatRoom> &room) { admit(room, false); });
    link->connectModelSignal(&CoreModel::chatRoomStateChanged,
                             [this, coreModel = coreModel.get()](const std::shared_ptr<vorlane::Core> &,
                                                                 const std::shared_ptr<vorlane::ChatRoom> &room,
                                                                 vorlane::ChatRoomState state) {
                                 // Other state changes add no row; deletion reaches the list
                                 // through ChatCore::deleted.
                                 if (state != vorlane::ChatRoomState::Created)
                                     return;
                                 // Only the room the model recorded as last created is announced;
                                 // a room that turns up by itself is added quietly.
                                 admit(room, room && room == coreModel->getLastCreatedChatRoom());
                             });
    connect(this, &ChatList::filterChanged, this, [this](const QString &filter) {
        {
            // The library thread reads the filter in admit, hence the lock. It is released before
            // lUpdate, since startLoad may run directly from that signal and getFilter takes the
            // same non-recursive mutex.
            QMutexLocker locker(&m_indexMutex);
            m_filter = filter;
        }
        emit lUpdate();
    });
    // The first load, requested only once the connections that answer it are in place.
    emit lUpdate();
}

QString ChatList::getFilter() const {
    QMutexLocker locker(&m_indexMutex);
    return m_filter;
}

void ChatList::startLoad() {
    if (isUpdating()) {
        // Every request made during a load becomes one further load.
        m_reloadPending = true;
        return;
    }
    // Tested before setUpdating, otherwise the list would stay marked as updating with no load to
    // end it.
    if (!m_modelConnection)
        return;
    setUpdating(true);
    // The filter is copied for this load; a later change sets m_reloadPending and is picked up by
    // the next one.
    const QString filter = getFilter();
    m_modelConnection->runOnModelSide([this, filter]() { load(filter); });
}

void ChatList::load(const QString &filter) {
    checkLibraryThread(logFormat().arg(QStringLiteral("void ChatList::load(const QString &)")));
    QList<QSharedPointer<ChatCore>> chats;
    if (const auto account = defaultLibraryAccount()) {
        for (const auto &room : account->filterChatRooms(Utils::toCoreString(filter)))
            if (room && isLoadedRoomState(room->getState()))
                chats << ChatCore::create(room);
    }
    m_modelConnection->runOnCoreSide([this, chats]() { applyLoad(chats); });
}

void ChatList::applyLoad(const QList<QSharedPointer<ChatCore>> &chats) {
    checkMainThread(
        logFormat().arg(QStringLiteral("void ChatList::applyLoad(const QList<QSharedPointer<ChatCore> > &)")));
    if (m_reloadPending) {
        // Asked again meanwhile (a new search text): these rows are out of date, and a reset with them would be
        // taken for the answer to the newer request. Only the newest load is shown.
        m_reloadPending = false;
        // The unwanted conversations were never connected or listed, so they only need releasing.
        m_release->add(chats);
        // The flag must be cleared first: startLoad would otherwise see a load in progress, set
        // m_reloadPending again and start nothing.
        setUpdating(false);
        startLoad();
        return;
    }
    // The former conversations outlive the reset inside m_release, and their signals would still
    // call removeChat or refreshLater.
    for (const auto &chat : getSharedList<ChatCore>())
        if (chat)
            disconnectItem(chat.get());
    beginResetModel();
    // The former conversations go a slice at a time once the views have shown their new rows.
    m_release->add(std::exchange(m_list, {}));
    for (const auto &chat : chats) {
        connectItem(chat);
        m_list << chat.objectCast<QObject>();
    }
    // Rebuilt before the reset ends, so that code reacting to the reset already finds the new
    // conversations by identifier.
    rebuildIndex();
    endResetModel();
    if (isUpdating())
        setUpdating(false);
}

void ChatList::resetData() {
    // The rows are needed to disconnect them, so this precedes the base call that empties the
    // list.
    for (const auto &chat : getSharedList<ChatCore>())
        if (chat)
            disconnectItem(chat.get());
    ListProxy::resetData();
    rebuildIndex();
}

// Filters a room on the library thread, cheapest checks first, and queues a ChatCore for the UI
// thread only if it passes all of them. The announce flag is carried along unchanged to
// addChatInList.
void ChatList::admit(const std::shared_ptr<vorlane::ChatRoom> &room, bool announce) {
    checkLibraryThread(
        logFormat().arg(QStringLiteral("void ChatList::admit(const std::shared_ptr<vorlane::ChatRoom> &, bool)")));
    const auto account = defaultLibraryAccount();
    if (!account || !room)
        return;
    if (room->getAccount() != account) {
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Chat room to add does not refer to current account, return"));
        return;
    }
    if (room->getConferenceInfo()) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Chatroom to add is a conference, return"));
        return;
    }
    const std::string identifier = room->getIdentifier();
    bool matches = false;
    // The library is asked again with the current filter instead of matching the text here, so
    // admission follows the same search as load.
    for (const auto &candidate : account->filterChatRooms(Utils::toCoreString(getFilter())))
        if (candidate && candidate->getIdentifier() == identifier) {
            matches = true;
            break;
        }
    if (!matches) {
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Chat room to add does not match the current filter, return"));
        return;
    }
    // An early way out that avoids building a ChatCore. It is not final: two quick messages in an
    // unlisted room can both pass here before the first row exists, and addChatInList then refuses
    // the second.
    if (findChatByIdentifier(Utils::fromCoreString(identifier)))
        return;
    auto chat = ChatCore::create(room);
    m_modelConnection->runOnCoreSide([this, chat, announce]() { addChatInList(chat, announce); });
}

bool ChatList::addChatInList(const QSharedPointer<ChatCore> &chat, bool announce) {
    checkMainThread(logFormat().arg(QStringLiteral("bool ChatList::addChatInList(QSharedPointer<ChatCore>, bool)")));
    if (!chat)
        return false;
    if (chat->getIdentifier().isEmpty()) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("ChatRoom with invalid identifier cannot be added to the list, return"));
        return false;
    }
    if (findChatByIdentifier(chat->getIdentifier()))
        return false;
    // Deleted while its admission or a selection was on its way (a group whose creation the user cancelled): it
    // would be listed, announced and opened again.
    if (chat->getState() == VorlaneEnums::ChatRoomState::Deleted) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Deleted ChatRoom is not added to the list"))
                          << chat->getTitle();
        return false;
    }
    connectItem(chat);
    qInfo().noquote() << logFormat().arg(QStringLiteral("Add ChatRoom")) << chat->getTitle();
    // The new row goes to the end: with three rows it is inserted as row 3.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_list << chat.objectCast<QObject>();
    rebuildIndex();
    endInsertRows();
    if (announce) {
        // Forgets the created room, so that a later Created report for it is not announced a
        // second time. The model is reached on its own thread.
        if (m_modelConnection)
            m_modelConnection->runOnModelSide([]() {
                if (auto coreModel = CoreModel::getInstance())
                    coreModel->setLastCreatedChatRoom(nullptr);
            });
        // Emitted after the insertion has ended, so receivers can already find the row.
        emit chatAdded(chat);
    }
    return true;
}

// Gives a null pointer for an unknown identifier. The returned copy keeps the conversation alive
// once the lock is released.
QSharedPointer<ChatCore> ChatList::findChatByIdentifier(const QString &identifier) const {
    QMutexLocker locker(&m_indexMutex);
    return m_index.value(identifier);
}

int ChatList::findChatIndex(ChatGui *chat) const {
    if (!chat || !chat->getCore())
        return -1;
    // Compared by identifier, not by pointer: after a reload a handle may still hold the former
    // ChatCore of a conversation that now has a new one.
    const QString identifier = chat->getCore()->getIdentifier();
    const auto chats = getSharedList<ChatCore>();
    for (int row = 0; row < chats.size(); ++row)
        if (chats[row] && chats[row]->getIdentifier() == identifier)
            return row;
    return -1;
}

void ChatList::connectItem(const QSharedPointer<ChatCore> &chat) {
    if (!chat)
        return;
    // The lambdas hold a plain pointer; a shared one would make the conversation's own connections
    // keep it alive.
    ChatCore *core = chat.get();
    connect(
        core, &ChatCore::deleted, this, [this, core]() { removeChat(core); },
        Qt::ConnectionType(Qt::AutoConnection | Qt::SingleShotConnection));
    connect(core, &ChatCore::lastUpdatedTimeChanged, this, [this, core]() { refreshLater(core); });
    connect(core, &ChatCore::lastMessageChanged, this, [this, core]() { refreshLater(core); });
    connect(core, &ChatCore::unreadMessagesCountChanged, this, [this, core]() {
        refreshLater(core);
        const auto accounts = AccountList::getApplicationList();
        const auto account = accounts ? accounts->getDefaultAccountCore() : nullptr;
        if (account && account->getRegistrationState() == VorlaneEnums::RegistrationState::Ok)
            emit account->lRefreshNotifications();
    });
}

void ChatList::disconnectItem(ChatCore *chat) {
    // Null signal and slot drop every connection from this conversation to the list, lambdas
    // included, because connectItem gives the list as their context.
    disconnect(chat, nullptr, this, nullptr);
}

void ChatList::removeChat(ChatCore *chat) {
    disconnectItem(chat);
    const auto [item, row] = findItem(chat);
    if (!item) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Item not found. Unable to remove")) << rowCount()
                             << row;
        return;
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Removing")) << chat->nameOfClass() << chat;
    beginRemoveRows(QModelIndex(), row, row);
    m_list.removeAt(row);
    rebuildIndex();
    endRemoveRows();
}

// Waits for the next turn of the event loop. The guard covers a conversation destroyed meanwhile,
// and refreshRow ignores one that is alive but no longer listed.
void ChatList::refreshLater(ChatCore *chat) {
    QTimer::singleShot(0, this, [this, guard = QPointer<ChatCore>(chat)]() {
        if (guard)
            refreshRow(guard.data());
    });
}

void ChatList::refreshRow(ChatCore *chat) {
    const int row = findItem(chat).second;
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

// When two rows share an identifier the first wins, which agrees with findChatIndex. The new index
// is built without the lock and swapped in under it; the old one is destroyed after the lock is
// released, so conversations are never freed while it is held.
void ChatList::rebuildIndex() {
    QHash<QString, QSharedPointer<ChatCore>> index;
    for (const auto &chat : getSharedList<ChatCore>())
        if (chat && !chat->getIdentifier().isEmpty() && !index.contains(chat->getIdentifier()))
            index.insert(chat->getIdentifier(), chat);
    QMutexLocker locker(&m_indexMutex);
    m_index.swap(index);
}

namespace {

// Built on the first call, so it is ready even for code that runs during static initialisation.
ApplicationListHolder<ChatList> &chatListHolder() {
    static ApplicationListHolder<ChatList> holder;
    return holder;
}

} // namespace

void ChatList::setApplicationListHolder(Getter getter) {
    chatListHolder().install(std::move(getter));
}

QSharedPointer<ChatList> ChatList::getApplicationList() {
    return chatListHolder().get();
}

void ChatList::setApplicationList(const QSharedPointer<ChatList> &list) {
    chatListHolder().set(list);
}

QVariant ChatList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto chat = getAt<ChatCore>(index.row());
    // Each call allocates a handle; ChatGui gives itself to the JavaScript engine, which collects
    // it.
    return chat ? QVariant::fromValue(new ChatGui(chat)) : QVariant();
}
