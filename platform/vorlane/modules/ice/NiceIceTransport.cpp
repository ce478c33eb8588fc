#include "NiceIceTransport.hpp"

#include "IceModule.hpp"

// GLib names a struct member after Qt's keyword.
#pragma push_macro("signals")
#undef signals
#include <nice/agent.h>
#pragma pop_macro("signals")

#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace vorlane {

namespace {

// Datagrams kept for a reader that fell behind; older ones go first.
constexpr std::size_t kMaxQueued = 512;

qint64 realTimeNs() {
    timespec now;
    ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const char *typeName(NiceCandidateType type) {
    switch (type) {
    case NICE_CANDIDATE_TYPE_HOST:
        return "host";
    case NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE:
        return "srflx";
    case NICE_CANDIDATE_TYPE_PEER_REFLEXIVE:
        return "prflx";
    case NICE_CANDIDATE_TYPE_RELAYED:
        return "relay";
    }
    return "";
}

QHostAddress addressOf(const NiceAddress &address) {
    char text[NICE_ADDRESS_STRING_LEN];
    nice_address_to_string(&address, text);
    return QHostAddress(QString::fromLatin1(text));
}

// The threads of ended transports whose agents still give their allocations back. Each is joined once it is done,
// and those left at exit are waited for, while the logging they may do is still there.
class EndingThreads {
public:
    static EndingThreads &get() {
        static EndingThreads threads;
        return threads;
    }
    void add(std::thread thread, std::shared_ptr<std::atomic<bool>> done) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_threads.begin(); it != m_threads.end();)
            if (*it->second) {
                it->first.join();
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        m_threads.emplace_back(std::move(thread), std::move(done));
    }
    ~EndingThreads() {
        for (auto &[thread, done] : m_threads)
            thread.join();
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> m_threads;
};

} // namespace

// What the agent's thread ends with once its owner is gone: the agent closing, then the loop.
struct NiceIceTransport::Ending {
    NiceAgent *agent = nullptr;
    GMainLoop *loop = nullptr;
    std::string stream;
    bool relayed = false;
};

NiceIceTransport::NiceIceTransport(const Settings &settings)
    : m_settings(settings) {
    for (int &wake : m_wake)
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_ending = new Ending{nullptr, m_loop, settings.stream, settings.turn.has_value()};
    m_threadDone = std::make_shared<std::atomic<bool>>(false);
    // The thread outlives this object while its agent closes: it holds what it needs itself.
    m_thread = std::thread([context = m_context, loop = m_loop, ending = m_ending, done = m_threadDone] {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
        delete ending;
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        *done = true;
    });
}

NiceIceTransport::~NiceIceTransport() {
    // Nothing of the agent reaches this object from now on.
    if (m_agent && m_stream != 0)
        invoke([this] {
            g_signal_handlers_disconnect_by_data(m_agent, this);
            for (const guint component : {Rtp, Rtcp})
                nice_agent_attach_recv(m_agent, m_stream, component, m_context, nullptr, nullptr);
        });
    // The agent goes on its own thread, where its sources run, and the loop ends after it, without this side
    // waiting: its TURN allocations are released first, and a server that does not answer holds the thread up for a
    // bounded time only.
    constexpr guint kReleaseTimeoutMs = 2000;
    m_ending->agent = m_agent;
    g_main_context_invoke(
        m_context,
        [](gpointer data) -> gboolean {
            auto *ending = static_cast<Ending *>(data);
            if (!ending->agent) {
                g_main_loop_quit(ending->loop);
                return G_SOURCE_REMOVE;
            }
            nice_agent_close_async(
                ending->agent, [](GObject *, GAsyncResult *, gpointer closing) { finish(closing); }, ending);
            GSource *timeout = g_timeout_source_new(kReleaseTimeoutMs);
            g_source_set_callback(
                timeout,
                [](gpointer closing) -> gboolean {
                    auto *ending = static_cast<Ending *>(closing);
                    if (ending->agent && ending->relayed)
                        IceModule::log(LogLevel::Message, "sip: the TURN server did not answer the release of the " +
                                                              ending->stream + "'s allocations");
                    finish(closing);
                    return G_SOURCE_REMOVE;
                },
                ending, nullptr);
            g_source_attach(timeout, g_main_loop_get_context(ending->loop));
            g_source_unref(timeout);
            return G_SOURCE_REMOVE;
        },
        m_ending);
    EndingThreads::get().add(std::move(m_thread), m_threadDone);
    for (const int wake : m_wake)
        if (wake >= 0)
            ::close(wake);
}

void NiceIceTransport::finish(void *closing) {
    auto *ending = static_cast<Ending *>(closing);
    if (ending->agent)
        g_object_unref(ending->agent);
    ending->agent = nullptr;
    g_main_loop_quit(ending->loop);
}

bool NiceIceTransport::gather(int timeoutMs) {
    if (m_agent)
        return !m_candidates.empty();
    return startGathering({}) &&
           finishGathering(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
}

bool NiceIceTransport::startGathering(std::function<void()> gathered) {
    if (m_agent)
        return true;
    m_onGathered = std::move(gathered);
    if (m_wake[0] < 0 || m_wake[1] < 0)
        return false;
    m_agent = nice_agent_new_full(
        m_context, NICE_COMPATIBILITY_RFC5245,
        NiceAgentOption(NICE_AGENT_OPTION_REGULAR_NOMINATION | NICE_AGENT_OPTION_CONSENT_FRESHNESS));
    if (!m_agent)
        return false;
    g_object_set(m_agent, "controlling-mode", gboolean(m_settings.controlling), "ice-tcp", FALSE, "upnp", FALSE,
                 nullptr);
    if (m_settings.stun) {
        const QByteArray host = m_settings.stun->address.toString().toLatin1();
        g_object_set(m_agent, "stun-server", host.constData(), "stun-server-port", guint(m_settings.stun->port),
                     nullptr);
    }
    g_signal_connect(m_agent, "candidate-gathering-done", G_CALLBACK(gatheringDone), this);
    g_signal_connect(m_agent, "component-state-changed", G_CALLBACK(stateChanged), this);
    g_signal_connect(m_agent, "new-selected-pair-full", G_CALLBACK(pairSelected), this);
    m_stream = nice_agent_add_stream(m_agent, 2);
    if (m_stream == 0)
        return false;
    for (const guint component : {Rtp, Rtcp}) {
        if (m_settings.turn) {
            const QByteArray host = m_settings.turn->address.toString().toLatin1();
            nice_agent_set_relay_info(m_agent, m_stream, component, host.constData(), m_settings.turn->port,
                                      m_settings.turnUser.c_str(), m_settings.turnPassword.c_str(),
                                      NICE_RELAY_TYPE_TURN_UDP);
        }
        nice_agent_attach_recv(m_agent, m_stream, component, m_context,
                               reinterpret_cast<NiceAgentRecvFunc>(&NiceIceTransport::received), this);
    }
    // Gathered on the agent's own thread, where its timers run and its sockets are read.
    bool started = false;
    invoke([this, &started] { started = nice_agent_gather_candidates(m_agent, m_stream); });
    m_gathering = started;
    return started;
}

bool NiceIceTransport::finishGathering(std::chrono::steady_clock::time_point deadline) {
    if (!m_gathering)
        return !m_candidates.empty();
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_until(lock, deadline, [this] { return m_gathered; });
    }
    collectLocal();
    m_gathering = false;
    return !m_candidates.empty();
}

void NiceIceTransport::invoke(const std::function<void()> &work) {
    struct Call {
        const std::function<void()> *work;
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    } call{&work, {}, {}, false};
    g_main_context_invoke(
        m_context,
        [](gpointer data) -> gboolean {
            auto *c = static_cast<Call *>(data);
            (*c->work)();
            std::lock_guard lock(c->mutex);
            c->finished = true;
            c->done.notify_all();
            return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock lock(call.mutex);
    call.done.wait(lock, [&call] { return call.finished; });
}

void NiceIceTransport::collectLocal() {
    gchar *ufrag = nullptr, *password = nullptr;
    if (nice_agent_get_local_credentials(m_agent, m_stream, &ufrag, &password)) {
        m_ufrag = ufrag;
        m_password = password;
    }
    g_free(ufrag);
    g_free(password);
    m_candidates.clear();
    for (const guint component : {Rtp, Rtcp}) {
        GSList *list = nice_agent_get_local_candidates(m_agent, m_stream, component);
        const NiceCandidate *chosen = nullptr;
        const auto rank = [](const NiceCandidate *candidate) {
            if (nice_address_ip_version(&candidate->addr) != 4)
                return 0;
            return candidate->type == NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE ? 3
                   : candidate->type == NICE_CANDIDATE_TYPE_HOST           ? 2
                                                                           : 1;
        };
        for (GSList *item = list; item; item = item->next) {
            auto *candidate = static_cast<NiceCandidate *>(item->data);
            if (gchar *line = nice_agent_generate_local_candidate_sdp(m_agent, candidate)) {
                // "a=candidate:…" without its "a=".
                const std::string text(line);
                m_candidates.push_back(text.rfind("a=", 0) == 0 ? text.substr(2) : text);
                g_free(line);
            }
            if (!chosen || rank(candidate) > rank(chosen))
                chosen = candidate;
        }
        if (chosen)
            m_defaults[component - 1] =
                Endpoint{addressOf(chosen->addr), quint16(nice_address_get_port(&chosen->addr))};
        g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    }
}

IceTransport::Endpoint NiceIceTransport::defaultEndpoint(Component component) const {
    return m_defaults[component - 1].value_or(Endpoint{});
}

bool NiceIceTransport::setRemote(const std::string &ufrag, const std::string &password,
                                 const std::vector<std::string> &candidates) {
    if (!m_agent || ufrag.empty() || password.empty())
        return false;
    if (ufrag == m_remoteUfrag)
        return true;
    GSList *lists[2] = {nullptr, nullptr};
    for (const auto &line : candidates) {
        NiceCandidate *candidate = nice_agent_parse_remote_candidate_sdp(m_agent, m_stream, ("a=" + line).c_str());
        if (!candidate)
            continue;
        if (candidate->component_id == Rtp || candidate->component_id == Rtcp)
            lists[candidate->component_id - 1] = g_slist_append(lists[candidate->component_id - 1], candidate);
        else
            nice_candidate_free(candidate);
    }
    int taken = 0;
    if (lists[0] || lists[1]) {
        nice_agent_set_remote_credentials(m_agent, m_stream, ufrag.c_str(), password.c_str());
        for (const guint component : {Rtp, Rtcp})
            if (lists[component - 1])
                taken +=
                    std::max(0, nice_agent_set_remote_candidates(m_agent, m_stream, component, lists[component - 1]));
    }
    for (GSList *list : lists)
        g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    if (taken > 0)
        m_remoteUfrag = ufrag;
    return taken > 0;
}

bool NiceIceTransport::setPlainRemote(const QHostAddress &address, quint16 rtpPort, quint16 rtcpPort) {
    if (!m_agent || address.isNull() || rtpPort == 0)
        return false;
    bool set = false;
    const QByteArray host = address.toString().toLatin1();
    for (const auto &[component, port] : {std::pair{Rtp, rtpPort}, std::pair{Rtcp, rtcpPort}}) {
        NiceCandidate *candidate = nice_candidate_new(NICE_CANDIDATE_TYPE_HOST);
        candidate->stream_id = m_stream;
        candidate->component_id = component;
        candidate->transport = NICE_CANDIDATE_TRANSPORT_UDP;
        if (nice_address_set_from_string(&candidate->addr, host.constData())) {
            nice_address_set_port(&candidate->addr, port);
            const bool selected = nice_agent_set_selected_remote_candidate(m_agent, m_stream, component, candidate);
            set = set || (component == Rtp && selected);
            // An empty datagram at once, as on the plain path: a router on this side then maps the port towards
            // the peer before the peer's first packets come.
            if (selected)
                nice_agent_send(m_agent, m_stream, component, 0, "");
        }
        nice_candidate_free(candidate);
    }
    std::lock_guard lock(m_mutex);
    m_plain = set;
    return set;
}

bool NiceIceTransport::hasRemote() const {
    std::lock_guard lock(m_mutex);
    return m_plain || !m_remoteUfrag.empty();
}

bool NiceIceTransport::send(Component component, const QByteArray &datagram) {
    return m_agent && nice_agent_send(m_agent, m_stream, component, guint(datagram.size()), datagram.constData()) > 0;
}

std::optional<QByteArray> NiceIceTransport::take(Component component, qint64 *arrival) {
    std::lock_guard lock(m_mutex);
    auto &queue = m_queues[component - 1].datagrams;
    if (queue.empty()) {
        // Drained: the descriptor stops being readable until the next datagram.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(m_wake[component - 1], &count, sizeof count);
        return std::nullopt;
    }
    auto [datagram, at] = std::move(queue.front());
    queue.pop_front();
    if (arrival)
        *arrival = at;
    return datagram;
}

std::string NiceIceTransport::selectedLocalType() const {
    std::lock_guard lock(m_mutex);
    return m_localTypes[0];
}

std::string NiceIceTransport::selectedRemoteType() const {
    std::lock_guard lock(m_mutex);
    return m_remoteTypes[0];
}

bool NiceIceTransport::connected() const {
    std::lock_guard lock(m_mutex);
    return m_states[0] == NICE_COMPONENT_STATE_READY || m_states[0] == NICE_COMPONENT_STATE_CONNECTED;
}

bool NiceIceTransport::failed() const {
    std::lock_guard lock(m_mutex);
    return m_states[0] == NICE_COMPONENT_STATE_FAILED;
}

void NiceIceTransport::received(NiceAgent *, unsigned, unsigned component, unsigned length, char *data, void *self) {
    auto *transport = static_cast<NiceIceTransport *>(self);
    if (component != Rtp && component != Rtcp)
        return;
    std::lock_guard lock(transport->m_mutex);
    auto &queue = transport->m_queues[component - 1].datagrams;
    if (queue.size() >= kMaxQueued)
        queue.pop_front();
    queue.emplace_back(QByteArray(data, qsizetype(length)), realTimeNs());
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(transport->m_wake[component - 1], &one, sizeof one);
}

void NiceIceTransport::gatheringDone(NiceAgent *, unsigned, void *self) {
    auto *transport = static_cast<NiceIceTransport *>(self);
    {
        std::lock_guard lock(transport->m_mutex);
        transport->m_gathered = true;
    }
    transport->m_changed.notify_all();
    if (transport->m_onGathered)
        transport->m_onGathered();
}

bool NiceIceTransport::gathered() const {
    std::lock_guard lock(m_mutex);
    return m_gathered;
}

void NiceIceTransport::stateChanged(NiceAgent *, unsigned, unsigned component, unsigned state, void *self) {
    auto *transport = static_cast<NiceIceTransport *>(self);
    if (component != Rtp && component != Rtcp)
        return;
    {
        std::lock_guard lock(transport->m_mutex);
        transport->m_states[component - 1] = state;
    }
    if (component == Rtp && state == NICE_COMPONENT_STATE_FAILED)
        IceModule::log(LogLevel::Warning, "sip: the ICE checks of the " + transport->m_settings.stream +
                                              " all failed: no pair of candidates reaches the peer");
}

void NiceIceTransport::pairSelected(NiceAgent *, unsigned, unsigned component, void *local, void *remote, void *self) {
    auto *transport = static_cast<NiceIceTransport *>(self);
    if (component != Rtp && component != Rtcp)
        return;
    const std::string localType = typeName(static_cast<NiceCandidate *>(local)->type);
    const std::string remoteType = typeName(static_cast<NiceCandidate *>(remote)->type);
    {
        std::lock_guard lock(transport->m_mutex);
        transport->m_localTypes[component - 1] = localType;
        transport->m_remoteTypes[component - 1] = remoteType;
    }
    if (component == Rtp)
        IceModule::log(LogLevel::Message, "sip: ICE pair selected for the " + transport->m_settings.stream +
                                              " (local " + localType + ", remote " + remoteType +
                                              (transport->m_settings.controlling ? ", controlling)" : ", controlled)"));
}

} // namespace vorlane
