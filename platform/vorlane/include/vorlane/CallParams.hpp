#pragma once

#include <map>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"
#include "vorlane/Conference.hpp"

namespace vorlane {

class Account;
class CallEngine;
class PayloadType;
class VideoDefinition;

// Parameters of one call: a snapshot that callers change on a copy (Core::createCallParams) and apply
// whole with Call::update or Call::acceptWithParams.
class CallParams {
public:
    CallParams();
    [[nodiscard]] std::shared_ptr<CallParams> clone() const;
    [[nodiscard]] bool isValid() const { return m_valid; }

    [[nodiscard]] bool videoEnabled() const { return m_video; }
    void enableVideo(bool enable) { m_video = enable; }
    [[nodiscard]] MediaDirection getVideoDirection() const { return m_videoDirection; }
    void setVideoDirection(MediaDirection direction) { m_videoDirection = direction; }
    [[nodiscard]] bool cameraEnabled() const { return m_camera; }
    void enableCamera(bool enable) { m_camera = enable; }
    [[nodiscard]] bool micEnabled() const { return m_mic; }
    void enableMic(bool enable) { m_mic = enable; }
    [[nodiscard]] bool screenSharingEnabled() const { return m_screenSharing; }
    void enableScreenSharing(bool enable) { m_screenSharing = enable; }
    [[nodiscard]] Conference::Layout getConferenceVideoLayout() const { return m_layout; }
    void setConferenceVideoLayout(Conference::Layout layout) { m_layout = layout; }
    [[nodiscard]] MediaEncryption getMediaEncryption() const { return m_encryption; }
    void setMediaEncryption(MediaEncryption encryption) { m_encryption = encryption; }

    [[nodiscard]] std::string getRecordFile() const { return m_recordFile; }
    void setRecordFile(const std::string &path) { m_recordFile = path; }
    // This side records; on the remote parameters: the peer records.
    [[nodiscard]] bool isRecording() const { return m_recording; }

    // Headers sent with the call; a later value of a name replaces the earlier one.
    void addCustomHeader(const std::string &name, const std::string &value) { m_headers[name] = value; }
    [[nodiscard]] std::string getCustomHeader(const std::string &name) const;

    void setAccount(const std::shared_ptr<Account> &account) { m_account = account; }
    [[nodiscard]] std::shared_ptr<Account> getAccount() const { return m_account; }

    // Negotiated values, on the current parameters while the media run.
    [[nodiscard]] std::shared_ptr<const VideoDefinition> getSentVideoDefinition() const { return m_sentDefinition; }
    [[nodiscard]] std::shared_ptr<const VideoDefinition> getReceivedVideoDefinition() const {
        return m_receivedDefinition;
    }
    [[nodiscard]] float getSentFramerate() const { return m_sentFramerate; }
    [[nodiscard]] float getReceivedFramerate() const { return m_receivedFramerate; }
    // The codec of each stream in use, on the current parameters while that stream runs; null otherwise.
    [[nodiscard]] std::shared_ptr<const PayloadType> getUsedAudioPayloadType() const { return m_audioPayloadType; }
    [[nodiscard]] std::shared_ptr<const PayloadType> getUsedVideoPayloadType() const { return m_videoPayloadType; }

private:
    friend class CallEngine;
    bool m_valid = true;
    bool m_video = false;
    MediaDirection m_videoDirection = MediaDirection::SendRecv;
    bool m_camera = true;
    bool m_mic = true;
    bool m_screenSharing = false;
    Conference::Layout m_layout = Conference::Layout::ActiveSpeaker;
    MediaEncryption m_encryption = MediaEncryption::None;
    std::string m_recordFile;
    bool m_recording = false;
    std::map<std::string, std::string> m_headers;
    std::shared_ptr<Account> m_account;
    std::shared_ptr<const VideoDefinition> m_sentDefinition, m_receivedDefinition;
    float m_sentFramerate = 0, m_receivedFramerate = 0;
    std::shared_ptr<const PayloadType> m_audioPayloadType, m_videoPayloadType;
};

} // namespace vorlane
