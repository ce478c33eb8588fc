#pragma once

#include <QObject>
#include <memory>

namespace vorlane {
class VideoSourceDescriptor;
}

// Library-thread holder of a screen-sharing source: the screen or window a call shares.
class VideoSourceDescriptorModel : public QObject {
    Q_OBJECT
public:
    explicit VideoSourceDescriptorModel(std::shared_ptr<vorlane::VideoSourceDescriptor> descriptor,
                                        QObject *parent = nullptr);
    ~VideoSourceDescriptorModel() override;

    [[nodiscard]] std::shared_ptr<vorlane::VideoSourceDescriptor> getVideoSourceDescriptor() const {
        return m_descriptor;
    }

private:
    std::shared_ptr<vorlane::VideoSourceDescriptor> m_descriptor;
};
