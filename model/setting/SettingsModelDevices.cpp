// Audio and video devices, gains, the microphone test and the ringtone of the core.
#include "model/setting/SettingsModel.hpp"

#include <QFileInfo>
#include <QVariantMap>
#include <cmath>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/CaptureTestGraph.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {
// Keys of the stored gains in the sound section. Whether the entry exists matters as much as its
// value: it decides if a gain comes from the configuration or from the running test, and if a new
// gain is accepted outside a test.
constexpr const char *kPlaybackVolume = "tolvar_playback_volume";
constexpr const char *kCaptureVolume = "tolvar_capture_volume";

// Shared by the three device lists. Null devices and those without the capability are left out,
// and without a core the list is empty.
QVariantList devicesWith(const std::shared_ptr<vorlane::Core> &core, vorlane::AudioDevice::Capabilities capability) {
    QVariantList list;
    if (!core)
        return list;
    for (const auto &device : core->getExtendedAudioDevices())
        if (device && device->hasCapability(capability))
            list.append(ToolModel::audioDeviceToVariant(device));
    return list;
}

// Limits a gain to 0..1, so 1.4 becomes 1.0 and -0.2 becomes 0.0. A NaN passes through unchanged
// because both comparisons with it are false; the setters therefore reject non-finite values
// before they call this.
float clampGain(float gain) {
    return std::max(std::min(gain, 1.0f), 0.0f);
}

// Gains count as changed in their thousandths only.
bool differsInThousandths(float a, float b) {
    // Compares truncated values, not the distance between them. 0.5004 and 0.5009 both give 500
    // and count as equal, while 0.5009 and 0.5011 give 500 and 501 and count as different.
    return static_cast<int>(a * 1000) != static_cast<int>(b * 1000);
}
} // namespace

QVariantList SettingsModel::getCaptureDevices() const {
    checkThread(Q_FUNC_INFO);
    return devicesWith(currentCore(), vorlane::AudioDevice::Capabilities::Record);
}

QVariantList SettingsModel::getPlaybackDevices() const {
    checkThread(Q_FUNC_INFO);
    return devicesWith(currentCore(), vorlane::AudioDevice::Capabilities::Play);
}

// Ringing needs a device that can play, so this is the same selection as for playback. The current
// ringer is marked by a flag on the device, not by a capability.
QVariantList SettingsModel::getRingerDevices() const {
    checkThread(Q_FUNC_INFO);
    return devicesWith(currentCore(), vorlane::AudioDevice::Capabilities::Play);
}

QVariantMap SettingsModel::getCaptureDevice() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    // The input device in use comes first and the default input device is the fallback. With
    // neither, or with no core, a null device is handed to the conversion.
    auto device = core ? core->getInputAudioDevice() : nullptr;
    if (!device && core)
        device = core->getDefaultInputAudioDevice();
    return ToolModel::audioDeviceToVariant(device);
}

QVariantMap SettingsModel::getPlaybackDevice() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    auto device = core ? core->getOutputAudioDevice() : nullptr;
    if (!device && core)
        device = core->getDefaultOutputAudioDevice();
    return ToolModel::audioDeviceToVariant(device);
}

// Returns the first device flagged for ringing. setRingerDevice sets the flag by id, so that is
// the device chosen last through it.
QVariantMap SettingsModel::getRingerDevice() const {
    checkThread(Q_FUNC_INFO);
    if (auto core = currentCore())
        for (const auto &device : core->getExtendedAudioDevices())
            if (device && device->getUseForRinging())
                return ToolModel::audioDeviceToVariant(device);
    return ToolModel::audioDeviceToVariant(nullptr);
}

