// Loads the VoIP library, and with it the SIP protocol stack, then exits. Thread keys pass through
// wrappers here: the process ends with code 70 when, at exit, the stack deletes a key that it did not
// make (another library's, whose next use then fails), and prints each key the stack deletes.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <vorlane/Factory.hpp>

namespace {

constexpr unsigned kKeys = PTHREAD_KEYS_MAX;
std::atomic<bool> stackKeys[kKeys];

bool fromStack(const void *caller) {
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libsofia-sip") != nullptr;
}

template <typename Function> Function next(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int pthread_key_create(pthread_key_t *key, void (*destructor)(void *)) {
    static const auto create = next<int (*)(pthread_key_t *, void (*)(void *))>("pthread_key_create");
    const int result = create(key, destructor);
    if (result == 0 && *key < kKeys)
        stackKeys[*key] = fromStack(__builtin_return_address(0));
    return result;
}

extern "C" int pthread_key_delete(pthread_key_t key) {
    static const auto remove = next<int (*)(pthread_key_t)>("pthread_key_delete");
    if (fromStack(__builtin_return_address(0))) {
        if (key >= kKeys || !stackKeys[key]) {
            dprintf(STDERR_FILENO, "the stack deleted thread key %u, which it did not make\n", key);
            _exit(70);
        }
        dprintf(STDOUT_FILENO, "the stack deleted its thread key %u\n", key);
    }
    return remove(key);
}

int main() {
    // What the application does first with the library.
    return vorlane::Factory::get() ? 0 : 1;
}
