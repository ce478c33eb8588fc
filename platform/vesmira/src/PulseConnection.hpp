#pragma once

#include <memory>
#include <mutex>

struct pa_context;
struct pa_threaded_mainloop;

namespace vesmira {

// The process's connection to the sound server: one context on one thread of its own, shared by every stream.
// Made on first use; one that the server closed is replaced by the next `shared()`. A failed attempt is not
// repeated within a second, so streams opened together without a server do not each try again.
class PulseConnection {
public:
    // The connection, or null when no server answers (none is started for us).
    static std::shared_ptr<PulseConnection> shared();
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    [[nodiscard]] pa_context *context() const { return m_context; }
    // Streams are made and used with the connection's thread held off.
    void lock() const;
    void unlock() const;

private:
    PulseConnection() = default;
    bool connect();
    [[nodiscard]] bool alive() const;

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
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
