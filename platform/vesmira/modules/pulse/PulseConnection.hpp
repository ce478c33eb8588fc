#pragma once

#include <atomic>
#include <memory>

#include "SoundServerConnection.hpp"

struct pa_context;
struct pa_threaded_mainloop;

namespace vesmira {

// The process's connection to the PulseAudio server: one context on one thread of its own, shared by every stream.
// Made on first use; one that the server closed is replaced by the next `shared()`. A failed attempt is not
// repeated within a second, so streams opened together without a server do not each try again.
class PulseConnection final : public SoundServerConnection {
public:
    // The connection, or null when no server answers (none is started for us).
    static std::shared_ptr<PulseConnection> shared();
    ~PulseConnection() override;
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    [[nodiscard]] pa_context *context() const { return m_context; }
    // Read without holding the connection's thread off.
    [[nodiscard]] bool alive() const override;
    [[nodiscard]] std::optional<Defaults> defaults() const override;
    [[nodiscard]] std::optional<Devices> devices() const override;
    [[nodiscard]] unsigned int deviceEvents() const override { return m_deviceEvents; }
    // Streams are made and used with the connection's thread held off.
    void lock() const;
    void unlock() const;

private:
    PulseConnection() = default;
    bool connect();

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::atomic<unsigned int> m_deviceEvents{0};
    // The context's state is ready; set by its state callback on the connection's thread.
    std::atomic<bool> m_ready{false};
};

// Holds the connection's thread off for a scope.
class PulseLock {
public:
    explicit PulseLock(const PulseConnection &connection)
        : m_connection(connection) {
        m_connection.lock();
    }
    ~PulseLock() { m_connection.unlock(); }
    PulseLock(const PulseLock &) = delete;
    PulseLock &operator=(const PulseLock &) = delete;

private:
    const PulseConnection &m_connection;
};

} // namespace vesmira
