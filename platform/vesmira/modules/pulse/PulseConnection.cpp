#include "PulseConnection.hpp"

#include "PulseModule.hpp"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <type_traits>

namespace vesmira {

namespace {

struct ServerInfoRequest {
    pa_threaded_mainloop *loop;
    std::optional<PulseConnection::Defaults> found;
};

void serverInfo(pa_context *, const pa_server_info *info, void *data) {
    auto *request = static_cast<ServerInfoRequest *>(data);
    if (info)
        request->found = PulseConnection::Defaults{info->default_sink_name ? info->default_sink_name : "",
                                                   info->default_source_name ? info->default_source_name : ""};
    pa_threaded_mainloop_signal(request->loop, 0);
}

struct DeviceListRequest {
    pa_threaded_mainloop *loop;
    std::vector<PulseConnection::Device> *found;
    bool complete = false;
};

template <typename Info> void addDevice(pa_context *, const Info *info, int eol, void *data) {
    auto *request = static_cast<DeviceListRequest *>(data);
    if (eol) {
        // Zero ends the list; a negative end tells of a failure.
        request->complete = eol > 0;
        pa_threaded_mainloop_signal(request->loop, 0);
        return;
    }
    if constexpr (std::is_same_v<Info, pa_source_info>)
        if (info->monitor_of_sink != PA_INVALID_INDEX)
            return;
    request->found->push_back(PulseConnection::Device{info->name ? info->name : "",
                                                      info->description ? info->description : "",
                                                      int(info->sample_spec.rate), int(info->sample_spec.channels)});
}

// Waits for an operation the connection's thread runs; called with the thread held off.
bool finish(pa_threaded_mainloop *loop, pa_operation *operation) {
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    pa_operation_unref(operation);
    return true;
}
} // namespace

std::shared_ptr<PulseConnection> PulseConnection::shared() {
    static std::mutex mutex;
    // Never destroyed: at exit the sound library's own lists (which its objects return their entries to) may be gone
    // before static objects are, and a connection freed then crashed in them.
    static auto &current = *new std::shared_ptr<PulseConnection>;
    static std::optional<std::chrono::steady_clock::time_point> failedAt;
    constexpr auto kRetryAfter = std::chrono::seconds(1);
    std::lock_guard guard(mutex);
    if (current && current->alive())
        return current;
    const auto now = std::chrono::steady_clock::now();
    if (!current && failedAt && now - *failedAt < kRetryAfter)
        return nullptr;
    std::shared_ptr<PulseConnection> fresh(new PulseConnection);
    current = fresh->connect() ? fresh : nullptr;
    failedAt = current ? std::nullopt : std::optional(now);
    return current;
}

PulseConnection::~PulseConnection() {
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

bool PulseConnection::connect() {
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Tolvar");
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context,
        [](pa_context *context, void *self) {
            auto *connection = static_cast<PulseConnection *>(self);
            connection->m_ready = pa_context_get_state(context) == PA_CONTEXT_READY;
            pa_threaded_mainloop_signal(connection->m_loop, 0);
        },
        this);
    // Never start a server of our own: without one there is no sound device either.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "sound-server");
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    // The thread is scheduled as the library's other sound threads are.
    pa_threaded_mainloop_once_unlocked(
        m_loop, [](pa_threaded_mainloop *, void *) { PulseModule::raiseThread(); }, nullptr);
    PulseLock lock(*this);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            // Devices and defaults coming and going: the card list is enumerated again at once.
            pa_context_set_subscribe_callback(
                m_context,
                [](pa_context *, pa_subscription_event_type_t, uint32_t, void *self) {
                    ++static_cast<PulseConnection *>(self)->m_deviceEvents;
                },
                this);
            if (auto *operation = pa_context_subscribe(m_context,
                                                       pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK |
                                                                              PA_SUBSCRIPTION_MASK_SOURCE |
                                                                              PA_SUBSCRIPTION_MASK_SERVER),
                                                       nullptr, nullptr))
                pa_operation_unref(operation);
            return true;
        }
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
}

bool PulseConnection::alive() const {
    return m_ready;
}

std::optional<PulseConnection::Defaults> PulseConnection::defaults() const {
    ServerInfoRequest request{m_loop, std::nullopt};
    PulseLock lock(*this);
    if (!finish(m_loop, pa_context_get_server_info(m_context, &serverInfo, &request)))
        return std::nullopt;
    return request.found;
}

std::optional<PulseConnection::Devices> PulseConnection::devices() const {
    Devices devices;
    DeviceListRequest sinks{m_loop, &devices.sinks};
    DeviceListRequest sources{m_loop, &devices.sources};
    PulseLock lock(*this);
    if (!finish(m_loop, pa_context_get_sink_info_list(m_context, &addDevice<pa_sink_info>, &sinks)) ||
        !finish(m_loop, pa_context_get_source_info_list(m_context, &addDevice<pa_source_info>, &sources)) ||
        !sinks.complete || !sources.complete)
        return std::nullopt;
    return devices;
}

void PulseConnection::lock() const {
    pa_threaded_mainloop_lock(m_loop);
}

void PulseConnection::unlock() const {
    pa_threaded_mainloop_unlock(m_loop);
}

} // namespace vesmira
