/*
 * Paints the two moving test pictures, a peer's and a camera's, and reads back the time that a
 * camera picture carries. Each picture is a function of a name and a time in milliseconds, wrapped
 * so that negative times work too. The camera's still parts come from a cache shared by the
 * process, and the moving line and the counter are painted over a copy. Writer and reader of the
 * counter share the same block geometry, so a change to the strip or the blocks has to suit both.
 */
#include "media/VideoPattern.hpp"

#include "media/VideoImage.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <mutex>

namespace vorlane {

namespace {

constexpr std::int64_t kSweepMs = 2000;
constexpr int kStripHeight = VideoPattern::captionArea().height;
// The counter's blocks, most significant bit first, in a row at the top of the caption's strip.
constexpr int kCounterTop = 4;
constexpr int kCounterHeight = 16;

// Multiplying before dividing spreads the rounding: the edges fall at 0, 26, 53 and so on up to
// 640, so blocks are 26 or 27 pixels wide without gaps.
int counterLeft(int bit) {
    return bit * VideoPattern::kWidth / VideoPattern::kCounterBits;
}

// Text needs the font database of a GUI application.
bool canDrawText() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void drawCaption(QPainter &painter, const QRect &area, const std::string &text) {
    if (text.empty() || !canDrawText())
        return;
    QFont font = painter.font();
    // In the camera's strip of 120 rows this gives 40 pixels, which keeps the centred name below
    // the counter blocks, whose last row is 19.
    font.setPixelSize(area.height() / 3);
    font.setBold(true);
    // A long name is drawn smaller, so that it stays whole inside the picture.
    const QString shown = QString::fromStdString(text);
    const int room = area.width() * 9 / 10;
    const int wide = QFontMetrics(font).horizontalAdvance(shown);
    // With 576 pixels of room, a name 1152 wide at size 40 is drawn at 20. The size never goes
    // below 8.
    if (wide > room)
        font.setPixelSize(std::max(8, font.pixelSize() * room / wide));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, shown);
}

} // namespace

int VideoPattern::barPosition(std::int64_t elapsedMs) {
    // C++ remainders keep the sign of the dividend, so the period is added and the remainder taken
    // again: -500 becomes 1500, which puts the bar at 1500 * 592 / 2000 = 444.
    const std::int64_t phase = ((elapsedMs % kSweepMs) + kSweepMs) % kSweepMs;
    return static_cast<int>(phase * (kWidth - kBarWidth) / kSweepMs);
}

VideoFrame VideoPattern::remote(const std::string &name, std::int64_t elapsedMs) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(QColor(0x1c, 0x2b, 0x4a));
    QPainter painter(&image);
    painter.fillRect(QRect(barPosition(elapsedMs), 0, kBarWidth, kHeight), QColor(0xf2, 0xa9, 0x3b));
    drawCaption(painter, QRect(0, kHeight / 3, kWidth, kHeight / 3), name);
    // Ended before the image is handed on, since QImage makes a deep copy of an image that a
    // painter is still active on.
    painter.end();
    return videoFrameOf(image);
}

namespace {

// What stays of the camera's pictures (the bars, the dark strip and the caption), drawn once for a camera name.
QImage cameraBackground(const std::string &name) {
    // One picture is kept, for the last name asked for; another name replaces it. The lock covers
    // the check, the drawing and the copy returned, and that copy shares its pixels by reference
    // count, so it outlives a replacement.
    static std::mutex mutex;
    static std::string drawnFor;
    static QImage drawn;
    std::lock_guard lock(mutex);
    if (!drawn.isNull() && drawnFor == name)
        return drawn;
    static const QColor bars[] = {QColor(0xc0, 0xc0, 0xc0), QColor(0xc0, 0xc0, 0x00), QColor(0x00, 0xc0, 0xc0),
                                  QColor(0x00, 0xc0, 0x00), QColor(0xc0, 0x00, 0xc0), QColor(0xc0, 0x00, 0x00),
                                  QColor(0x00, 0x00, 0xc0)};
    constexpr int count = static_cast<int>(std::size(bars));
    constexpr int width = VideoPattern::kWidth, height = VideoPattern::kHeight;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < count; ++i) {
        // Each bar ends where the next begins (0, 91, 182, 274 ...), so the seven cover all 640
        // columns although 640 is no multiple of 7.
        const int left = i * width / count;
        painter.fillRect(QRect(left, 0, (i + 1) * width / count - left, height), bars[i]);
    }
    painter.fillRect(QRect(0, 0, width, kStripHeight), QColor(0x10, 0x10, 0x10));
    drawCaption(painter, QRect(0, 0, width, kStripHeight), name);
    painter.end();
    drawn = image;
    drawnFor = name;
    return drawn;
}

} // namespace

