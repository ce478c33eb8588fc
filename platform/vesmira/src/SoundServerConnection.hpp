#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesmira {

// The process's connection to the desktop's sound server, shared by every stream: its devices, its defaults and
// their changes.
class SoundServerConnection {
public:
    struct Defaults {
        std::string sink, source;
    };
    struct Device {
        std::string name, description;
        int rate = 0, channels = 0;
    };
    struct Devices {
        std::vector<Device> sinks, sources;
    };

    virtual ~SoundServerConnection() = default;

    // False once the server closed the connection. Cheap: the card manager asks at every step of the core.
    [[nodiscard]] virtual bool alive() const = 0;
    // The server's default sink and source by name; empty when the server has none. Asked of the server, so not
    // from inside a stream's handler.
    [[nodiscard]] virtual std::optional<Defaults> defaults() const = 0;
    // The server's sinks and its sources but the sinks' monitors, in the server's order, with the sample format
    // each is set to; none when the server did not answer. Asked of the server as `defaults`.
    [[nodiscard]] virtual std::optional<Devices> devices() const = 0;
    // Grows whenever the server reports a sink, a source or its defaults changing.
    [[nodiscard]] virtual unsigned int deviceEvents() const = 0;
};

} // namespace vesmira
