/*
 * Shows video in a QML item whose renderer comes from the library. updateWindowIdLocation picks
 * the source: player, preview, call or remote device. createRenderer asks that source for a native
 * window id, which is itself the Qt renderer, and records it in rendererRegistry; shortly
 * afterwards applyRegisteredRenderer hands the pointer back to the source through setWindowId.
 * When the source gives none, a CameraDummy stands in and requestNewRenderer is emitted after the
 * retry delay. Creating a renderer waits for the library thread, while window ids for calls,
 * devices and players are only posted to it.
 */
#include "core/camera/CameraGui.hpp"

#include <QDebug>
#include <atomic>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/camera/CameraDummy.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/player/SoundPlayerCore.hpp"
#include "core/player/SoundPlayerGui.hpp"
#include "framework/thread/Thread.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/participant/ParticipantDeviceModel.hpp"
#include "model/player/SoundPlayerModel.hpp"
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/ParticipantDevice.hpp>

// Written by createRenderer, which Qt may call on its render thread, and read on the item's own
// thread, hence the mutex.
QHash<CameraGui *, QQuickFramebufferObject::Renderer *> CameraGui::rendererRegistry;
QMutex CameraGui::rendererRegistryMutex;

namespace {

// Runs `work` on the library thread and waits for it; at once when already there. Nothing without a core model
// or once its thread has stopped (an item destroyed at shutdown), where waiting would never end.
template <class Work> void runOnLibraryThreadAndWait(Work work) {
    // A blocking call to the thread one is already on would deadlock, so the work runs directly
    // here and in the current-thread case below.
    if (isLibraryThread()) {
        work();
        return;
    }
    const auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QThread *thread = coreModel->thread();
    if (thread == QThread::currentThread())
        work();
    else if (thread && thread->isRunning())
        QMetaObject::invokeMethod(coreModel.get(), work, Qt::BlockingQueuedConnection);
}

// Posts `work` to the library thread without waiting.
template <class Work> void postToLibraryThread(Work work) {
    // The default connection type runs the work at once if the caller is already on that thread.
    // Otherwise it runs later, so the work must capture values and not references to the caller's
    // locals.
    if (const auto coreModel = CoreModel::getInstance())
        QMetaObject::invokeMethod(coreModel.get(), work);
}

std::shared_ptr<vorlane::Core> libraryCore() {
    const auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

// A null handle, or one without a core, gives a null model, so callers have a single pointer to
// test. The two helpers below work alike.
std::shared_ptr<CallModel> callModelOf(CallGui *callGui) {
    return callGui && callGui->getCore() ? callGui->getCore()->getModel() : nullptr;
}

std::shared_ptr<ParticipantDeviceModel> deviceModelOf(ParticipantDeviceGui *deviceGui) {
    return deviceGui && deviceGui->getCore() ? deviceGui->getCore()->getModel() : nullptr;
}

std::shared_ptr<SoundPlayerModel> playerModelOf(SoundPlayerGui *playerGui) {
    return playerGui && playerGui->getCore() ? playerGui->getCore()->getModel() : nullptr;
}

} // namespace

CameraGui::CameraGui(QQuickItem *parent)
    : QQuickFramebufferObject(parent) {
    checkMainThread(nameOfClass());
    setMirrorVertically(true);
    // The interval is in whole milliseconds: a rate of 30 gives 33.
    m_refreshTimer.setInterval(1000 / m_fps);
    // The scene graph redraws an item only on request; the timer asks at a steady rate, so new
    // video frames appear without a signal for each.
    connect(&m_refreshTimer, &QTimer::timeout, this, &QQuickItem::update, Qt::QueuedConnection);
    m_refreshTimer.start();
}

CameraGui::~CameraGui() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    m_refreshTimer.stop();
    // The preview is a setting of the whole core, so an item that goes while it is the preview
    // switches it off.
    if (m_isPreview)
        enablePreview(false);
}

QString CameraGui::cameraLine(const QString &text) const {
    // The bracket opened here is closed by the text: the name `main` with `) Camera to CallModel`
    // gives `[Camera] (main) Camera to CallModel`.
    return QStringLiteral("[Camera] (") + m_qmlName + text;
}

