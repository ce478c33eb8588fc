// The wire module compiled into a fuzz target: its stack without loading it.
#include "core/ModuleLoader.hpp"
#include "network/wire/SipStack.hpp"

extern "C" void *vorlane_sip_stack(vorlane::ModuleLog log);

namespace vorlane {

SipStack *SipStack::get() {
    return static_cast<SipStack *>(vorlane_sip_stack(nullptr));
}

bool SipStack::isLoaded() {
    return true;
}

std::string SipStack::error() {
    return {};
}

} // namespace vorlane
