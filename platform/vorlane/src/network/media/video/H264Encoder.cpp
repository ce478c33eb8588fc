/*
 * Turns ARGB pictures into H.264 access units with openh264. encode() trims the picture to even
 * sides, restarts the encoder through start() when the size changes, converts into m_planes and
 * joins the NAL units of all layers into one buffer. m_planes is sized by start() for the current
 * picture size, so the two must change together. Bitrate, clock and a pending key frame request
 * are members that carry over a restart.
 */
#include "network/media/video/H264Encoder.hpp"

#include <libyuv/convert_from_argb.h>
#include <wels/codec_api.h>

#include <algorithm>

namespace vorlane {

namespace {

// A key frame at least this often, for receivers that cannot ask for one.
constexpr int kIdrSeconds = 10;

} // namespace

// At least one, since encode() divides by the rate to advance its clock.
H264Encoder::H264Encoder(int bitrateKbps, int frameRate)
    : m_bitrateKbps(bitrateKbps)
    , m_frameRate(std::max(frameRate, 1)) {}

H264Encoder::~H264Encoder() {
    stop();
}

void H264Encoder::stop() {
    if (m_encoder) {
        m_encoder->Uninitialize();
        WelsDestroySVCEncoder(m_encoder);
    }
    m_encoder = nullptr;
    // A zero size matches no picture that encode() accepts, so the next one starts a new encoder.
    m_width = m_height = 0;
}

bool H264Encoder::start(int width, int height) {
    stop();
    ISVCEncoder *encoder = nullptr;
    if (WelsCreateSVCEncoder(&encoder) != 0 || !encoder)
        return false;
    int quiet = WELS_LOG_QUIET;
    encoder->SetOption(ENCODER_OPTION_TRACE_LEVEL, &quiet);
    SEncParamExt params;
    encoder->GetDefaultParams(&params);
    params.iUsageType = CAMERA_VIDEO_REAL_TIME;
    params.iPicWidth = width;
    params.iPicHeight = height;
    // openh264 counts in bits a second: 800 kbps becomes 800000. Target and maximum are equal,
    // here and in setBitrate().
    params.iTargetBitrate = m_bitrateKbps * 1000;
    params.iMaxBitrate = m_bitrateKbps * 1000;
    params.iRCMode = RC_BITRATE_MODE;
    params.fMaxFrameRate = float(m_frameRate);
    params.iTemporalLayerNum = 1;
    params.iSpatialLayerNum = 1;
    // In pictures, not seconds: 30 a second gives 300.
    params.uiIntraPeriod = unsigned(m_frameRate * kIdrSeconds);
    params.iNumRefFrame = 1;
    // The same parameter set ids every time: a receiver that missed one IDR picture's sets decodes the next.
    params.eSpsPpsIdStrategy = CONSTANT_ID;
    params.bPrefixNalAddingCtrl = false;
    params.bEnableSSEI = false;
    params.iEntropyCodingModeFlag = 0; // CAVLC: constrained baseline
    params.bEnableFrameSkip = true;
    params.iMultipleThreadIdc = 1;
    params.bEnableDenoise = false;
    params.bEnableBackgroundDetection = true;
    params.bEnableAdaptiveQuant = true;
    params.bEnableSceneChangeDetect = false;
    params.bEnableLongTermReference = false;
    auto &layer = params.sSpatialLayers[0];
    layer.iVideoWidth = width;
    layer.iVideoHeight = height;
    layer.fFrameRate = float(m_frameRate);
    // The single spatial layer carries the whole stream, so its size, frame rate and bitrates
    // repeat the overall ones.
    layer.iSpatialBitrate = params.iTargetBitrate;
    layer.iMaxSpatialBitrate = params.iMaxBitrate;
    layer.uiProfileIdc = PRO_BASELINE;
    layer.uiLevelIdc = LEVEL_3_1;
    layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    if (encoder->InitializeExt(&params) != 0) {
        // The local encoder is not yet in m_encoder, so stop() would not free it. The stored size
        // is still zero, and the next picture tries again.
        WelsDestroySVCEncoder(encoder);
        return false;
    }
    int format = videoFormatI420;
    encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    m_encoder = encoder;
    m_width = width;
    m_height = height;
    // One byte a pixel for Y and a quarter of that each for U and V: 640×480 takes 307200 + 2 ×
    // 76800 = 460800 bytes.
    m_planes.assign(size_t(width) * size_t(height) * 3 / 2, 0);
    m_keyFrameWanted = true;
    return true;
}

void H264Encoder::setBitrate(int kbps) {
    // Kept even with no encoder running, for start() to use.
    m_bitrateKbps = kbps;
    if (!m_encoder)
        return;
    SBitrateInfo target{SPATIAL_LAYER_ALL, kbps * 1000};
    m_encoder->SetOption(ENCODER_OPTION_MAX_BITRATE, &target);
    m_encoder->SetOption(ENCODER_OPTION_BITRATE, &target);
}

std::vector<VideoEncoder::Encoded> H264Encoder::encode(const VideoFrame &frame) {
    // I420 takes whole 2×2 blocks: an odd last row or column is left out.
    const int width = frame.width & ~1;
    const int height = frame.height & ~1;
    // The full size counts here, because the conversion steps through the source by its untrimmed
    // width.
    if (width <= 0 || height <= 0 || frame.pixels.size() < size_t(frame.width) * size_t(frame.height))
        return {};
    if ((width != m_width || height != m_height) && !start(width, height))
        return {};

    unsigned char *y = m_planes.data();
    // The planes lie back to back: at 640×480, U begins at byte 307200 and V at 384000.
    unsigned char *u = y + size_t(width) * size_t(height);
    unsigned char *v = u + size_t(width / 2) * size_t(height / 2);
    libyuv::ARGBToI420(reinterpret_cast<const std::uint8_t *>(frame.pixels.data()), frame.width * 4, y, width, u,
                       width / 2, v, width / 2, width, height);
    SSourcePicture picture{};
    picture.iColorFormat = videoFormatI420;
    picture.iPicWidth = width;
    picture.iPicHeight = height;
    picture.iStride[0] = width;
    picture.iStride[1] = picture.iStride[2] = width / 2;
    picture.pData[0] = y;
    picture.pData[1] = u;
    picture.pData[2] = v;
    picture.uiTimeStamp = m_timestampMs;
    // Moves on before encoding, so a picture that is skipped still takes its time. The step is
    // whole milliseconds: 33 at 30 pictures a second.
    m_timestampMs += 1000 / m_frameRate;

    // Forced again for each picture until an IDR picture has come out, as a skipped one leaves the
    // flag set.
    if (m_keyFrameWanted)
        m_encoder->ForceIntraFrame(true);
    SFrameBSInfo info{};
    if (m_encoder->EncodeFrame(&picture, &info) != cmResultSuccess || info.eFrameType == videoFrameTypeSkip ||
        info.eFrameType == videoFrameTypeInvalid)
        return {};
    Encoded encoded;
    for (int layer = 0; layer < info.iLayerNum; ++layer) {
        const SLayerBSInfo &bits = info.sLayerInfo[layer];
        int size = 0;
        for (int nal = 0; nal < bits.iNalCount; ++nal)
            size += bits.pNalLengthInByte[nal];
        // A layer's NAL units are contiguous in its buffer, so the sum of their lengths is the
        // layer's size. The bytes are copied because the buffer is the encoder's own.
        encoded.data.append(reinterpret_cast<const char *>(bits.pBsBuf), size);
    }
    if (encoded.data.isEmpty())
        return {};
    // Only an IDR picture counts; a plain intra picture does not settle the request.
    encoded.keyFrame = info.eFrameType == videoFrameTypeIDR;
    // A picture the rate control left out is no key frame: the next one is asked for again.
    m_keyFrameWanted = m_keyFrameWanted && !encoded.keyFrame;
    return {std::move(encoded)};
}

} // namespace vorlane
