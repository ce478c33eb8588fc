#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _NiceAgent NiceAgent;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace vorlane {

// The ICE transport of one media stream (RFC 8445) through libnice: RTP on component 1 and RTCP on component 2,
// candidates from the host's interfaces, a STUN server (server-reflexive) and a TURN server over UDP (relayed),
// connectivity checks with regular nomination by the controlling side and consent freshness (RFC 7675). The agent
// runs on a thread of its own; the datagrams it receives wait in a queue whose descriptor becomes readable, so that
// the owner's thread reads them as it reads a socket.
class IceTransport {
public:
    struct Server {
        QHostAddress address;
        quint16 port = 0;
    };
    struct Settings {
        std::optional<Server> stun;
        std::optional<Server> turn;
        std::string turnUser;
        std::string turnPassword;
        bool controlling = false;
        // The stream's name in the log ("audio", "video").
        std::string stream = "audio";
    };
    enum Component { Rtp = 1, Rtcp = 2 };
    // Where a component's default candidate is, for the c=, m= and a=rtcp lines.
    struct Endpoint {
        QHostAddress address;
        quint16 port = 0;
    };

    explicit IceTransport(const Settings &settings);
    ~IceTransport();
    IceTransport(const IceTransport &) = delete;
    IceTransport &operator=(const IceTransport &) = delete;

    // Gathers the local candidates; blocks until they are all known or `timeoutMs` passed. False when the agent
    // could not be made or no candidate came.
    bool gather(int timeoutMs);
    // The same in two steps, so that several streams gather at once: startGathering returns at once,
    // finishGathering waits until `deadline` at the latest.
    // `gathered` runs on the agent's thread once all candidates are known, when set before startGathering.
    bool startGathering(std::function<void()> gathered = {});
    bool finishGathering(std::chrono::steady_clock::time_point deadline);
    [[nodiscard]] bool gathered() const;
    [[nodiscard]] std::string ufrag() const { return m_ufrag; }
    [[nodiscard]] std::string password() const { return m_password; }
    // "candidate:…" attribute values of both components.
    [[nodiscard]] std::vector<std::string> candidates() const { return m_candidates; }
    // The server-reflexive candidate when there is one, else the host one, else the relayed one.
    [[nodiscard]] Endpoint defaultEndpoint(Component component) const;

    // The peer's credentials and candidates ("candidate:…" values); the checks start. Once set, the same
    // credentials again change nothing. False when none of the candidates reads.
    bool setRemote(const std::string &ufrag, const std::string &password, const std::vector<std::string> &candidates);
    // A peer without ICE: its address and ports are taken as they are, without checks.
    bool setPlainRemote(const QHostAddress &address, quint16 rtpPort, quint16 rtcpPort);
    [[nodiscard]] bool hasRemote() const;

    bool send(Component component, const QByteArray &datagram);
    // The next datagram received on that component, with when it arrived (real-time clock, ns).
    std::optional<QByteArray> take(Component component, qint64 *arrival = nullptr);
    // Readable while datagrams of that component wait.
    [[nodiscard]] int wakeDescriptor(Component component) const { return m_wake[component - 1]; }
    // "host", "srflx", "prflx" or "relay": the types of the selected pair's local and remote candidates, empty
    // while none is selected.
    [[nodiscard]] std::string selectedLocalType() const;
    [[nodiscard]] std::string selectedRemoteType() const;
    [[nodiscard]] bool connected() const;
    [[nodiscard]] bool failed() const;

private:
    struct Queue {
        std::deque<std::pair<QByteArray, qint64>> datagrams;
    };
    struct Ending;
    // Frees the closing agent and ends the loop, on the agent's thread.
    static void finish(void *closing);
    static void received(NiceAgent *, unsigned stream, unsigned component, unsigned length, char *data, void *self);
    static void gatheringDone(NiceAgent *, unsigned stream, void *self);
    static void stateChanged(NiceAgent *, unsigned stream, unsigned component, unsigned state, void *self);
    static void pairSelected(NiceAgent *, unsigned stream, unsigned component, void *local, void *remote, void *self);
    void collectLocal();
    // Runs `work` on the agent's thread and waits for it.
    void invoke(const std::function<void()> &work);

    Settings m_settings;
    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
    std::thread m_thread;
    Ending *m_ending = nullptr; // the thread's, which frees it
    std::shared_ptr<std::atomic<bool>> m_threadDone;
    NiceAgent *m_agent = nullptr;
    unsigned m_stream = 0;
    int m_wake[2] = {-1, -1};

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_gathered = false;
    bool m_gathering = false; // started, its candidates not collected yet
    std::function<void()> m_onGathered;
    Queue m_queues[2];
    unsigned m_states[2] = {0, 0};
    std::string m_localTypes[2], m_remoteTypes[2];
    std::string m_ufrag, m_password, m_remoteUfrag;
    std::vector<std::string> m_candidates;
    std::optional<Endpoint> m_defaults[2];
    bool m_plain = false;
};

} // namespace vorlane
