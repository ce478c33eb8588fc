#pragma once

namespace vorlane {

// The codecs a call's video may be sent in.
enum class VideoCodec { VP8, H264 };

} // namespace vorlane
