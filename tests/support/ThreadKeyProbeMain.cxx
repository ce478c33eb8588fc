// Loads the VoIP library, and with "read" the SIP protocol stack as the first message read does, then exits.
// Thread keys pass through
// wrappers here: the process ends with code 70 when, at exit, the stack deletes a key that it did not
// make (another library's, whose next use then fails), and prints each key the stack deletes.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <vorlane/Factory.hpp>

#include "network/wire/SipWire.hpp"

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

int main(int argc, char **argv) {
    // What the application does first with the library.
    if (!vorlane::Factory::get())
        return 1;
    if (argc > 1 && std::strcmp(argv[1], "read") == 0) {
        static const char kMessage[] = "OPTIONS sip:probe@127.0.0.1 SIP/2.0\r\n"
                                       "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-probe\r\n"
                                       "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:probe@127.0.0.1>\r\n"
                                       "Call-ID: probe\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
        std::string error;
        if (!vorlane::wire::parse(kMessage, sizeof(kMessage) - 1, &error)) {
            dprintf(STDERR_FILENO, "unread: %s\n", error.c_str());
            return 2;
        }
    }
    return 0;
}
