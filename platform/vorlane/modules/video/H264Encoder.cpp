#include "H264Encoder.hpp"

#include <wels/codec_api.h>

namespace vorlane {

H264Encoder::~H264Encoder() {
    stop();
}

void H264Encoder::stop() {
    if (m_encoder) {
        m_encoder->Uninitialize();
        WelsDestroySVCEncoder(m_encoder);
    }
    m_encoder = nullptr;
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
    params.iTargetBitrate = m_bitrateKbps * 1000;
    params.iMaxBitrate = m_bitrateKbps * 1000;
    params.iRCMode = RC_BITRATE_MODE;
    params.fMaxFrameRate = float(m_frameRate);
    params.iTemporalLayerNum = 1;
    params.iSpatialLayerNum = 1;
    params.uiIntraPeriod = unsigned(m_frameRate * kKeyFrameSeconds);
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
    layer.iSpatialBitrate = params.iTargetBitrate;
    layer.iMaxSpatialBitrate = params.iMaxBitrate;
    layer.uiProfileIdc = PRO_BASELINE;
    layer.uiLevelIdc = LEVEL_3_1;
    layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    if (encoder->InitializeExt(&params) != 0) {
        WelsDestroySVCEncoder(encoder);
        return false;
    }
    int format = videoFormatI420;
    encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    m_encoder = encoder;
    m_width = width;
    m_height = height;
    m_planes.assign(size_t(width) * size_t(height) * 3 / 2, 0);
    return true;
}

void H264Encoder::setBitrate(int kbps) {
    m_bitrateKbps = kbps;
    if (!m_encoder)
        return;
    SBitrateInfo target{SPATIAL_LAYER_ALL, kbps * 1000};
    m_encoder->SetOption(ENCODER_OPTION_MAX_BITRATE, &target);
    m_encoder->SetOption(ENCODER_OPTION_BITRATE, &target);
}

VideoEncoder::Planes H264Encoder::picture() {
    Planes planes;
    planes.data[0] = m_planes.data();
    planes.data[1] = planes.data[0] + size_t(m_width) * size_t(m_height);
    planes.data[2] = planes.data[1] + size_t(m_width / 2) * size_t(m_height / 2);
    planes.stride[0] = m_width;
    planes.stride[1] = planes.stride[2] = m_width / 2;
    return planes;
}

std::vector<VideoEncoder::Encoded> H264Encoder::compress(bool keyFrame) {
    const Planes planes = picture();
    SSourcePicture source{};
    source.iColorFormat = videoFormatI420;
    source.iPicWidth = m_width;
    source.iPicHeight = m_height;
    for (int plane = 0; plane < 3; ++plane) {
        source.iStride[plane] = planes.stride[plane];
        source.pData[plane] = planes.data[plane];
    }
    source.uiTimeStamp = m_timestampMs;
    m_timestampMs += 1000 / m_frameRate;

    if (keyFrame)
        m_encoder->ForceIntraFrame(true);
    SFrameBSInfo info{};
    if (m_encoder->EncodeFrame(&source, &info) != cmResultSuccess || info.eFrameType == videoFrameTypeSkip ||
        info.eFrameType == videoFrameTypeInvalid)
        return {};
    Encoded encoded;
    for (int layer = 0; layer < info.iLayerNum; ++layer) {
        const SLayerBSInfo &bits = info.sLayerInfo[layer];
        int size = 0;
        for (int nal = 0; nal < bits.iNalCount; ++nal)
            size += bits.pNalLengthInByte[nal];
        encoded.data.append(reinterpret_cast<const char *>(bits.pBsBuf), size);
    }
    if (encoded.data.isEmpty())
        return {};
    encoded.keyFrame = info.eFrameType == videoFrameTypeIDR;
    return {std::move(encoded)};
}

} // namespace vorlane
