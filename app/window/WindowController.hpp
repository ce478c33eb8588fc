#pragma once

#include "framework/qml/UiContext.hpp"

class App;

// The application's side of the interface context: its engine, screen ratio and windows for the helpers below it,
// and the window decisions that depend on the application's settings.
class WindowController : public UiContext {
public:
    explicit WindowController(App *app);

    [[nodiscard]] QQmlEngine *getEngine() const override;
    [[nodiscard]] float getScreenRatio() const override;
    void setScreenRatio(float ratio) override;

    [[nodiscard]] QQuickWindow *getMainWindow() const override;
    [[nodiscard]] QQuickWindow *getLastActiveWindow() const override;
    void setLastActiveWindow(QQuickWindow *window) override;
    QQuickWindow *getOrCreateCallsWindow(CallGui *call) override;
    void closeCallsWindow() override;
    void showCallsWindow(QQuickWindow *window) override;
    void setupConference(ConferenceInfoGui *conferenceInfo) override;
    void useFetchConfig(const QString &configUrl) override;

private:
    App *m_app = nullptr;
};
