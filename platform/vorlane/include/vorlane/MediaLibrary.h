#ifndef VORLANE_MEDIA_LIBRARY_H
#define VORLANE_MEDIA_LIBRARY_H

#include <vesmira/vsm.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The media factory of a VoIP core, from the handle of vorlane::Core::cPtr(); null for a null handle. */
VsmFactory *vorlane_core_get_vsm_factory(void *coreHandle);

#ifdef __cplusplus
}
#endif

#endif /* VORLANE_MEDIA_LIBRARY_H */
