#pragma once

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <QString>
#include <QTimer>

// The handles are light; QPointer needs their complete types.
#include "core/call/CallGui.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/player/SoundPlayerGui.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

// Shows video the library draws: a call's remote video, a conference device's video, a player's video or the
// camera preview. The library makes the renderer on its thread; without one the item shows an empty frame and
// asks, a second later, to be rebuilt.
class CameraGui : public QQuickFramebufferObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CameraGui)
    Q_PROPERTY(CallGui *call READ getCall WRITE setCall NOTIFY callGuiChanged)
    Q_PROPERTY(ParticipantDeviceGui *participantDevice READ getParticipantDevice WRITE setParticipantDevice NOTIFY
                   participantDeviceGuiChanged)
    Q_PROPERTY(bool isPreview READ getIsPreview WRITE setIsPreview NOTIFY isPreviewChanged)
    Q_PROPERTY(bool isReady READ getIsReady WRITE setIsReady NOTIFY isReadyChanged)
    Q_PROPERTY(SoundPlayerGui *player READ getPlayer WRITE setPlayer NOTIFY playerGuiChanged)
    Q_PROPERTY(QString qmlName READ getQmlName WRITE setQmlName NOTIFY qmlNameChanged)

public:
    // Where the item's renderer is attached in the library.
    enum class WindowIdLocation : qint32 { None = -1, CorePreview = 0, Call = 1, ParticipantDevice = 2, Player = 3 };
    Q_ENUM(WindowIdLocation)

    explicit CameraGui(QQuickItem *parent = nullptr);
    ~CameraGui() override;

    // Render thread, while the UI thread waits: asks the library for a renderer on the library thread.
    Renderer *createRenderer() const override;
    // How long an item shows its empty frame before it asks to be rebuilt: a second by default. Tests ask sooner;
    // the next fallback takes the new delay.
    static void setRenewDelay(int ms);
    [[nodiscard]] static int renewDelay();

    [[nodiscard]] CallGui *getCall() const { return m_callGui; }
    void setCall(CallGui *callGui);
    [[nodiscard]] ParticipantDeviceGui *getParticipantDevice() const { return m_participantDeviceGui; }
    void setParticipantDevice(ParticipantDeviceGui *participantDeviceGui);
    [[nodiscard]] SoundPlayerGui *getPlayer() const { return m_playerGui; }
    void setPlayer(SoundPlayerGui *playerGui);
    [[nodiscard]] bool getIsPreview() const { return m_isPreview; }
    void setIsPreview(bool isPreview);
    [[nodiscard]] bool getIsReady() const { return m_isReady; }
    void setIsReady(bool isReady);
    [[nodiscard]] QString getQmlName() const { return m_qmlName; }
    void setQmlName(const QString &name);

    [[nodiscard]] WindowIdLocation getWindowIdLocation() const { return m_windowIdLocation; }
    [[nodiscard]] void *getNativeWindowId() const { return m_nativeWindowId; }

    // Detaches the renderer from its library object; the location and the kept id stay.
    Q_INVOKABLE void resetWindowId();

    // The renderer the library last made for each item (null when it made none).
    static QHash<CameraGui *, QQuickFramebufferObject::Renderer *> rendererRegistry;
    static QMutex rendererRegistryMutex;

signals:
    void callGuiChanged(CallGui *callGui);
    void participantDeviceGuiChanged(ParticipantDeviceGui *participantDeviceGui);
    void isPreviewChanged(bool isPreview);
    void isReadyChanged(bool isReady);
    void playerGuiChanged(SoundPlayerGui *playerGui);
    void qmlNameChanged();
    // The item needs a new renderer: its holder destroys and re-creates it.
    void requestNewRenderer();

private:
    void updateWindowIdLocation();
    void setWindowIdLocation(WindowIdLocation location);
    void setWindowId(void *windowId);
    void applyRegisteredRenderer();
    void onCallStateChanged(VorlaneEnums::CallState state);
    void onPlayerDestroyed();
    void onPlayerModelRebuilt();
    void enablePreview(bool enable);
    [[nodiscard]] QString cameraLine(const QString &text) const;

    bool m_isPreview = false;
    bool m_isReady = false;
    QTimer m_refreshTimer;
    int m_fps = 30;
    // Not owned: guarded so that a handle destroyed elsewhere reads as unset.
    QPointer<CallGui> m_callGui;
    QPointer<ParticipantDeviceGui> m_participantDeviceGui;
    QPointer<SoundPlayerGui> m_playerGui;
    void *m_nativeWindowId = nullptr;
    WindowIdLocation m_windowIdLocation = WindowIdLocation::None;
    QString m_qmlName;
    QMetaObject::Connection m_callStateConnection;
    QMetaObject::Connection m_playerDestroyedConnection;
    QMetaObject::Connection m_playerRebuiltConnection;
};
