#include "network/media/IceLibrary.hpp"

#include "core/ModuleLoader.hpp"

namespace vorlane {

namespace {

// Deep binding: libnice's own calls take its stun_message_length even in a process that has sofia-sip's in its
// global scope (a program linking it); the wire module's sofia-sip, loaded on its own, is not there.
// The sanitizers' runtimes refuse it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kDeepBind = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kDeepBind = false;
#else
constexpr bool kDeepBind = true;
#endif
#else
constexpr bool kDeepBind = true;
#endif

ModuleLoader &iceModule() {
    static ModuleLoader module("ice", "vorlane_ice_library", kDeepBind);
    return module;
}

} // namespace

IceLibrary *IceLibrary::get() {
    return iceModule().get<IceLibrary>();
}

bool IceLibrary::wasAsked() {
    return iceModule().wasAsked();
}

std::string IceLibrary::error() {
    return iceModule().error();
}

} // namespace vorlane
