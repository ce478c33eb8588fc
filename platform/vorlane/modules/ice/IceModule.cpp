#include "IceModule.hpp"

#include "NiceIceTransport.hpp"

#include <atomic>

namespace vorlane {

namespace {

std::atomic<ModuleLog> moduleLog{nullptr};

} // namespace

IceModule::IceModule(ModuleLog log) {
    moduleLog = log;
}

void IceModule::log(LogLevel level, const std::string &message) {
    if (const ModuleLog log = moduleLog.load())
        log(level, message);
}

std::shared_ptr<IceTransport> IceModule::iceTransport(const IceTransport::Settings &settings) {
    return std::make_shared<NiceIceTransport>(settings);
}

} // namespace vorlane

// The module's entry (ModuleLoader): its library, made once.
extern "C" __attribute__((visibility("default"))) void *vorlane_ice_library(vorlane::ModuleLog log) {
    static vorlane::IceModule library(log);
    return static_cast<vorlane::IceLibrary *>(&library);
}