void SettingsModel::setCaptureDevice(const QVariantMap &device) {
    checkThread(Q_FUNC_INFO);
    const QString id = device.value(QStringLiteral("id")).toString();
    qInfo().noquote() << logFormat().arg(QStringLiteral("Trying to set capture device with id : %1").arg(id));
    // The lookup is limited to recording devices, so the id of a device that can only play is not
    // found and ends in the error branch.
    auto found = ToolModel::findAudioDevice(id, vorlane::AudioDevice::Capabilities::Record);
    auto core = currentCore();
    if (!found || !core) {
        const QString error = tr("set_capture_device_error").arg(id);
        qWarning().noquote() << logFormat().arg(error) << device;
        emit setCaptureDeviceFailed(error);
        return;
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Set capture device %1").arg(id));
    // Both values are set because getCaptureDevice reads the current input device first and the
    // default one second; this way either path leads to the new choice.
    core->setDefaultInputAudioDevice(found);
    core->setInputAudioDevice(found);
    emit captureDeviceChanged(device);
    // A graph receives its device ids when it is constructed, so a test in progress has to be
    // rebuilt to hear the new microphone. Without a test this does nothing.
    resetCaptureGraph();
}

void SettingsModel::setPlaybackDevice(const QVariantMap &device) {
    checkThread(Q_FUNC_INFO);
    const QString id = device.value(QStringLiteral("id")).toString();
    qInfo().noquote() << logFormat().arg(QStringLiteral("Trying to set playback device with id : %1").arg(id));
    // Same steps as setCaptureDevice with playback devices, except that a failure is only logged
    // and no signal reports it.
    auto found = ToolModel::findAudioDevice(id, vorlane::AudioDevice::Capabilities::Play);
    auto core = currentCore();
    if (!found || !core) {
        qWarning().noquote() << logFormat().arg(QStringLiteral(
                                    "Cannot set Playback device. The ID cannot be matched with an existant device : "))
                             << device;
        return;
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Set playback device %1").arg(id));
    core->setDefaultOutputAudioDevice(found);
    core->setOutputAudioDevice(found);
    emit playbackDeviceChanged(device);
    // The test graph also plays through a fixed device, so it is rebuilt here as well.
    resetCaptureGraph();
}

void SettingsModel::setRingerDevice(QVariantMap device) {
    checkThread(Q_FUNC_INFO);
    const std::string id = Utils::toCoreString(device.value(QStringLiteral("id")).toString());
    // Writes the flag on each device rather than only on the chosen one, which takes it away from
    // the previous ringer in the same pass.
    if (auto core = currentCore())
        for (const auto &candidate : core->getExtendedAudioDevices())
            if (candidate)
                candidate->setUseForRinging(candidate->getId() == id);
    emit ringerDeviceChanged(device);
}

float SettingsModel::getCaptureGain() const {
    checkLibraryThread(nameOfClass());
    // A stored gain wins over the one of the running test. It is clamped on reading too, because
    // the entry may hold a value that did not come through the setter: a stored 1.3 is returned as
    // 1.0.
    if (m_config && m_config->hasEntry(kSoundSection, kCaptureVolume))
        return clampGain(m_config->getFloat(kSoundSection, kCaptureVolume, 1.0f));
    if (m_captureGraph && m_captureGraph->m_running)
        return m_captureGraph->getCaptureGain();
    // Nothing stored and no test running: there is no source for a gain, and 0 is returned.
    return 0.0f;
}

float SettingsModel::getPlaybackGain() const {
    checkThread(Q_FUNC_INFO);
    // Same order as for the capture gain: the stored value, then the running test, then 0.
    if (m_config && m_config->hasEntry(kSoundSection, kPlaybackVolume))
        return clampGain(m_config->getFloat(kSoundSection, kPlaybackVolume, 1.0f));
    if (m_captureGraph && m_captureGraph->m_running)
        return m_captureGraph->getPlaybackGain();
    return 0.0f;
}

void SettingsModel::setCaptureGain(float gain) {
    checkThread(Q_FUNC_INFO);
    // The first gain can only be stored while a microphone test runs outside a call. Once the
    // entry exists, later changes are accepted at any time.
    if (!m_config || (!m_config->hasEntry(kSoundSection, kCaptureVolume) && !getCaptureGraphRunning()))
        return;
    if (!std::isfinite(gain))
        return;
    gain = clampGain(gain);
    // Has to be read before the new value is written. getCaptureGain prefers the stored entry, so
    // reading it afterwards would return the new gain and the signal below would never be emitted.
    const float old = getCaptureGain();
    m_config->setFloat(kSoundSection, kCaptureVolume, gain);
    if (m_captureGraph && m_captureGraph->m_running)
        m_captureGraph->setCaptureGain(gain);
    // Only the signal depends on the size of the change. Going from 0.5004 to 0.5009 is still
    // stored and passed to the graph, but not announced.
    if (differsInThousandths(gain, old))
        emit captureGainChanged(gain);
}

void SettingsModel::setPlaybackGain(float gain) {
    checkThread(Q_FUNC_INFO);
    // Same condition as in setCaptureGain: an existing entry or a running test is required.
    if (!m_config || (!m_config->hasEntry(kSoundSection, kPlaybackVolume) && !getCaptureGraphRunning()))
        return;
    if (!std::isfinite(gain))
        return;
    gain = clampGain(gain);
    // Read before the write for the same reason as in setCaptureGain.
    const float old = getPlaybackGain();
    m_config->setFloat(kSoundSection, kPlaybackVolume, gain);
    if (m_captureGraph && m_captureGraph->m_running)
        m_captureGraph->setPlaybackGain(gain);
    if (differsInThousandths(gain, old))
        emit playbackGainChanged(gain);
}

float SettingsModel::getMicVolume() {
    checkThread(Q_FUNC_INFO);
    // The microphone test's meter while it runs, else the level of the call's microphone.
    float level = -120.0f;
    if (m_captureGraph && m_captureGraph->m_running) {
        level = m_captureGraph->getCaptureVolume();
    } else if (auto core = currentCore()) {
        // Without a current call the level stays at -120, which the mapping below turns into 0.
        if (auto call = core->getCurrentCall())
            level = call->getRecordVolume();
    }
    // Maps the levels -20..0 linearly onto 0..1: a level of -10 gives (-10 + 20) / 20 = 0.5.
    // Levels outside that range are replaced by the nearer end, so the initial -120 gives 0 and
    // not -5.
    float volume = (level + 20.0f) / 20.0f;
    if (level < -20.0f)
        volume = 0.0f;
    else if (level > 0.0f)
        volume = 1.0f;
    // Emitted on each call, even when the value is the same as before, so a caller that polls this
    // method also drives the listeners.
    emit micVolumeChanged(volume);
    return volume;
}

bool SettingsModel::getCaptureGraphRunning() const {
    checkThread(Q_FUNC_INFO);
    // A call makes this false even if the graph still exists and runs, because the test is not
    // offered during a call.
    return m_captureGraph && m_captureGraph->m_running && !getIsInCall();
}

// The reloads come before the matching announcements, so the lists sent out are the refreshed
// ones. The reference taken by startCaptureGraph is given back by closeCallSettings.
void SettingsModel::accessCallSettings() {
    checkThread(Q_FUNC_INFO);
    startCaptureGraph();
    auto core = currentCore();
    if (core)
        core->reloadSoundDevices();
    emitDeviceSettings();
    if (core) {
        core->reloadVideoDevices();
        // Stores the video device the core reports after the reload. An empty name is not written,
        // which leaves the earlier entry in place.
        const std::string device = core->getVideoDevice();
        if (!device.empty() && m_config)
            m_config->setString("video", "device", device);
    }
    emit videoDevicesChanged(getVideoDevices());
}

void SettingsModel::closeCallSettings() {
    checkThread(Q_FUNC_INFO);
    stopCaptureGraph();
    // Reads the state after the reference was dropped. With another user still holding the test,
    // it can go on running and the signal says true.
    emit captureGraphRunningChanged(getCaptureGraphRunning());
}

void SettingsModel::updateCallSettings() {
    checkThread(Q_FUNC_INFO);
    emitDeviceSettings();
    emit videoDevicesChanged(getVideoDevices());
}

// Each list is sent before the device selected from it, so a receiver that looks up the selection
// already has the list. The gains come last.
void SettingsModel::emitDeviceSettings() {
    emit captureDevicesChanged(getCaptureDevices());
    emit playbackDevicesChanged(getPlaybackDevices());
    emit playbackDeviceChanged(getPlaybackDevice());
    emit ringerDevicesChanged(getRingerDevices());
    emit ringerDeviceChanged(getRingerDevice());
    emit captureDeviceChanged(getCaptureDevice());
    emit playbackGainChanged(getPlaybackGain());
    emit captureGainChanged(getCaptureGain());
}

void SettingsModel::startCaptureGraph() {
    checkThread(Q_FUNC_INFO);
    // During a call, or when a graph already exists, only the reference is counted. Otherwise the
    // graph is created with the current devices.
    if (getIsInCall() || m_captureGraph) {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("Adding capture graph reference [%1]").arg(m_captureGraphListenerCount));
    } else {
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Starting capture graph [%1]").arg(m_captureGraphListenerCount));
        createCaptureGraph();
    }
    // Counted in both branches, after the log line, so the logged number is the count before this
    // start.
    ++m_captureGraphListenerCount;
}

// Each call has to match an earlier startCaptureGraph. After two starts, the first stop takes the
// count from 2 to 1 and keeps the graph; the second takes it to 0 and releases it.
void SettingsModel::stopCaptureGraph() {
    checkThread(Q_FUNC_INFO);
    --m_captureGraphListenerCount;
    if (m_captureGraphListenerCount == 0) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("Stopping capture graph [%1]").arg(0));
        deleteCaptureGraph();
    } else if (m_captureGraphListenerCount > 0) {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("Removing capture graph reference [%1]").arg(m_captureGraphListenerCount));
    } else {
        qCritical().noquote() << logFormat().arg(
            QStringLiteral("Removing too much capture graph reference [%1]").arg(m_captureGraphListenerCount));
    }
}

