// The call objects the factory makes.
#include "vorlane/ErrorInfo.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/VideoSourceDescriptor.hpp"

namespace vorlane {

std::shared_ptr<ErrorInfo> Factory::createErrorInfo() const {
    return std::make_shared<ErrorInfo>();
}

std::shared_ptr<VideoSourceDescriptor> Factory::createVideoSourceDescriptor() const {
    return std::make_shared<VideoSourceDescriptor>();
}

} // namespace vorlane
