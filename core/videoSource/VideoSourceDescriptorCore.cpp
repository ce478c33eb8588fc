/*
 * Mirrors a model's screen index and window id for QML. A property write emits an lSet signal,
 * which the SafeConnection carries to the model; when the model reports a change, both values are
 * read on its side and brought back to the setters, which store and announce them. create belongs
 * on the library thread, and it links core and model before moving the core to the UI thread.
 */
#include "core/videoSource/VideoSourceDescriptorCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/videoSource/VideoSourceDescriptorModel.hpp"

namespace {

void *toHandle(qulonglong windowId) {
    return reinterpret_cast<void *>(quintptr(windowId));
}

} // namespace

QSharedPointer<VideoSourceDescriptorCore>
VideoSourceDescriptorCore::create(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor) {
    QSharedPointer<VideoSourceDescriptorCore> core(new VideoSourceDescriptorCore(descriptor), &deleteSharedLater);
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

VideoSourceDescriptorCore::VideoSourceDescriptorCore(
    const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("VideoSourceDescriptorCore"));
    m_model = Utils::makeQObject_ptr<VideoSourceDescriptorModel>(descriptor);
    m_screenSharingIndex = m_model->getScreenSharingIndex();
    m_windowId = qulonglong(quintptr(m_model->getWindowId()));
}

VideoSourceDescriptorCore::~VideoSourceDescriptorCore() = default;

void VideoSourceDescriptorCore::setSelf(const QSharedPointer<VideoSourceDescriptorCore> &me) {
    m_modelConnection = SafeConnection<VideoSourceDescriptorCore, VideoSourceDescriptorModel>::create(me, m_model);
    auto link = m_modelConnection;
    link->connectCoreSignal(&VideoSourceDescriptorCore::lSetWindowId, [this, link](qulonglong windowId) {
        link->runOnModelSide([this, windowId]() { m_model->setWindowId(toHandle(windowId)); });
    });
    link->connectCoreSignal(&VideoSourceDescriptorCore::lSetScreenIndex, [this, link](int index) {
        link->runOnModelSide([this, index]() { m_model->setScreenSharingDisplay(index); });
    });
    link->connectModelSignal(&VideoSourceDescriptorModel::videoDescriptorChanged, [this, link]() {
        // Both values are copied before the hop, so the UI side does not read the model.
        const qulonglong windowId = qulonglong(quintptr(m_model->getWindowId()));
        const int index = m_model->getScreenSharingIndex();
        link->runOnCoreSide([this, windowId, index]() {
            // The index goes last, so the screen wins if the model reports both.
            setWindowId(windowId);
            setScreenSharingDisplay(index);
        });
    });
}

void VideoSourceDescriptorCore::setScreenSharingDisplay(int index) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_screenSharingIndex == index)
        return;
    // Stored before the window is cleared, so windowIdChanged already finds the new index. Going
    // from window 7 to screen 1 stores 1, then setWindowId(0) stores 0 and, as its id is 0, does
    // not call back.
    m_screenSharingIndex = index;
    if (index >= 0 && m_windowId != 0)
        setWindowId(0);
    emit screenIndexChanged();
}

void VideoSourceDescriptorCore::setWindowId(qulonglong windowId) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_windowId == windowId)
        return;
    // The mirror case: the reset index of -1 fails the test for 0 or more, which ends the mutual
    // calls.
    m_windowId = windowId;
    if (windowId != 0 && m_screenSharingIndex >= 0)
        setScreenSharingDisplay(-1);
    emit windowIdChanged();
}
