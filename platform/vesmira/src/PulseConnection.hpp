#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    // False once the server closed the connection. Read without holding the connection's thread off: the card
    // manager asks at every step of the core.
    [[nodiscard]] bool alive() const;
    // The server's default sink and source by name; empty when the server has none. Asked of the server, so not
    // from inside a stream's callback.
    struct Defaults {
        std::string sink, source;
    };
    [[nodiscard]] std::optional<Defaults> defaults() const;
    // The server's sinks and its sources but the sinks' monitors, in the server's order, with the sample format
    // each is set to; none when the server did not answer. Asked of the server as `defaults`.
    struct Device {
        std::string name, description;
        int rate = 0, channels = 0;
    };
    struct Devices {
        std::vector<Device> sinks, sources;
    };
    [[nodiscard]] std::optional<Devices> devices() const;
    // Grows whenever the server reports a sink, a source or its defaults changing.
    [[nodiscard]] unsigned int deviceEvents() const { return m_deviceEvents; }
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