QQuickFramebufferObject::Renderer *CameraGui::createRenderer() const {
    // Qt declares this method const, yet the item has to be registered and the timers below change
    // its state.
    auto *self = const_cast<CameraGui *>(this);
    qDebug().noquote() << logFormat().arg(QStringLiteral("CreateRenderer"));

    // The UI thread waits meanwhile, so the handles hold still; their models are read here.
    void *answer = nullptr;
    // `answer` stays null for None and whenever the core, the model or its library object is null;
    // the method then ends with a dummy.
    switch (m_windowIdLocation) {
    case WindowIdLocation::CorePreview:
        qInfo().noquote() << cameraLine(QStringLiteral(") Camera create from Preview"));
        // Capturing `answer` by reference works only because the helper returns after the work has
        // run or been skipped. Posting it would write to a dead local.
        runOnLibraryThreadAndWait([&answer] {
            if (const auto core = libraryCore())
                answer = core->createNativePreviewWindowId(nullptr);
        });
        break;
    case WindowIdLocation::Call: {
        qInfo().noquote() << cameraLine(QStringLiteral(") Camera create from CallModel"));
        const auto model = callModelOf(m_callGui);
        // The model is captured by value, which keeps it alive while the library thread uses it.
        runOnLibraryThreadAndWait([&answer, model] {
            if (const auto call = model ? model->getLibraryObject() : nullptr)
                answer = call->createNativeVideoWindowId();
        });
        break;
    }
    case WindowIdLocation::ParticipantDevice: {
        qInfo().noquote() << cameraLine(QStringLiteral(") Camera create from ParticipantDeviceModel"));
        const auto model = deviceModelOf(m_participantDeviceGui);
        runOnLibraryThreadAndWait([&answer, model] {
            if (const auto device = model ? model->getLibraryObject() : nullptr)
                answer = device->createNativeVideoWindowId();
        });
        break;
    }
    case WindowIdLocation::Player: {
        qInfo().noquote() << cameraLine(QStringLiteral(") Camera create from SoundPlayerModel"));
        const auto model = playerModelOf(m_playerGui);
        runOnLibraryThreadAndWait([&answer, model] {
            if (model)
                answer = model->createWindowId();
        });
        break;
    }
    case WindowIdLocation::None:
        break;
    }

    // The library returns an opaque pointer and the cast checks nothing: it relies on the window
    // id being a Qt renderer object.
    auto *renderer = static_cast<QQuickFramebufferObject::Renderer *>(answer);
    {
        QMutexLocker locker(&rendererRegistryMutex);
        // A null result is stored too, so that the pointer of an earlier renderer is not applied
        // again.
        rendererRegistry[self] = renderer;
    }
    // With the item as context, the step runs on the item's thread, after this method has
    // returned, and is dropped if the item is destroyed first.
    QTimer::singleShot(1, self, [self] { self->applyRegisteredRenderer(); });
    if (renderer) {
        QTimer::singleShot(1, self, [self] { self->setIsReady(true); });
        return renderer;
    }
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("(%1) Setting Camera to Dummy, %2").arg(m_qmlName).arg(static_cast<int>(m_windowIdLocation)));
    QTimer::singleShot(1, self, [self] { self->setIsReady(false); });
    // The delay is atomic because it is set on the item's thread and may be read here on the
    // render thread. Nothing is created again at this point: the signal only asks for it.
    QTimer::singleShot(m_rendererRetryDelay.load(), self, [self] { emit self->requestNewRenderer(); });
    // The scene graph owns and deletes the renderer it is given, so each fallback needs a new
    // object.
    return new CameraDummy();
}

void CameraGui::applyRegisteredRenderer() {
    // The lock is held across setWindowId, which waits for the library thread in the CorePreview
    // case. Work on that thread must therefore not take this mutex, or both would wait forever.
    QMutexLocker locker(&rendererRegistryMutex);
    m_nativeWindowId = rendererRegistry.value(this, nullptr);
    setWindowId(m_nativeWindowId);
}

void CameraGui::setCall(CallGui *callGui) {
    if (m_callGui == callGui)
        return;
    // Otherwise the end of the previous call would still reset the window id of this item.
    disconnect(m_callStateConnection);
    m_callGui = callGui;
    if (callGui && callGui->getCore())
        m_callStateConnection =
            connect(callGui->getCore(), &CallCore::stateChanged, this, &CameraGui::onCallStateChanged);
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set Call")) << callGui;
    emit callGuiChanged(callGui);
    updateWindowIdLocation();
}

