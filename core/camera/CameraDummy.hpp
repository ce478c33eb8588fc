#pragma once

#include <QQuickFramebufferObject>

// The renderer of a video item that got none from the library: an empty frame.
class CameraDummy : public QQuickFramebufferObject::Renderer {
public:
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void render() override;
    void synchronize(QQuickFramebufferObject *item) override;
};
