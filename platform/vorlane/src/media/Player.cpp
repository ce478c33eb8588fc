/*
 * Plays one media file at a time through a media library player and draws a generated picture for
 * files with a video track. open() closes the previous file first, and the playback calls answer
 * -1 or a neutral value while none is open. The caller drives the picture by calling
 * presentVideoFrame() repeatedly, which compares the playback position with the last one drawn.
 * The end of a file arrives through a callback that pauses playback and then tells the listeners.
 */
#include "vorlane/Player.hpp"

#include <algorithm>

#include "core/ListenerSet.hpp"
#include "media/VideoEngine.hpp"
#include "media/VideoPattern.hpp"
#include "vorlane/VideoRenderer.hpp"
#include <vesmira/vsm.h>

namespace vorlane {

class PlayerPrivate {
public:
    explicit PlayerPrivate(Player &player, VsmMediaPlayer *media)
        : q(player)
        , media(media) {}
    ~PlayerPrivate() { vsm_media_player_free(media); }

    // Delivered inside the core's iterate(), where the media library's notifications are dispatched.
    static void onEof(void *userData, VsmMediaPlayer *) {
        auto &d = *static_cast<PlayerPrivate *>(userData);
        // Playback rests at the end, the file open.
        vsm_media_player_pause(d.media);
        // The strong reference keeps the player alive while listeners run, even if one drops the
        // last other reference; during destruction it is null and nobody is told.
        const auto self = d.q.weak_from_this().lock();
        if (self)
            d.listeners.notify([&](PlayerListener &l) { l.onEofReached(self); });
    }

    Player &q;
    // Owned: taken over from Player's constructor and freed with this object.
    VsmMediaPlayer *const media;
    bool open = false;
    // The open file's name without folder and extension, drawn on its video.
    std::string title;
    void *videoWindow = nullptr;
    // Position of the frame last drawn into the sink; -1 draws the next one whatever the position.
    int presentedAt = -1;
    // Null when there is no window to draw in, and dropped once the window's sink has closed.
    std::shared_ptr<VideoSink> videoSink;
    ListenerSet<PlayerListener> listeners;
};

Player::Player(VsmMediaPlayer *mediaPlayer)
    : d(std::make_unique<PlayerPrivate>(*this, mediaPlayer)) {
    // The callback holds a raw pointer to the private part, which stays at the same address for
    // the player's lifetime.
    vsm_media_player_set_eof_callback(mediaPlayer, &PlayerPrivate::onEof, d.get());
}

Player::~Player() {
    close();
}

Player::State Player::getState() const {
    if (!d->open)
        return State::Closed;
    return vsm_media_player_is_playing(d->media) ? State::Playing : State::Paused;
}

int Player::open(const std::string &path) {
    // Closing comes first, so a failed open leaves the player closed, not on the old file.
    close();
    if (!vsm_media_player_open(d->media, path.c_str()))
        return -1;
    d->open = true;
    const auto slash = path.find_last_of("/\\");
    d->title = slash == std::string::npos ? path : path.substr(slash + 1);
    // "/tmp/call.1.mkv" becomes "call.1"; a leading dot is no extension, so ".mkv" stays whole.
    if (const auto dot = d->title.find_last_of('.'); dot != std::string::npos && dot > 0)
        d->title.resize(dot);
    // Otherwise a new file at position 0 would not be drawn after an old one last drawn at 0.
    d->presentedAt = -1;
    return 0;
}

int Player::start() {
    return d->open ? vsm_media_player_start(d->media) : -1;
}

int Player::pause() {
    return d->open ? vsm_media_player_pause(d->media) : -1;
}

int Player::seek(int timeMs) {
    return d->open ? vsm_media_player_seek(d->media, timeMs) : -1;
}

// The window and its sink are kept, so the next file opened is drawn in the same place.
void Player::close() {
    if (!d->open)
        return;
    vsm_media_player_close(d->media);
    d->open = false;
}

int Player::getDuration() const {
    // A negative duration from the media library is reported as 0.
    return d->open ? std::max(vsm_media_player_get_duration(d->media), 0) : 0;
}

int Player::getCurrentPosition() const {
    return d->open ? vsm_media_player_get_current_position(d->media) : 0;
}

bool Player::getIsVideoAvailable() const {
    return d->open && vsm_media_player_has_video_track(d->media);
}

void *Player::createWindowId() {
    return VideoEngine::createRenderer();
}
void Player::setWindowId(void *windowId) {
    d->videoWindow = windowId;
    d->videoSink = VideoEngine::sinkOf(windowId);
    d->presentedAt = -1;
}
void *Player::getWindowId() const {
    return d->videoWindow;
}

bool Player::presentVideoFrame() {
    if (d->videoSink && !d->videoSink->isOpen())
        d->videoSink.reset();
    if (!d->videoSink || !getIsVideoAvailable())
        return false;
    // The recordings keep no frames: the picture is the engine's pattern at the file's position.
    const int position = getCurrentPosition();
    // A paused player is drawn once and then left alone until it seeks, resumes or gets another
    // window.
    if (position == d->presentedAt)
        return false;
    d->presentedAt = position;
    d->videoSink->present(VideoPattern::remote(d->title, position));
    return true;
}

void Player::addListener(const std::shared_ptr<PlayerListener> &listener) {
    d->listeners.add(listener);
}
void Player::removeListener(const std::shared_ptr<PlayerListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
