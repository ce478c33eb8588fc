#pragma once

#include <QObject>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class VideoSourceDescriptor;
} // namespace vorlane
class VideoSourceDescriptorModel;
template <class A, class B> class SafeConnection;

// UI-thread object of a call's screen-sharing source: the chosen screen by index or window by id. A
// write asks the library thread; the property changes when the model answers. A screen index of 0 or
// more and a window id other than 0 are never announced together.
class VideoSourceDescriptorCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(VideoSourceDescriptorCore)
    Q_PROPERTY(int screenSharingIndex READ getScreenSharingIndex WRITE lSetScreenIndex NOTIFY screenIndexChanged)
    Q_PROPERTY(qulonglong windowId READ getWindowId WRITE lSetWindowId NOTIFY windowIdChanged)

public:
    // Library thread; a null descriptor gives an object without a source. The object is moved to the UI thread.
    [[nodiscard]] static QSharedPointer<VideoSourceDescriptorCore>
    create(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor);
    explicit VideoSourceDescriptorCore(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor);
    ~VideoSourceDescriptorCore() override;

    void setSelf(const QSharedPointer<VideoSourceDescriptorCore> &me);

    [[nodiscard]] std::shared_ptr<VideoSourceDescriptorModel> getModel() const { return m_model; }
    [[nodiscard]] int getScreenSharingIndex() const { return m_screenSharingIndex; }
    [[nodiscard]] qulonglong getWindowId() const { return m_windowId; }

    // UI thread: store the answer of the model.
    void setScreenSharingDisplay(int index);
    void setWindowId(qulonglong windowId);

signals:
    void videoDescriptorChanged();
    void windowIdChanged();
    void screenIndexChanged();
    void lSetWindowId(qulonglong windowId);
    void lSetScreenIndex(int index);

private:
    int m_screenSharingIndex = -1;
    qulonglong m_windowId = 0;
    std::shared_ptr<VideoSourceDescriptorModel> m_model;
    QSharedPointer<SafeConnection<VideoSourceDescriptorCore, VideoSourceDescriptorModel>> m_modelConnection;
};
