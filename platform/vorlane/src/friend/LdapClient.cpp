/*
 * Hands out the directory module's client and its load error from one process-wide loader, created
 * at first use.
 */
#include "friend/LdapClient.hpp"

#include "core/ModuleLoader.hpp"

namespace vorlane {

namespace {

ModuleLoader &loader() {
    static ModuleLoader module("directory", "vorlane_directory_client");
    return module;
}

} // namespace

LdapClient *LdapClient::get() {
    return loader().get<LdapClient>();
}

std::string LdapClient::error() {
    return loader().error();
}

} // namespace vorlane
