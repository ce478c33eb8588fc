#include "vorlane/Player.hpp"

#include "core/ListenerSet.hpp"
#include "media/VideoEngine.hpp"
#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

class PlayerPrivate {
public:
    void *videoWindow = nullptr;
    std::shared_ptr<VideoSink> videoSink;
    ListenerSet<PlayerListener> listeners;
};

Player::Player()
    : d(std::make_unique<PlayerPrivate>()) {}

Player::~Player() = default;

void *Player::createWindowId() {
    return VideoEngine::createRenderer();
}
void Player::setWindowId(void *windowId) {
    d->videoWindow = windowId;
    d->videoSink = VideoEngine::sinkOf(windowId);
}
void *Player::getWindowId() const {
    return d->videoWindow;
}

void Player::addListener(const std::shared_ptr<PlayerListener> &listener) {
    d->listeners.add(listener);
}
void Player::removeListener(const std::shared_ptr<PlayerListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
