#include <mutex>

#include "vorlane/Factory.hpp"
#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

namespace {
// The factory is installed on the UI thread and read on the library thread.
std::mutex &videoFactoryMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void Factory::setVideoRendererFactory(std::shared_ptr<VideoRendererFactory> factory) {
    std::lock_guard lock(videoFactoryMutex());
    m_videoRendererFactory = std::move(factory);
}

std::shared_ptr<VideoRendererFactory> Factory::getVideoRendererFactory() const {
    std::lock_guard lock(videoFactoryMutex());
    return m_videoRendererFactory;
}

} // namespace vorlane
