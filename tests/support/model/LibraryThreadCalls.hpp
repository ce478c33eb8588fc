#pragma once

#include <functional>
#include <memory>

namespace vorlane {
class Core;
} // namespace vorlane

// Calls onto the library thread of the running application's core model, waiting until they returned.
namespace LibraryThreadCalls {
// Runs `function` there; nothing runs without a core model.
void run(const std::function<void()> &function);
// Runs `function` there with the library core; nothing runs without one.
void withCore(const std::function<void(const std::shared_ptr<vorlane::Core> &)> &function);
} // namespace LibraryThreadCalls
