#pragma once

#include <memory>
#include <string>

#include "vorlane/Listener.hpp"
#include "vorlane/MediaEnums.hpp"

struct VsmMediaPlayer;

namespace vorlane {

class Player;
class PlayerPrivate;

// Callbacks of one player, delivered from inside Core::iterate().
class PlayerListener : public Listener {
public:
    virtual void onEofReached(const std::shared_ptr<Player> &) {}
};

// Plays one media file (WAV, or the recordings of this library) on a sound card; made by
// Core::createLocalPlayer. A player made without a media player of a card opens nothing.
class Player : public std::enable_shared_from_this<Player> {
public:
    using State = PlayerState;

    // Takes the media player (which it frees); null gives a player that opens nothing.
    explicit Player(VsmMediaPlayer *mediaPlayer = nullptr);
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    // Closed before open() and after close(); Paused when open and not playing, also at the end of the file.
    [[nodiscard]] State getState() const;
    // 0 when the file was opened (at position 0, not playing), -1 otherwise; a file open before is closed.
    int open(const std::string &path);
    // Plays from the current position; 0, or -1 without an open file.
    int start();
    // Keeps the position; 0, or -1 without an open file.
    int pause();
    // Milliseconds from the start, clamped to the file; -1 without an open file.
    int seek(int timeMs);
    void close();
    // Milliseconds; 0 without an open file.
    [[nodiscard]] int getDuration() const;
    [[nodiscard]] int getCurrentPosition() const;
    [[nodiscard]] bool getIsVideoAvailable() const;

    // A renderer for the file's video, or null when none can be made; the video draws into the window id
    // set last, null detaches.
    void *createWindowId();
    void setWindowId(void *windowId);
    [[nodiscard]] void *getWindowId() const;

    void addListener(const std::shared_ptr<PlayerListener> &listener);
    void removeListener(const std::shared_ptr<PlayerListener> &listener);

private:
    friend class VideoEngine;
    // Draws the open file's video at its position into the window, once per position; true when it drew.
    bool presentVideoFrame();
    std::unique_ptr<PlayerPrivate> d;
};

} // namespace vorlane
