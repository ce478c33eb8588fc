/*
 * Turns ARGB pictures into VP8 frames with libvpx. encode() trims the picture to even sides, has
 * start() build a codec and an I420 image whenever that size differs from the running one,
 * converts into the image and collects the packets that come out. stop() sets the stored size to
 * zero, so the next picture starts a new codec. The wanted bitrate and a pending key frame request
 * live in members, so they outlast a restart.
 */
#include "network/media/Vp8Encoder.hpp"

#include <libyuv/convert_from_argb.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>

namespace vorlane {

namespace {

// Real-time speed (VP8's -16…16; higher is faster and coarser).
constexpr int kSpeed = 8;
// A key frame at least this often, for receivers that cannot ask for one.
constexpr int kKeyFrameSeconds = 10;

} // namespace

// At least one frame a second, since the rate becomes the timebase's denominator in start().
Vp8Encoder::Vp8Encoder(int bitrateKbps, int frameRate)
    : m_bitrateKbps(bitrateKbps)
    , m_frameRate(std::max(frameRate, 1)) {}

Vp8Encoder::~Vp8Encoder() {
    stop();
}

void Vp8Encoder::stop() {
    // libvpx frees what the context holds; resetting the pointer then frees only the struct
    // itself.
    if (m_codec)
        vpx_codec_destroy(m_codec.get());
    m_codec.reset();
    if (m_image)
        vpx_img_free(m_image);
    m_image = nullptr;
    m_width = m_height = 0;
}

bool Vp8Encoder::start(int width, int height) {
    stop();
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return false;
    config.g_w = unsigned(width);
    config.g_h = unsigned(height);
    // One tick is one picture, which is why encode() counts m_pts up by one and passes a duration
    // of 1.
    config.g_timebase = {1, m_frameRate};
    config.g_threads = 1;
    config.g_lag_in_frames = 0;
    config.g_pass = VPX_RC_ONE_PASS;
    config.g_error_resilient = VPX_ERROR_RESILIENT_DEFAULT;
    config.rc_end_usage = VPX_CBR;
    config.rc_target_bitrate = unsigned(m_bitrateKbps);
    config.rc_min_quantizer = 2;
    config.rc_max_quantizer = 63;
    // Past the bound, pictures are left out rather than the rate exceeded.
    config.rc_dropframe_thresh = 30;
    config.rc_buf_initial_sz = 500;
    config.rc_buf_optimal_sz = 600;
    config.rc_buf_sz = 1000;
    config.kf_mode = VPX_KF_AUTO;
    // Counted in pictures: 30 a second gives 300.
    config.kf_max_dist = unsigned(m_frameRate * kKeyFrameSeconds);
    auto codec = std::make_unique<vpx_codec_ctx>();
    if (vpx_codec_enc_init(codec.get(), vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return false;
    vpx_codec_control(codec.get(), VP8E_SET_CPUUSED, kSpeed);
    vpx_codec_control(codec.get(), VP8E_SET_STATIC_THRESHOLD, 1);
    vpx_codec_control(codec.get(), VP8E_SET_NOISE_SENSITIVITY, 0);
    m_image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(width), unsigned(height), 16);
    // The members take the codec and the size only after this last step that can fail. Until then
    // the size stays 0×0, so the next picture tries again.
    if (!m_image) {
        vpx_codec_destroy(codec.get());
        return false;
    }
    m_codec = std::move(codec);
    m_width = width;
    m_height = height;
    m_keyFrameWanted = true;
    return true;
}

void Vp8Encoder::setBitrate(int kbps) {
    m_bitrateKbps = kbps;
    if (!m_codec)
        return;
    // Starts from the running configuration so that only the bitrate changes and the codec keeps
    // its references.
    vpx_codec_enc_cfg_t config = *m_codec->config.enc;
    config.rc_target_bitrate = unsigned(kbps);
    vpx_codec_enc_config_set(m_codec.get(), &config);
}

std::vector<Vp8Encoder::Encoded> Vp8Encoder::encode(const VideoFrame &frame) {
    // I420 takes whole 2×2 blocks: an odd last row or column is left out.
    const int width = frame.width & ~1;
    const int height = frame.height & ~1;
    // Checked against the untrimmed size, because the conversion steps through the source by its
    // full width: a 641×481 picture is encoded as 640×480 but read with a stride of 641 pixels.
    if (width <= 0 || height <= 0 || frame.pixels.size() < size_t(frame.width) * size_t(frame.height))
        return {};
    if ((width != m_width || height != m_height) && !start(width, height))
        return {};

    libyuv::ARGBToI420(reinterpret_cast<const std::uint8_t *>(frame.pixels.data()), frame.width * 4,
                       m_image->planes[VPX_PLANE_Y], m_image->stride[VPX_PLANE_Y], m_image->planes[VPX_PLANE_U],
                       m_image->stride[VPX_PLANE_U], m_image->planes[VPX_PLANE_V], m_image->stride[VPX_PLANE_V], width,
                       height);

    // The request is cleared below only when a key frame comes out, so it is repeated for each
    // picture until then.
    const vpx_enc_frame_flags_t flags = m_keyFrameWanted ? VPX_EFLAG_FORCE_KF : 0;
    if (vpx_codec_encode(m_codec.get(), m_image, m_pts++, 1, flags, VPX_DL_REALTIME) != VPX_CODEC_OK)
        return {};
    std::vector<Encoded> out;
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_codec_cx_pkt_t *packet = vpx_codec_get_cx_data(m_codec.get(), &iterator)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        Encoded encoded;
        // Copied, because the packet's buffer belongs to the codec and is valid only until its
        // next call.
        encoded.data = QByteArray(static_cast<const char *>(packet->data.frame.buf), int(packet->data.frame.sz));
        encoded.keyFrame = (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        m_keyFrames += encoded.keyFrame ? 1 : 0;
        // A picture the rate control left out is no key frame: the next one is asked for again.
        m_keyFrameWanted = m_keyFrameWanted && !encoded.keyFrame;
        out.push_back(std::move(encoded));
    }
    return out;
}

} // namespace vorlane