VideoFrame VideoPattern::camera(const std::string &name, std::int64_t elapsedMs) {
    // The background copied once into the picture, which is then painted on in place.
    VideoFrame frame = videoFrameOf(cameraBackground(name));
    // This image only wraps the frame's own pixels, so the vector must not be resized or
    // reassigned while it is painted on.
    QImage image(reinterpret_cast<uchar *>(frame.pixels.data()), kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
    QPainter painter(&image);
    // The line runs down the bars, under the strip.
    const std::int64_t phase = ((elapsedMs % kSweepMs) + kSweepMs) % kSweepMs;
    // The top edge moves from row 120 towards 472, so the line of 8 rows stays inside the picture;
    // at 1000 ms it is at 120 + 176 = 296.
    painter.fillRect(
        QRect(0, kStripHeight + static_cast<int>(phase * (kHeight - kStripHeight - 8) / kSweepMs), kWidth, 8),
        Qt::white);
    // The counter wraps after 16777216 ms, about 4.66 hours. A set bit becomes a light block and a
    // clear one leaves the dark strip: 5 lights blocks 21 and 23.
    const std::int64_t counter = ((elapsedMs % kCounterPeriodMs) + kCounterPeriodMs) % kCounterPeriodMs;
    for (int bit = 0; bit < kCounterBits; ++bit)
        if ((counter >> (kCounterBits - 1 - bit)) & 1)
            painter.fillRect(
                QRect(counterLeft(bit), kCounterTop, counterLeft(bit + 1) - counterLeft(bit), kCounterHeight),
                QColor(0xf0, 0xf0, 0xf0));
    painter.end();
    return frame;
}

std::optional<std::int64_t> VideoPattern::readCounter(const VideoFrame &picture) {
    if (picture.width != kWidth || picture.height != kHeight ||
        picture.pixels.size() != std::size_t(kWidth) * std::size_t(kHeight))
        return std::nullopt;
    std::int64_t counter = 0;
    // Samples are taken at the middle of each block, where blurred edges from compression reach
    // least; the first is at column 13, row 12.
    const int y = kCounterTop + kCounterHeight / 2;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        const std::uint32_t pixel = picture.pixels[std::size_t(y) * std::size_t(kWidth) +
                                                   std::size_t((counterLeft(bit) + counterLeft(bit + 1)) / 2)];
        // The threshold lies midway between the strip's 0x10 and a block's 0xf0. Nothing checks
        // that the picture bears a counter: any picture of the right size yields a number.
        const int green = int((pixel >> 8) & 0xff);
        counter = (counter << 1) | (green > 0x80 ? 1 : 0);
    }
    return counter;
}

std::int64_t VideoPattern::counterTime(std::chrono::steady_clock::time_point at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return (ms % kCounterPeriodMs + kCounterPeriodMs) % kCounterPeriodMs;
}

std::int64_t VideoPattern::counterAge(std::int64_t taken) {
    const std::int64_t now = counterTime(std::chrono::steady_clock::now());
    // The wrap keeps ages right across the counter's restart: taken at 16777200 and read at 100
    // gives 116. A time slightly ahead of now comes out as almost a whole period, not as a
    // negative age.
    return ((now - taken) % kCounterPeriodMs + kCounterPeriodMs) % kCounterPeriodMs;
}

} // namespace vorlane