void CameraGui::setParticipantDevice(ParticipantDeviceGui *participantDeviceGui) {
    if (m_participantDeviceGui == participantDeviceGui)
        return;
    m_participantDeviceGui = participantDeviceGui;
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set Device")) << participantDeviceGui;
    emit participantDeviceGuiChanged(participantDeviceGui);
    updateWindowIdLocation();
}

void CameraGui::setPlayer(SoundPlayerGui *playerGui) {
    if (m_playerGui == playerGui)
        return;
    disconnect(m_playerDestroyedConnection);
    disconnect(m_playerRebuiltConnection);
    m_playerGui = playerGui;
    // The player is watched on two levels: destruction of the handle ends the Player source, while
    // a rebuilt model inside its core needs the window id again.
    if (playerGui) {
        m_playerDestroyedConnection = connect(playerGui, &QObject::destroyed, this, &CameraGui::onPlayerDestroyed);
        if (playerGui->getCore())
            m_playerRebuiltConnection =
                connect(playerGui->getCore(), &SoundPlayerCore::modelRebuilt, this, &CameraGui::onPlayerModelRebuilt);
    }
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set Player")) << playerGui;
    emit playerGuiChanged(playerGui);
    updateWindowIdLocation();
}

void CameraGui::enablePreview(bool enable) {
    // Waits for the library, so the preview is already switched when setIsPreview goes on to
    // choose the source.
    runOnLibraryThreadAndWait([enable] {
        qDebug().noquote() << QStringLiteral("[CameraGui] ") +
                                  (enable ? QStringLiteral("Activation") : QStringLiteral("Deactivation"));
        if (const auto core = libraryCore())
            core->enableVideoPreview(enable);
    });
}

void CameraGui::setIsPreview(bool isPreview) {
    if (m_isPreview == isPreview)
        return;
    // Set before updateWindowIdLocation, which reads it. The later update() requests a frame even
    // if the source stays the same, as for an item without any source, which is on CorePreview
    // already.
    m_isPreview = isPreview;
    enablePreview(isPreview);
    updateWindowIdLocation();
    update();
    emit isPreviewChanged(isPreview);
}

void CameraGui::setIsReady(bool isReady) {
    if (m_isReady == isReady)
        return;
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set IsReady")) << isReady;
    m_isReady = isReady;
    emit isReadyChanged(isReady);
}

void CameraGui::setQmlName(const QString &name) {
    if (m_qmlName == name)
        return;
    m_qmlName = name;
    emit qmlNameChanged();
}

void CameraGui::setRendererRetryDelay(int ms) {
    if (m_rendererRetryDelay == ms)
        return;
    // Takes effect with the next dummy renderer; a retry timer already started keeps its delay.
    m_rendererRetryDelay = ms;
    emit rendererRetryDelayChanged();
}

void CameraGui::resetWindowId() {
    // m_nativeWindowId keeps its value, so a later change of source can apply the same pointer
    // again.
    setWindowId(nullptr);
}

void CameraGui::updateWindowIdLocation() {
    // The first match wins: an item with a player and a call shows the player, and one with a call
    // and a device shows the call. A device counts only when it has a core and is not local; the
    // local device falls through to the preview, as does an item with no source.
    if (m_playerGui)
        setWindowIdLocation(WindowIdLocation::Player);
    else if (m_isPreview)
        setWindowIdLocation(WindowIdLocation::CorePreview);
    else if (m_callGui)
        setWindowIdLocation(WindowIdLocation::Call);
    else if (m_participantDeviceGui && m_participantDeviceGui->getCore() &&
             !m_participantDeviceGui->getCore()->getIsLocal())
        setWindowIdLocation(WindowIdLocation::ParticipantDevice);
    else
        setWindowIdLocation(WindowIdLocation::CorePreview);
}

