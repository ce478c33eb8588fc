// The call objects the factory makes.
#include "vorlane/ErrorInfo.hpp"
#include "vorlane/Factory.hpp"

namespace vorlane {

std::shared_ptr<ErrorInfo> Factory::createErrorInfo() const {
    return std::make_shared<ErrorInfo>();
}

} // namespace vorlane
