#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The frame waits of the Qt Quick tests (QML singleton FrameWaits, module "SettingsTest"). TestCase's
// waitForRendering counts the frames with a signal spy on the render thread and is not safe with the threaded
// render loop (see SwappedFrames).
class FrameWaits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Asks the window of `item` for a frame and waits for it; false when the item has no window or no frame came
    // within `timeoutMs`.
    Q_INVOKABLE bool rendered(QQuickItem *item, int timeoutMs = 5000);
};