void CameraGui::setWindowIdLocation(WindowIdLocation location) {
    if (m_windowIdLocation == location)
        return;
    qDebug().noquote() << logFormat()
                              .arg(QStringLiteral("Update Window Id location from %2 to %3"))
                              .arg(static_cast<int>(m_windowIdLocation))
                              .arg(static_cast<int>(location));
    // setWindowId acts on the current m_windowIdLocation, so the order matters. Going from Call to
    // Player with both handles set, the call first receives null, then the location changes, then
    // the player receives m_nativeWindowId. Switching the location first would leave the old
    // source with the pointer.
    setWindowId(nullptr);
    m_windowIdLocation = location;
    setWindowId(m_nativeWindowId);
}

// Gives the pointer to the current source, or detaches it with null. The pointer is not stored
// here; m_nativeWindowId is set in applyRegisteredRenderer.
void CameraGui::setWindowId(void *windowId) {
    qDebug().noquote() << logFormat().arg(QStringLiteral("Apply Qt Renderer to SDK")) << windowId;
    switch (m_windowIdLocation) {
    case WindowIdLocation::CorePreview:
        qInfo().noquote() << cameraLine(QStringLiteral(") Camera to CorePreview"));
        // The preview belongs to the core and is waited for, unlike the three posted cases below.
        runOnLibraryThreadAndWait([windowId] {
            if (const auto core = libraryCore())
                core->setNativePreviewWindowId(windowId);
        });
        break;
    case WindowIdLocation::Call:
        if (m_callGui) {
            qInfo().noquote() << cameraLine(QStringLiteral(") Camera to CallModel"));
            // The step does nothing once the handle or the model is gone.
            postToLibraryThread([guard = m_callGui, weakModel = std::weak_ptr(callModelOf(m_callGui)), windowId] {
                // Only a weak pointer travels with the queued step, so waiting in the queue does
                // not prolong the model's life; the lock holds it just for this step.
                const auto model = weakModel.lock();
                if (!guard || !model)
                    return;
                if (const auto call = model->getLibraryObject())
                    call->setNativeVideoWindowId(windowId);
            });
        }
        break;
    case WindowIdLocation::ParticipantDevice:
        if (m_participantDeviceGui) {
            qInfo().noquote() << cameraLine(QStringLiteral(") Camera to ParticipantDevice"));
            postToLibraryThread([guard = m_participantDeviceGui,
                                 weakModel = std::weak_ptr(deviceModelOf(m_participantDeviceGui)), windowId] {
                const auto model = weakModel.lock();
                if (!guard || !model)
                    return;
                if (const auto device = model->getLibraryObject())
                    device->setNativeVideoWindowId(windowId);
            });
        }
        break;
    case WindowIdLocation::Player:
        if (m_playerGui) {
            qInfo().noquote() << cameraLine(QStringLiteral(") Camera to SoundPlayer"));
            postToLibraryThread([guard = m_playerGui, weakModel = std::weak_ptr(playerModelOf(m_playerGui)), windowId] {
                const auto model = weakModel.lock();
                if (guard && model)
                    model->setWindowId(windowId);
            });
        }
        break;
    case WindowIdLocation::None:
        break;
    }
}

void CameraGui::onCallStateChanged(VorlaneEnums::CallState state) {
    // A call has connected while the item is on the preview with no renderer from the library, so
    // a new one is requested at once instead of waiting for the retry timer.
    if (m_windowIdLocation == WindowIdLocation::CorePreview && state == VorlaneEnums::CallState::Connected &&
        !m_isReady) {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("Request new renderer because of not being Ready on CallState as Connected"));
        emit requestNewRenderer();
    } else if (m_windowIdLocation == WindowIdLocation::Call &&
               (state == VorlaneEnums::CallState::End || state == VorlaneEnums::CallState::Error ||
                state == VorlaneEnums::CallState::Released)) {
        // The renderer may go with the view of the ended call: the library must not keep it.
        resetWindowId();
    }
}

void CameraGui::onPlayerDestroyed() {
    // Cleared before the location changes, so that detaching the Player source finds no handle and
    // posts nothing. The source then stays None until a setter chooses again.
    m_playerGui = nullptr;
    setWindowIdLocation(WindowIdLocation::None);
}

void CameraGui::onPlayerModelRebuilt() {
    // The rebuilt model has not received the window id yet, so the current pointer is applied
    // again. With another source in use the player is not shown and needs none.
    if (m_windowIdLocation == WindowIdLocation::Player)
        setWindowId(m_nativeWindowId);
}
