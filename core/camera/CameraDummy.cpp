/*
 * Supplies a framebuffer but draws and synchronises nothing, which gives the scene graph a
 * renderer to run.
 */
#include "core/camera/CameraDummy.hpp"

#include <QOpenGLFramebufferObject>

QOpenGLFramebufferObject *CameraDummy::createFramebufferObject(const QSize &size) {
    constexpr GLenum kTexture2d = 0x0DE1;
    return new QOpenGLFramebufferObject(size, kTexture2d);
}

void CameraDummy::render() {}

void CameraDummy::synchronize(QQuickFramebufferObject *) {}
