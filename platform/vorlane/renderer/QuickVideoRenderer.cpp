/*
 * Carries video frames from the engine to Qt Quick's render thread and draws the latest one.
 * present stores a copy of a frame in a VideoFrameSlot, and render takes it from there, fits it on
 * the CPU and uploads it into the framebuffer's texture. The registry finds a slot by window id. A
 * slot may outlive its renderer in the hands of a caller, so the destructor closes it and later
 * frames are dropped.
 */
#include "QuickVideoRenderer.hpp"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickOpenGLUtils>

namespace vorlane {

bool VideoFrameSlot::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

void VideoFrameSlot::present(VideoFrame frame) {
    // A 640 by 480 frame needs at least 307200 pixels; a shorter one is dropped and the previous
    // picture stays. The product is taken in size_t, as it could overflow an int.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
        return;
    // The image owns a copy, so the frame's buffer may go.
    const QImage image = QImage(reinterpret_cast<const uchar *>(frame.pixels.data()), frame.width, frame.height,
                                frame.width * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_ARGB32)
                             .copy();
    // Taken after the copy, so the render thread does not wait while pixels are copied.
    std::lock_guard lock(m_mutex);
    if (m_open)
        m_frame = image;
}

void VideoFrameSlot::close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_frame = QImage();
}

QImage VideoFrameSlot::frame() const {
    std::lock_guard lock(m_mutex);
    // QImage shares its pixels, so this copy is cheap and stays valid when present replaces the
    // frame.
    return m_frame;
}

void QuickVideoRendererRegistry::add(void *windowId, const std::shared_ptr<VideoFrameSlot> &slot) {
    std::lock_guard lock(m_mutex);
    m_slots[windowId] = slot;
}

void QuickVideoRendererRegistry::remove(void *windowId) {
    std::lock_guard lock(m_mutex);
    m_slots.erase(windowId);
}

std::shared_ptr<VideoFrameSlot> QuickVideoRendererRegistry::find(void *windowId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_slots.find(windowId);
    return found == m_slots.end() ? nullptr : found->second;
}

// The slot must not be null, as render and the destructor use it unasked. The registry is held
// weakly and may go first.
QuickVideoRenderer::QuickVideoRenderer(std::shared_ptr<VideoFrameSlot> slot,
                                       std::weak_ptr<QuickVideoRendererRegistry> registry)
    : m_slot(std::move(slot))
    , m_registry(std::move(registry)) {}

QuickVideoRenderer::~QuickVideoRenderer() {
    // First out of the registry, so no new hand-over finds it; then closed for those already holding it.
    if (const auto registry = m_registry.lock())
        registry->remove(windowId());
    m_slot->close();
}

QOpenGLFramebufferObject *QuickVideoRenderer::createFramebufferObject(const QSize &size) {
    return new QOpenGLFramebufferObject(size, GL_TEXTURE_2D);
}

void QuickVideoRenderer::render() {
    QOpenGLFramebufferObject *target = framebufferObject();
    const QImage frame = m_slot->frame();
    // A null image has cache key 0 and m_shownFrame starts at -1, so the first call paints black
    // even without a frame.
    if (frame.cacheKey() == m_shownFrame && m_shownSize == target->size())
        return;
    m_shownFrame = frame.cacheKey();
    m_shownSize = target->size();

    // The picture is fitted on the CPU and written straight into the framebuffer's texture, upside down as the
    // item's vertical mirroring turns it back.
    QImage picture(target->size(), QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::black);
    if (!frame.isNull()) {
        QPainter painter(&picture);
        // A 640 by 480 frame in a 1920 by 1080 target becomes 1440 by 1080, with 240 black columns
        // on either side.
        const QSize scaled = frame.size().scaled(picture.size(), Qt::KeepAspectRatio);
        QRect placed(QPoint(0, 0), scaled);
        placed.moveCenter(picture.rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed, frame);
    }
    picture.mirror();
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    constexpr GLenum kPixelUnpackBuffer = 0x88EC;
    constexpr GLenum kUnpackRowLength = 0x0CF2;
    // With a buffer bound, constBits would be read as an offset into it; a leftover row length
    // would skew the rows.
    gl->glBindBuffer(kPixelUnpackBuffer, 0);
    gl->glPixelStorei(kUnpackRowLength, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glBindTexture(GL_TEXTURE_2D, target->texture());
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        picture.constBits());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // Qt Quick expects its own GL state after this call.
    QQuickOpenGLUtils::resetOpenGLState();
}

} // namespace vorlane
