/*
 * Gives C callers a core's media factory; null gives null.
 */
#include "vorlane/MediaLibrary.h"

#include "vorlane/Core.hpp"

extern "C" VsmFactory *vorlane_core_get_vsm_factory(void *coreHandle) {
    return coreHandle ? static_cast<vorlane::Core *>(coreHandle)->getVsmFactory() : nullptr;
}
