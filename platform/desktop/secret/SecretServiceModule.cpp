// The Secret Service through libsecret, as the calls desktop::DataProtection asks of it (SecretService.hpp).
#include "desktop/SecretService.hpp"

#include <libsecret/secret.h>

namespace {

const SecretSchema *keySchema() {
    static const SecretSchema schema = {"org.tolvar.DataProtectionKey",
                                        SECRET_SCHEMA_NONE,
                                        {{"data-folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

void takeError(GError *error, std::string *text) {
    *text = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
}

bool lookup(const char *dataFolder, void (*take)(const char *value, void *context), void *context, std::string *error) {
    GError *gerror = nullptr;
    gchar *stored = secret_password_lookup_sync(keySchema(), nullptr, &gerror, "data-folder", dataFolder, nullptr);
    if (gerror) {
        takeError(gerror, error);
        return false;
    }
    take(stored, context);
    if (stored)
        secret_password_free(stored);
    return true;
}

bool store(const char *dataFolder, const char *label, const char *value, std::string *error) {
    GError *gerror = nullptr;
    const gboolean kept = secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT, label, value, nullptr,
                                                     &gerror, "data-folder", dataFolder, nullptr);
    if (!kept) {
        takeError(gerror, error);
        return false;
    }
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const desktop::SecretServiceCalls *tolvarSecretServiceCalls() {
    static const desktop::SecretServiceCalls calls{&lookup, &store};
    return &calls;
}
