#include "network/media/video/VideoEncoder.hpp"

#include <libyuv/convert_from_argb.h>

#include <algorithm>

namespace vorlane {

VideoEncoder::VideoEncoder(int bitrateKbps, int frameRate)
    : m_bitrateKbps(bitrateKbps)
    , m_frameRate(std::max(frameRate, 1)) {}

std::vector<VideoEncoder::Encoded> VideoEncoder::encode(const VideoFrame &frame) {
    // I420 takes whole 2×2 blocks: an odd last row or column is left out.
    const int width = frame.width & ~1;
    const int height = frame.height & ~1;
    if (width <= 0 || height <= 0 || frame.pixels.size() < size_t(frame.width) * size_t(frame.height))
        return {};
    if (width != m_width || height != m_height) {
        m_width = m_height = 0;
        if (!start(width, height))
            return {};
        m_width = width;
        m_height = height;
        m_keyFrameWanted = true;
    }
    const Planes planes = picture();
    libyuv::ARGBToI420(reinterpret_cast<const std::uint8_t *>(frame.pixels.data()), frame.width * 4, planes.data[0],
                       planes.stride[0], planes.data[1], planes.stride[1], planes.data[2], planes.stride[2], width,
                       height);
    auto out = compress(m_keyFrameWanted);
    // A picture the rate control left out is no key frame: the next one is asked for again.
    for (const auto &encoded : out)
        m_keyFrameWanted = m_keyFrameWanted && !encoded.keyFrame;
    return out;
}

} // namespace vorlane
