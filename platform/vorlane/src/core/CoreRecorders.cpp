// Recorders of the core: they measure their time on the core's clock.
#include "vorlane/Core.hpp"

#include "core/CorePrivate.hpp"
#include "vorlane/Recorder.hpp"
#include "vorlane/RecorderParams.hpp"

namespace vorlane {

std::shared_ptr<RecorderParams> Core::createRecorderParams() {
    return std::make_shared<RecorderParams>();
}

std::shared_ptr<Recorder> Core::createRecorder(const std::shared_ptr<RecorderParams> &params) {
    return std::make_shared<Recorder>(params, d->clock);
}

} // namespace vorlane
