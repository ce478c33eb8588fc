#pragma once

#include "network/media/IceTransport.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _NiceAgent NiceAgent;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace vorlane {

// The ICE transport through libnice. The agent runs on a thread of its own.
class NiceIceTransport final : public IceTransport {
public:
    explicit NiceIceTransport(const Settings &settings);
    ~NiceIceTransport() override;

    bool gather(int timeoutMs) override;
    bool startGathering(std::function<void()> gathered) override;
    bool finishGathering(std::chrono::steady_clock::time_point deadline) override;
    [[nodiscard]] bool gathered() const override;
    [[nodiscard]] std::string ufrag() const override { return m_ufrag; }
    [[nodiscard]] std::string password() const override { return m_password; }
    [[nodiscard]] std::vector<std::string> candidates() const override { return m_candidates; }
    [[nodiscard]] Endpoint defaultEndpoint(Component component) const override;

    bool setRemote(const std::string &ufrag, const std::string &password,
                   const std::vector<std::string> &candidates) override;
    bool setPlainRemote(const QHostAddress &address, quint16 rtpPort, quint16 rtcpPort) override;
    [[nodiscard]] bool hasRemote() const override;

    bool send(Component component, const QByteArray &datagram) override;
    std::optional<QByteArray> take(Component component, qint64 *arrival) override;
    [[nodiscard]] int wakeDescriptor(Component component) const override { return m_wake[component - 1]; }
    [[nodiscard]] std::string selectedLocalType() const override;
    [[nodiscard]] std::string selectedRemoteType() const override;
    [[nodiscard]] bool connected() const override;
    [[nodiscard]] bool failed() const override;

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
