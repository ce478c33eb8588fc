/*
 * Holds one process-wide pointer to the interface. The release store in set pairs with the acquire
 * load in get, so a reader also sees what was written to the context before it was registered.
 */
#include "framework/qml/UiContext.hpp"

#include <atomic>

namespace {
std::atomic<UiContext *> g_context{nullptr};
} // namespace

UiContext::~UiContext() {
    release(this);
}

UiContext *UiContext::get() {
    return g_context.load(std::memory_order_acquire);
}

void UiContext::set(UiContext *context) {
    g_context.store(context, std::memory_order_release);
}

void UiContext::release(UiContext *context) {
    // Swaps in null only if the pointer still equals context, so destroying an old context cannot
    // unregister its successor.
    g_context.compare_exchange_strong(context, nullptr, std::memory_order_acq_rel);
}
