/*
 * Passes each call to one ModuleLoader shared by the process, made at first use, which C++ does
 * once even when threads race.
 */
#include "network/wire/SipStack.hpp"

#include "core/ModuleLoader.hpp"

namespace vorlane {

namespace {

ModuleLoader &loader() {
    static ModuleLoader module("wire", "vorlane_sip_stack");
    return module;
}

} // namespace

SipStack *SipStack::get() {
    return loader().get<SipStack>();
}

bool SipStack::isLoaded() {
    return loader().isLoaded();
}

std::string SipStack::error() {
    return loader().error();
}

} // namespace vorlane
