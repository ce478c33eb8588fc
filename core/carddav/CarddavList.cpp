/*
 * Fills a row model with the CardDAV books of the library core. Each lUpdate makes a round trip:
 * the library thread picks the matching friend lists and builds a core for each, then the UI
 * thread replaces the rows as a whole. setSelf() starts the first trip.
 */
#include "core/carddav/CarddavList.hpp"

#include <QQmlEngine>

#include "core/carddav/CarddavCore.hpp"
#include "core/carddav/CarddavGui.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>

QSharedPointer<CarddavList> CarddavList::create() {
    return createLinked<CarddavList>();
}

CarddavList::CarddavList()
    : ListProxy(nullptr) {
    checkMainThread(QStringLiteral("CarddavList"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

CarddavList::~CarddavList() {
    m_modelConnection.reset();
}

void CarddavList::setSelf(const QSharedPointer<CarddavList> &me) {
    m_modelConnection = SafeConnection<CarddavList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    link->connectCoreSignal(&CarddavList::lUpdate, [this, link]() {
        link->runOnModelSide([this, link]() {
            checkLibraryThread(QStringLiteral("CarddavList::lUpdate"));
            QList<QSharedPointer<CarddavCore>> books;
            auto coreModel = CoreModel::getInstance();
            if (auto core = coreModel ? coreModel->getCore() : nullptr)
                for (const auto &friendList : core->getFriendsLists())
                    if (friendList->getType() == vorlane::FriendList::Type::CardDAV)
                        books << CarddavCore::create(friendList);
            // Rows change on the main thread, where views read them; create() has already moved
            // the new cores there.
            link->runOnCoreSide([this, books]() {
                checkMainThread(QStringLiteral("CarddavList::resetData"));
                resetData<CarddavCore>(books);
            });
        });
    });
    // Reloads whatever the type of the removed list, as the type is not looked at here.
    link->connectModelSignal(&CoreModel::friendListRemoved, [this](const std::shared_ptr<vorlane::Core> &,
                                                                   const std::shared_ptr<vorlane::FriendList> &) {
        checkLibraryThread(QStringLiteral("CarddavList::friendListRemoved"));
        emit lUpdate();
    });
    // Comes last: emitted before the connections exist, it would load nothing.
    emit lUpdate();
}

QVariant CarddavList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto core = getAt<CarddavCore>(index.row());
    // Each call allocates a new handle, which its constructor leaves to the JavaScript engine to
    // free.
    return core ? QVariant::fromValue(new CarddavGui(core)) : QVariant();
}
