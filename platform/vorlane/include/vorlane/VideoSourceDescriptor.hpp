#pragma once

#include <memory>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

// What a call shares as its video: a screen by index or a window by native handle. Indexes and handles
// are kept as given, valid or not.
class VideoSourceDescriptor {
public:
    [[nodiscard]] std::shared_ptr<VideoSourceDescriptor> clone() const {
        return std::make_shared<VideoSourceDescriptor>(*this);
    }
    [[nodiscard]] VideoSourceScreenSharingType getScreenSharingType() const { return m_type; }
    void setScreenSharingDisplay(int index) {
        m_type = VideoSourceScreenSharingType::Display;
        m_display = index;
        m_window = nullptr;
    }
    // -1 unless the type is Display.
    [[nodiscard]] int getScreenSharingDisplay() const {
        return m_type == VideoSourceScreenSharingType::Display ? m_display : -1;
    }
    void setScreenSharingWindow(void *nativeWindow) {
        m_type = VideoSourceScreenSharingType::Window;
        m_window = nativeWindow;
        m_display = -1;
    }
    // Null unless the type is Window.
    [[nodiscard]] void *getScreenSharingWindow() const {
        return m_type == VideoSourceScreenSharingType::Window ? m_window : nullptr;
    }

private:
    VideoSourceScreenSharingType m_type = VideoSourceScreenSharingType::Display;
    int m_display = -1;
    void *m_window = nullptr;
};

} // namespace vorlane
