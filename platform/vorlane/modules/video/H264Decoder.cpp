#include "H264Decoder.hpp"

#include "network/media/video/H264Payload.hpp"

#include <libyuv/convert_argb.h>
#include <wels/codec_api.h>

namespace vorlane {

H264Decoder::H264Decoder() {
    ISVCDecoder *decoder = nullptr;
    if (WelsCreateDecoder(&decoder) != 0 || !decoder)
        return;
    int quiet = WELS_LOG_QUIET;
    decoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &quiet);
    SDecodingParam params{};
    params.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
    // A damaged picture is not drawn: the stream waits for the key frame it asks for.
    params.eEcActiveIdc = ERROR_CON_DISABLE;
    if (decoder->Initialize(&params) != 0) {
        WelsDestroyDecoder(decoder);
        return;
    }
    m_decoder = decoder;
}

H264Decoder::~H264Decoder() {
    if (!m_decoder)
        return;
    m_decoder->Uninitialize();
    WelsDestroyDecoder(m_decoder);
}

std::optional<VideoFrame> H264Decoder::decode(const QByteArray &frame) {
    // Until an IDR picture arrives, pictures that refer to ones this side lacks would only draw damage.
    if (!m_decoder || frame.isEmpty() || (m_needsKeyFrame && !h264::holdsKeyFrame(frame)))
        return std::nullopt;
    unsigned char *planes[3] = {nullptr, nullptr, nullptr};
    SBufferInfo info{};
    const DECODING_STATE state = m_decoder->DecodeFrameNoDelay(
        reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size()), planes, &info);
    if (state != dsErrorFree) {
        m_needsKeyFrame = true;
        return std::nullopt;
    }
    m_needsKeyFrame = false;
    if (info.iBufferStatus != 1 || !planes[0] || !planes[1] || !planes[2])
        return std::nullopt;
    const auto &buffer = info.UsrData.sSystemBuffer;
    VideoFrame picture;
    picture.width = buffer.iWidth;
    picture.height = buffer.iHeight;
    if (picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    // BT.601 studio range to ARGB.
    libyuv::I420ToARGB(planes[0], buffer.iStride[0], planes[1], buffer.iStride[1], planes[2], buffer.iStride[1],
                       reinterpret_cast<std::uint8_t *>(picture.pixels.data()), picture.width * 4, picture.width,
                       picture.height);
    return picture;
}

} // namespace vorlane
