#include "Vp8Decoder.hpp"

#include <libyuv/convert_argb.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

namespace vorlane {

namespace {

// The frame tag's first bit (RFC 6386 9.1): 0 for a key frame.
bool isKeyFrame(const QByteArray &frame) {
    return !frame.isEmpty() && (std::uint8_t(frame[0]) & 0x01) == 0;
}

} // namespace

Vp8Decoder::Vp8Decoder()
    : m_codec(std::make_unique<vpx_codec_ctx>()) {
    vpx_codec_dec_cfg_t config{};
    config.threads = 1;
    if (vpx_codec_dec_init(m_codec.get(), vpx_codec_vp8_dx(), &config, 0) != VPX_CODEC_OK)
        m_codec.reset();
}

Vp8Decoder::~Vp8Decoder() {
    if (m_codec)
        vpx_codec_destroy(m_codec.get());
}

std::optional<VideoFrame> Vp8Decoder::decode(const QByteArray &frame) {
    // Until a key frame arrives, frames that refer to pictures this side lacks would only draw damage.
    if (!m_codec || frame.isEmpty() || (m_needsKeyFrame && !isKeyFrame(frame)))
        return std::nullopt;
    if (vpx_codec_decode(m_codec.get(), reinterpret_cast<const std::uint8_t *>(frame.constData()),
                         unsigned(frame.size()), nullptr, 0) != VPX_CODEC_OK) {
        m_needsKeyFrame = true;
        return std::nullopt;
    }
    int corrupted = 0;
    if (vpx_codec_control(m_codec.get(), VP8D_GET_FRAME_CORRUPTED, &corrupted) == VPX_CODEC_OK && corrupted) {
        m_needsKeyFrame = true;
        return std::nullopt;
    }
    m_needsKeyFrame = false;
    vpx_codec_iter_t iterator = nullptr;
    const vpx_image_t *image = vpx_codec_get_frame(m_codec.get(), &iterator);
    if (!image || image->fmt != VPX_IMG_FMT_I420)
        return std::nullopt;
    VideoFrame picture;
    picture.width = int(image->d_w);
    picture.height = int(image->d_h);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    // BT.601 studio range, as VP8 carries it, to ARGB.
    libyuv::I420ToARGB(image->planes[VPX_PLANE_Y], image->stride[VPX_PLANE_Y], image->planes[VPX_PLANE_U],
                       image->stride[VPX_PLANE_U], image->planes[VPX_PLANE_V], image->stride[VPX_PLANE_V],
                       reinterpret_cast<std::uint8_t *>(picture.pixels.data()), picture.width * 4, picture.width,
                       picture.height);
    return picture;
}

} // namespace vorlane
