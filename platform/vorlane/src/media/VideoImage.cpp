/*
 * Turns a QImage into the plain pixel frame that renderers take, converting to 32-bit pixels first
 * where the image has another format.
 */
#include "media/VideoImage.hpp"

#include <QImage>

#include <cstring>

namespace vorlane {

VideoFrame videoFrameOf(const QImage &image) {
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    VideoFrame frame;
    // Covers an empty input as well as a failed conversion; the caller gets a default-constructed
    // frame.
    if (argb.isNull())
        return frame;
    frame.width = argb.width();
    frame.height = argb.height();
    const auto count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    // Rows that lie back to back are copied as one block. An image over a buffer with padded rows
    // takes the loop below, which leaves the padding out.
    if (argb.bytesPerLine() == qsizetype(frame.width * sizeof(std::uint32_t))) {
        const auto *pixels = reinterpret_cast<const std::uint32_t *>(argb.constBits());
        frame.pixels.assign(pixels, pixels + count);
        return frame;
    }
    frame.pixels.resize(count);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width),
                    argb.constScanLine(y), static_cast<size_t>(frame.width) * sizeof(std::uint32_t));
    return frame;
}

} // namespace vorlane
