#pragma once

#include <QObject>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class VideoSourceDescriptor;
}

// Library-thread holder of a screen-sharing source: the screen or window a call shares. The library
// descriptor is made on the first choice when the call had none.
class VideoSourceDescriptorModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(VideoSourceDescriptorModel)
public:
    explicit VideoSourceDescriptorModel(std::shared_ptr<vorlane::VideoSourceDescriptor> descriptor,
                                        QObject *parent = nullptr);
    ~VideoSourceDescriptorModel() override;

    [[nodiscard]] std::shared_ptr<vorlane::VideoSourceDescriptor> getVideoSourceDescriptor() const {
        return m_descriptor;
    }

    // -1 unless a display is shared.
    [[nodiscard]] int getScreenSharingIndex() const;
    // The shared window's native handle; null unless a window is shared.
    [[nodiscard]] void *getWindowId() const;
    // Indexes and handles go to the library as given.
    void setScreenSharingDisplay(int index);
    void setWindowId(void *windowId);

signals:
    void videoDescriptorChanged();

private:
    void ensureDescriptor();

    std::shared_ptr<vorlane::VideoSourceDescriptor> m_descriptor;
    int m_screenIndex = -1;
};
