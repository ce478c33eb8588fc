#pragma once

#include <memory>
#include <string>

#include "vorlane/MediaEnums.hpp"

namespace vorlane {

class Clock;
class RecorderParams;
class MatroskaAudioWriter;

// Records the core's sound input into a file; made by Core::createRecorder. The duration counts the
// time spent running, on the core's clock. No listener: callers poll.
class Recorder {
public:
    using State = RecorderState;

    Recorder(std::shared_ptr<RecorderParams> params, std::shared_ptr<Clock> clock);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Creates the file; negative when it cannot be created or a file is already open.
    int open(const std::string &path);
    // Running; negative without an open file.
    int start();
    int pause();
    // Finishes the file; Closed.
    int close();

    [[nodiscard]] State getState() const { return m_state; }
    // The path given to open().
    [[nodiscard]] std::string getFile() const { return m_file; }
    // Milliseconds recorded so far.
    [[nodiscard]] int getDuration() const;
    [[nodiscard]] std::shared_ptr<const RecorderParams> getParams() const { return m_params; }

private:
    // Writes the sound of the running time up to now.
    void catchUp();

    std::shared_ptr<RecorderParams> m_params;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<MatroskaAudioWriter> m_writer;
    State m_state = State::Closed;
    std::string m_file;
    long long m_recordedMs = 0;
    long long m_runningSinceMs = 0; // clock time in ms when the current run began
};

} // namespace vorlane
