/*
 * Gives QML a plain pointer to a screen-sharing source, while C++ code can take the shared pointer
 * and hold the source beyond the handle's life.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class VideoSourceDescriptorCore;
// The core is only forward-declared, so moc's output needs its full header.
Q_MOC_INCLUDE("core/videoSource/VideoSourceDescriptorCore.hpp")

// QML handle of a screen-sharing source; keeps its VideoSourceDescriptorCore alive.
class VideoSourceDescriptorGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(VideoSourceDescriptorGui)
    Q_PROPERTY(VideoSourceDescriptorCore *core READ getCore CONSTANT)

public:
    explicit VideoSourceDescriptorGui(QSharedPointer<VideoSourceDescriptorCore> core);
    ~VideoSourceDescriptorGui() override;

    [[nodiscard]] VideoSourceDescriptorCore *getCore() const;
    [[nodiscard]] QSharedPointer<VideoSourceDescriptorCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<VideoSourceDescriptorCore> m_core;
};
