#pragma once

#include <string>

#include "vorlane/MediaEnums.hpp"

namespace vorlane {

// What a recorder writes: the file format and, for video, the codec (empty: audio only).
class RecorderParams {
public:
    void setFileFormat(MediaFileFormat format) { m_format = format; }
    [[nodiscard]] MediaFileFormat getFileFormat() const { return m_format; }
    void setVideoCodec(const std::string &codec) { m_videoCodec = codec; }
    [[nodiscard]] const std::string &getVideoCodec() const { return m_videoCodec; }

private:
    MediaFileFormat m_format = MediaFileFormat::Matroska;
    std::string m_videoCodec;
};

} // namespace vorlane
