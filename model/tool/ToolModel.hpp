#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

#include <vorlane/AudioDevice.hpp>

namespace vorlane {
class Config;
}

// Static helpers that run on the library thread.
class ToolModel {
public:
    [[nodiscard]] static QString computeUserAgent(const std::shared_ptr<vorlane::Config> &config);
    static void updateCodecs();
    static void loadDownloadedCodecs();
    // {"id", "display_name"} of an audio device; the empty id and "unknown_audio_device_name" without one.
    [[nodiscard]] static QVariantMap audioDeviceToVariant(const std::shared_ptr<vorlane::AudioDevice> &device);
    // The core's first audio device with the capability whose id equals `id`, byte for byte; null when none.
    [[nodiscard]] static std::shared_ptr<vorlane::AudioDevice>
    findAudioDevice(const QString &id, vorlane::AudioDevice::Capabilities capability);
};
