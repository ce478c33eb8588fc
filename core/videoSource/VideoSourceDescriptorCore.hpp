#pragma once

#include <QObject>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class VideoSourceDescriptor;
} // namespace vorlane
class VideoSourceDescriptorModel;

// UI-thread object of a screen-sharing source: a screen by index or a window.
class VideoSourceDescriptorCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(VideoSourceDescriptorCore)
    Q_PROPERTY(VorlaneEnums::VideoSourceScreenSharingType screenSharingType READ getScreenSharingType CONSTANT)
    Q_PROPERTY(int screenSharingDisplay READ getScreenSharingDisplay CONSTANT)

public:
    // Library thread; a null descriptor gives an object over an empty one. The object is moved to the UI thread.
    [[nodiscard]] static QSharedPointer<VideoSourceDescriptorCore>
    create(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor);
    explicit VideoSourceDescriptorCore(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor);
    ~VideoSourceDescriptorCore() override;

    [[nodiscard]] std::shared_ptr<VideoSourceDescriptorModel> getModel() const { return m_model; }
    [[nodiscard]] VorlaneEnums::VideoSourceScreenSharingType getScreenSharingType() const { return m_type; }
    [[nodiscard]] int getScreenSharingDisplay() const { return m_display; }

private:
    std::shared_ptr<VideoSourceDescriptorModel> m_model;
    VorlaneEnums::VideoSourceScreenSharingType m_type{};
    int m_display = -1;
};
