#pragma once

#include <QQuickWindow>
#include <QStringList>

#include "framework/qml/UiContext.hpp"

// A calls window that records the notices the navigation object asks of it, e.g. "success Recording ended: …".
class PopupRecordingWindow : public QQuickWindow {
    Q_OBJECT
public:
    PopupRecordingWindow();

    QStringList popups;
};

// The interface context of the tests of the call objects: no engine, a recording calls window created on
// first request, the handles it was given and the windows shown. Registered while it lives.
class PopupWindowContext : public UiContext {
public:
    PopupWindowContext();
    ~PopupWindowContext() override;

    [[nodiscard]] QQmlEngine *getEngine() const override { return nullptr; }
    [[nodiscard]] float getScreenRatio() const override { return 1.0f; }
    [[nodiscard]] QQuickWindow *getMainWindow() const override { return nullptr; }
    [[nodiscard]] QQuickWindow *getLastActiveWindow() const override { return nullptr; }
    void setLastActiveWindow(QQuickWindow *) override {}
    QQuickWindow *getOrCreateCallsWindow(CallGui *call) override;
    void closeCallsWindow() override {}
    void showCallsWindow(QQuickWindow *window) override;
    void setupConference(ConferenceInfoGui *) override {}
    void useFetchConfig(const QString &) override {}

    [[nodiscard]] PopupRecordingWindow *window() const { return m_window.get(); }
    // Times a calls window was shown, and the last handle it was given.
    int shown = 0;
    CallGui *lastCall = nullptr;

private:
    std::unique_ptr<PopupRecordingWindow> m_window;
};

// The same context, with notices of the main window going to a recording window.
class MainWindowPopupContext : public PopupWindowContext {
public:
    [[nodiscard]] QQuickWindow *getMainWindow() const override { return &window; }
    mutable PopupRecordingWindow window;
};
