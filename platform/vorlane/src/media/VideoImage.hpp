#pragma once

#include "vorlane/VideoRenderer.hpp"

class QImage;

namespace vorlane {

// A picture in the renderers' format (ARGB, row after row) from any image.
[[nodiscard]] VideoFrame videoFrameOf(const QImage &image);

} // namespace vorlane
