// Recorders of the core: they record from the core's capture card.
#include "vorlane/Core.hpp"

#include "core/CorePrivate.hpp"
#include "media/DeviceEngine.hpp"
#include "media/RecorderPrivate.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/Recorder.hpp"
#include "vorlane/RecorderParams.hpp"

namespace vorlane {

std::shared_ptr<RecorderParams> Core::createRecorderParams() {
    return std::make_shared<RecorderParams>();
}

std::shared_ptr<Recorder> Core::createRecorder(const std::shared_ptr<RecorderParams> &params) {
    // The input device's id is read once, at creation, and an empty id is passed when there is no
    // input. If RecorderPrivate::create() yields nothing the result is null, so callers must check
    // it.
    auto &devices = d->devices();
    const auto input = devices.input();
    auto recorder = RecorderPrivate::create(params, devices.vsmFactory(), input ? input->getId() : std::string());
    return recorder ? std::make_shared<Recorder>(std::move(recorder)) : nullptr;
}

} // namespace vorlane
