/*
 * Plays the application's side of the UI in a test: the test fills the public fields, helpers read
 * them through the getters, and window, conference and configuration calls leave a line in
 * requests in the order they came.
 */
#pragma once

#include <QStringList>

#include "framework/qml/UiContext.hpp"

// A context of a test's own for the framework's helpers: answers with its fields and records what the helpers hand
// to the application.
class RecordingUiContext : public UiContext {
public:
    QQmlEngine *getEngine() const override { return nullptr; }
    float getScreenRatio() const override { return ratio; }
    QQuickWindow *getMainWindow() const override { return mainWindow; }
    QQuickWindow *getLastActiveWindow() const override { return lastActiveWindow; }
    // Leaves no entry in requests; a test sees the change in the field.
    void setLastActiveWindow(QQuickWindow *window) override { lastActiveWindow = window; }
    QQuickWindow *getOrCreateCallsWindow(CallGui *) override {
        // Recorded even when callsWindow is null, which it is until a test sets it.
        requests.append(QStringLiteral("calls window"));
        return callsWindow;
    }
    void closeCallsWindow() override { requests.append(QStringLiteral("close calls window")); }
    void showCallsWindow(QQuickWindow *) override { requests.append(QStringLiteral("show calls window")); }
    void setupConference(ConferenceInfoGui *) override { requests.append(QStringLiteral("conference")); }
    // The URL itself is the entry, without a label.
    void useFetchConfig(const QString &configUrl) override { requests.append(configUrl); }

    float ratio = 1.0f;
    QQuickWindow *mainWindow = nullptr;
    QQuickWindow *lastActiveWindow = nullptr;
    QQuickWindow *callsWindow = nullptr;
    QStringList requests;
};
