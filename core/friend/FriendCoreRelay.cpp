#include "core/friend/FriendCoreRelay.hpp"

#include <QCoreApplication>
#include <QThread>

#include "core/friend/FriendCore.hpp"

FriendCoreRelay *FriendCoreRelay::getInstance() {
    // Never deleted: contacts may still be released while the program ends.
    static FriendCoreRelay *const instance = [] {
        auto *relay = new FriendCoreRelay();
        if (QCoreApplication *app = QCoreApplication::instance())
            relay->moveToThread(app->thread());
        return relay;
    }();
    return instance;
}

void FriendCoreRelay::relay(FriendCore *contact, bool unique) {
    if (!contact)
        return;
    FriendCoreRelay *relay = getInstance();
    // Direct: the contact is the sender while the slot runs.
    const auto type = unique ? Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection) : Qt::DirectConnection;
    connect(contact, &FriendCore::removed, relay, &FriendCoreRelay::onRemoved, type);
    connect(contact, &FriendCore::starredChanged, relay, &FriendCoreRelay::onStarredChanged, type);
    connect(contact, &FriendCore::allAddressesChanged, relay, &FriendCoreRelay::onAllAddressesChanged, type);
    connect(contact, &FriendCore::fullNameChanged, relay, &FriendCoreRelay::onOrderChanged, type);
    connect(contact, &FriendCore::isStoredChanged, relay, &FriendCoreRelay::onOrderChanged, type);
}

// Only contacts connect these slots (relay()). A contact still being built on the library thread is in no list
// yet: its changes there are not relayed.
void FriendCoreRelay::onRemoved(FriendCore *contact) {
    if (QThread::currentThread() == thread())
        emit removed(contact);
}

void FriendCoreRelay::onStarredChanged() {
    if (QThread::currentThread() == thread())
        emit starredChanged(static_cast<FriendCore *>(sender()));
}

void FriendCoreRelay::onAllAddressesChanged() {
    if (QThread::currentThread() == thread())
        emit allAddressesChanged(static_cast<FriendCore *>(sender()));
}

void FriendCoreRelay::onOrderChanged() {
    if (QThread::currentThread() == thread())
        emit orderChanged(static_cast<FriendCore *>(sender()));
}
