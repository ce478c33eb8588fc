#include "media/VideoImage.hpp"

#include <QImage>

#include <cstring>

namespace vorlane {

VideoFrame videoFrameOf(const QImage &image) {
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    VideoFrame frame;
    if (argb.isNull())
        return frame;
    frame.width = argb.width();
    frame.height = argb.height();
    frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width),
                    argb.constScanLine(y), static_cast<size_t>(frame.width) * sizeof(std::uint32_t));
    return frame;
}

} // namespace vorlane
