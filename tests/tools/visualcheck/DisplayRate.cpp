/*
 * Gives a virtual X screen a display mode with a chosen refresh rate through RandR, and reads the
 * wanted rate from the environment. lower goes from the connection to the screen, its only CRTC
 * and its only output, and returns false at the first thing that doesn't fit. These checks come
 * before the first change, so a desktop's display keeps its mode. Only then is a mode created,
 * attached to the output and set on the CRTC.
 */
#include "DisplayRate.hpp"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they need free rather than
// delete.
struct Free {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// Also right for a failed connection: xcb_connect doesn't return null, and its error object has to
// be disconnected too.
struct Disconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// The Xvfb's single output names itself "screen"; a desktop's outputs name their connectors.
bool isVirtualScreen(xcb_connection_t *connection, xcb_randr_output_t output, xcb_timestamp_t timestamp) {
    const Reply<xcb_randr_get_output_info_reply_t> info(
        xcb_randr_get_output_info_reply(connection, xcb_randr_get_output_info(connection, output, timestamp), nullptr));
    if (!info)
        return false;
    const auto *name = reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get()));
    // The name has no terminating zero and lives inside the reply, so its length is compared
    // before its bytes.
    const int length = xcb_randr_get_output_info_name_length(info.get());
    return length == 6 && std::memcmp(name, "screen", 6) == 0;
}

} // namespace

int DisplayRate::wanted() {
    // Unset or unreadable gives kRate. A 0 or a negative number is passed on, and lower refuses
    // it.
    bool ok = false;
    const int rate = qEnvironmentVariableIntValue("TOLVAR_VISUALCHECK_REFRESH", &ok);
    return ok ? rate : kRate;
}

bool DisplayRate::lower(int rate) {
    // The launcher's Xvfb only: its display is the one the launcher named.
    if (rate <= 0 || qEnvironmentVariableIsEmpty("TOLVAR_TEST_LAUNCHER") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return false;
    xcb_connection_t *c = connection.get();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // A screen number beyond the server's screens leaves rem at 0, which the next check turns into
    // false.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    const xcb_screen_t *screen = screens.data;
    const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    if (!resources || xcb_randr_get_screen_resources_current_crtcs_length(resources.get()) != 1 ||
        xcb_randr_get_screen_resources_current_outputs_length(resources.get()) != 1)
        return false;
    const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
    xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    if (!isVirtualScreen(c, output, resources->config_timestamp))
        return false;
    const Reply<xcb_randr_get_crtc_info_reply_t> current(
        xcb_randr_get_crtc_info_reply(c, xcb_randr_get_crtc_info(c, crtc, resources->config_timestamp), nullptr));
    // A CRTC without a mode is switched off; otherwise its position and rotation are reused below.
    if (!current || current->mode == XCB_NONE)
        return false;

    // The screen's size with blanking around it, its pixel clock making `rate` frames a second.
    static const char name[] = "visualcheck";
    xcb_randr_mode_info_t mode{};
    mode.width = screen->width_in_pixels;
    mode.height = screen->height_in_pixels;
    mode.hsync_start = mode.width + 8;
    mode.hsync_end = mode.width + 40;
    mode.htotal = mode.width + 80;
    mode.vsync_start = mode.height + 3;
    mode.vsync_end = mode.height + 9;
    mode.vtotal = mode.height + 15;
    // The rate is the pixel clock divided by the total pixels of a frame. For 1280x800 at 30, the
    // totals are 1360 and 815, so the clock is 33,252,000 Hz. The product must fit in 32 bits.
    mode.dot_clock = uint32_t(rate) * mode.htotal * mode.vtotal;
    mode.name_len = sizeof name - 1;
    const Reply<xcb_randr_create_mode_reply_t> created(
        xcb_randr_create_mode_reply(c, xcb_randr_create_mode(c, screen->root, mode, mode.name_len, name), nullptr));
    if (!created)
        return false;
    // A CRTC accepts a mode only if its output lists it, so this must come before the
    // configuration. No reply is read here; a failure shows in the next request.
    xcb_randr_add_output_mode(c, output, created->mode);
    const Reply<xcb_randr_set_crtc_config_reply_t> set(xcb_randr_set_crtc_config_reply(
        c,
        xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, resources->config_timestamp, current->x, current->y,
                                  created->mode, current->rotation, 1, &output),
        nullptr));
    return set && set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}
