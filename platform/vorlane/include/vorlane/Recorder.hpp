#pragma once

#include <memory>
#include <string>

#include "vorlane/MediaEnums.hpp"

namespace vorlane {

class RecorderParams;
class RecorderPrivate;

// Records the core's sound input into a file as it comes; made by Core::createRecorder, which gives none
// without a capture card. The duration counts the sound recorded, the time spent running. No listener:
// callers poll. Destroying a recorder completes its file.
class Recorder {
public:
    explicit Recorder(std::unique_ptr<RecorderPrivate> d);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    using State = RecorderState;

    // Creates the file; negative when it cannot be created or a file is already open.
    int open(const std::string &path);
    // Running; negative without an open file.
    int start();
    int pause();
    // Finishes the file; Closed.
    int close();

    [[nodiscard]] State getState() const;
    // The path given to open().
    [[nodiscard]] std::string getFile() const;
    // Milliseconds recorded so far.
    [[nodiscard]] int getDuration() const;
    // The input level while running, as a percentage of full scale (root mean square); 0 otherwise.
    [[nodiscard]] float getCaptureVolume() const;
    [[nodiscard]] std::shared_ptr<const RecorderParams> getParams() const;

private:
    std::unique_ptr<RecorderPrivate> d;
};

} // namespace vorlane