void SettingsModel::createCaptureGraph() {
    checkThread(Q_FUNC_INFO);
    // The device ids are fixed at construction, so they are read here each time. This is how
    // resetCaptureGraph picks up a changed device.
    const QString capture = getCaptureDevice().value(QStringLiteral("id")).toString();
    const QString playback = getPlaybackDevice().value(QStringLiteral("id")).toString();
    m_captureGraph = std::make_shared<CaptureTestGraph>(Utils::toCoreString(capture), Utils::toCoreString(playback));
    m_captureGraph->start();
    // Gains are applied only when stored. Without an entry the graph keeps its own gain, which
    // getPlaybackGain and getCaptureGain then return while it runs.
    if (m_config && m_config->hasEntry(kSoundSection, kPlaybackVolume))
        m_captureGraph->setPlaybackGain(getPlaybackGain());
    if (m_config && m_config->hasEntry(kSoundSection, kCaptureVolume))
        m_captureGraph->setCaptureGain(getCaptureGain());
    emit captureGraphRunningChanged(getCaptureGraphRunning());
}

// Stops a running graph before letting go of it. It emits nothing and leaves the reference count
// alone, so closeCallSettings announces the state itself and a reset keeps the users counted.
void SettingsModel::deleteCaptureGraph() {
    checkThread(Q_FUNC_INFO);
    if (!m_captureGraph)
        return;
    if (m_captureGraph->m_running)
        m_captureGraph->stop();
    m_captureGraph.reset();
}

