#pragma once

#include <memory>
#include <string>

#include "vorlane/Core.hpp"
#include "vorlane/Enums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Core;

// Callbacks of the core; every one is delivered from inside Core::iterate().
class CoreListener : public Listener {
public:
    virtual void onGlobalStateChanged(const std::shared_ptr<Core> &, GlobalState, const std::string &) {}
    virtual void onConfiguringStatus(const std::shared_ptr<Core> &, ConfiguringState, const std::string &) {}

    // Log collection upload.
    virtual void onLogCollectionUploadStateChanged(const std::shared_ptr<Core> &, Core::LogCollectionUploadState,
                                                   const std::string &) {}
    virtual void onLogCollectionUploadProgressIndication(const std::shared_ptr<Core> &, size_t, size_t) {}
};

} // namespace vorlane
