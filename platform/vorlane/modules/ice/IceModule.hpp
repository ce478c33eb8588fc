#pragma once

#include "core/ModuleLoader.hpp"
#include "network/media/IceLibrary.hpp"

namespace vorlane {

// The ICE module's library: the ICE transport over libnice.
class IceModule final : public IceLibrary {
public:
    explicit IceModule(ModuleLog log);

    // Logs through the library that loaded the module.
    static void log(LogLevel level, const std::string &message);

    std::shared_ptr<IceTransport> iceTransport(const IceTransport::Settings &settings) override;
};

} // namespace vorlane