void SettingsModel::resetCaptureGraph() {
    checkThread(Q_FUNC_INFO);
    // Choosing another device must not start a test nobody asked for, so only an existing graph is
    // rebuilt. createCaptureGraph then announces the running state.
    if (!m_captureGraph)
        return;
    deleteCaptureGraph();
    createCaptureGraph();
}

bool SettingsModel::getEchoCancellationEnabled() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->echoCancellationEnabled();
}

void SettingsModel::setEchoCancellationEnabled(bool enabled) {
    checkThread(Q_FUNC_INFO);
    if (auto core = currentCore())
        core->enableEchoCancellation(enabled);
    // Carries the requested flag; the core is not read back here.
    emit echoCancellationEnabledChanged(enabled);
}

bool SettingsModel::getNoiseSuppressionEnabled() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->noiseSuppressionEnabled();
}

void SettingsModel::setNoiseSuppressionEnabled(bool enabled) {
    checkThread(Q_FUNC_INFO);
    if (auto core = currentCore())
        core->enableNoiseSuppression(enabled);
    emit noiseSuppressionEnabledChanged(enabled);
}

void SettingsModel::setRingtone(const QString &path) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    // An empty path, a folder, a missing file or an absent core leaves the ringtone as it is, and
    // no signal is sent.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !core)
        return;
    core->setRing(Utils::toCoreString(path));
    emit ringtoneChanged(path);
}

QStringList SettingsModel::getVideoDevices() const {
    checkThread(Q_FUNC_INFO);
    QStringList list;
    if (auto core = currentCore())
        for (const auto &device : core->getVideoDevicesList())
            list.append(Utils::fromCoreString(device));
    return list;
}

QString SettingsModel::getVideoDevice() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core ? Utils::fromCoreString(core->getVideoDevice()) : QString();
}

void SettingsModel::setVideoDevice(const QString &device) {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    if (!core)
        return;
    core->setVideoDevice(Utils::toCoreString(device));
    // The core is read back, and its answer, not the requested name, is stored and announced. An
    // empty answer is not stored, so the last known device stays in the configuration.
    const std::string current = core->getVideoDevice();
    if (!current.empty() && m_config)
        m_config->setString("video", "device", current);
    emit videoDeviceChanged(Utils::fromCoreString(current));
}

bool SettingsModel::getVideoEnabled() const {
    checkThread(Q_FUNC_INFO);
    auto core = currentCore();
    return core && core->videoEnabled();
}

void SettingsModel::setVideoEnabled(const bool enabled) {
    checkThread(Q_FUNC_INFO);
    if (auto core = currentCore()) {
        // One setting covers both directions: sending the camera picture and showing the received
        // one are switched together.
        core->enableVideoCapture(enabled);
        core->enableVideoDisplay(enabled);
    }
    emit videoEnabledChanged(enabled);
}

void SettingsModel::startEchoCancellerCalibration() {
    checkThread(Q_FUNC_INFO);
    if (auto core = currentCore())
        core->startEchoCancellerCalibration();
}
