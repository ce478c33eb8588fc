#pragma once

#include <memory>

#include "vorlane/Listener.hpp"

namespace vorlane {

class Player;
class PlayerPrivate;

// Callbacks of one player, delivered from inside Core::iterate().
class PlayerListener : public Listener {
public:
    virtual void onEofReached(const std::shared_ptr<Player> &) {}
};

// Plays one media file.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player();
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    // A renderer for the file's video, or null when none can be made; the video draws into the window id
    // set last, null detaches.
    void *createWindowId();
    void setWindowId(void *windowId);
    [[nodiscard]] void *getWindowId() const;

    void addListener(const std::shared_ptr<PlayerListener> &listener);
    void removeListener(const std::shared_ptr<PlayerListener> &listener);

private:
    std::unique_ptr<PlayerPrivate> d;
};

} // namespace vorlane
