/*
 * Keeps one notifier pointer for the whole process, without owning it, and runs callbacks on it
 * under the lock that guards its replacement.
 */
#include "model/core/IncomingNotifier.hpp"

#include <mutex>

namespace {
// Recursive, so that a callback can call install or withInstalled on its own thread without
// deadlock.
std::recursive_mutex g_mutex;
IncomingNotifier *g_notifier = nullptr;
} // namespace

IncomingNotifier::~IncomingNotifier() = default;

void IncomingNotifier::install(IncomingNotifier *notifier) {
    std::lock_guard lock(g_mutex);
    g_notifier = notifier;
}

bool IncomingNotifier::withInstalled(const std::function<void(IncomingNotifier &)> &function) {
    std::lock_guard lock(g_mutex);
    if (!g_notifier)
        return false;
    function(*g_notifier);
    return true;
}
