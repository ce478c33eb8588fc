#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vorlane {
class Account;
class Core;
} // namespace vorlane

// Calls onto the library thread of the running application's core model, waiting until they returned.
namespace LibraryThreadCalls {
// Runs `function` there; nothing runs without a core model.
void run(const std::function<void()> &function);
// Runs `function` there with the library core; nothing runs without one.
void withCore(const std::function<void(const std::shared_ptr<vorlane::Core> &)> &function);
// Makes the library core trust the certificate authority of that PEM file (a test server's); false without a core.
bool trustCertificateAuthority(const std::string &caFile);
// The core's account whose identity is `uri` ("sip:user@domain"), or null; on the library thread.
std::shared_ptr<vorlane::Account> findAccount(const std::shared_ptr<vorlane::Core> &core, const std::string &uri);
} // namespace LibraryThreadCalls
