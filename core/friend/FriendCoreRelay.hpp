#pragma once

#include <QObject>

class FriendCore;

// Re-emits, with the contact, the changes of every contact that lists follow. A list makes one connection
// here instead of several per row, so swapping tens of thousands of rows connects nothing.
class FriendCoreRelay : public QObject {
    Q_OBJECT
public:
    // Lives on the application's thread from its first use on.
    [[nodiscard]] static FriendCoreRelay *getInstance();
    // Connects a contact to the relay; made once per contact, again only when not connected yet.
    static void relay(FriendCore *contact, bool unique = false);

signals:
    void removed(FriendCore *contact);
    void starredChanged(FriendCore *contact);
    void allAddressesChanged(FriendCore *contact);
    // The full name or the stored flag changed: what lists order by.
    void orderChanged(FriendCore *contact);

private slots:
    void onRemoved(FriendCore *contact);
    void onStarredChanged();
    void onAllAddressesChanged();
    void onOrderChanged();

private:
    FriendCoreRelay() = default;
};
