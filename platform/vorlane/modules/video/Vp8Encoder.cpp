#include "Vp8Encoder.hpp"

#include <QByteArray>

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

namespace vorlane {

namespace {

// Real-time speed (VP8's -16…16; higher is faster and coarser).
constexpr int kSpeed = 8;

} // namespace

Vp8Encoder::Vp8Encoder(int bitrateKbps, int frameRate)
    : VideoEncoder(bitrateKbps, frameRate) {}

Vp8Encoder::~Vp8Encoder() {
    stop();
}

void Vp8Encoder::stop() {
    if (m_codec)
        vpx_codec_destroy(m_codec.get());
    m_codec.reset();
    if (m_image)
        vpx_img_free(m_image);
    m_image = nullptr;
}

bool Vp8Encoder::start(int width, int height) {
    stop();
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return false;
    config.g_w = unsigned(width);
    config.g_h = unsigned(height);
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
    config.kf_max_dist = unsigned(m_frameRate * kKeyFrameSeconds);
    auto codec = std::make_unique<vpx_codec_ctx>();
    if (vpx_codec_enc_init(codec.get(), vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return false;
    vpx_codec_control(codec.get(), VP8E_SET_CPUUSED, kSpeed);
    vpx_codec_control(codec.get(), VP8E_SET_STATIC_THRESHOLD, 1);
    vpx_codec_control(codec.get(), VP8E_SET_NOISE_SENSITIVITY, 0);
    m_image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(width), unsigned(height), 16);
    if (!m_image) {
        vpx_codec_destroy(codec.get());
        return false;
    }
    m_codec = std::move(codec);
    return true;
}

void Vp8Encoder::setBitrate(int kbps) {
    m_bitrateKbps = kbps;
    if (!m_codec)
        return;
    vpx_codec_enc_cfg_t config = *m_codec->config.enc;
    config.rc_target_bitrate = unsigned(kbps);
    vpx_codec_enc_config_set(m_codec.get(), &config);
}

VideoEncoder::Planes Vp8Encoder::picture() {
    Planes planes;
    for (int plane : {VPX_PLANE_Y, VPX_PLANE_U, VPX_PLANE_V}) {
        planes.data[plane] = m_image->planes[plane];
        planes.stride[plane] = m_image->stride[plane];
    }
    return planes;
}

std::vector<VideoEncoder::Encoded> Vp8Encoder::compress(bool keyFrame) {
    const vpx_enc_frame_flags_t flags = keyFrame ? VPX_EFLAG_FORCE_KF : 0;
    if (vpx_codec_encode(m_codec.get(), m_image, m_pts++, 1, flags, VPX_DL_REALTIME) != VPX_CODEC_OK)
        return {};
    std::vector<Encoded> out;
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_codec_cx_pkt_t *packet = vpx_codec_get_cx_data(m_codec.get(), &iterator)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        Encoded encoded;
        encoded.data = QByteArray(static_cast<const char *>(packet->data.frame.buf), int(packet->data.frame.sz));
        encoded.keyFrame = (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        m_keyFrames += encoded.keyFrame ? 1 : 0;
        out.push_back(std::move(encoded));
    }
    return out;
}

} // namespace vorlane
