/*
 * Forwards engine, screen-ratio and window requests to the App given at construction, which holds
 * the state. m_app is used without a null test, so the App must exist for as long as this object
 * is called. Showing the calls window and setting up a conference add steps of their own.
 */
#include "app/window/WindowController.hpp"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "app/App.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "framework/utils/Utils.hpp"

WindowController::WindowController(App *app)
    : m_app(app) {}

QQmlEngine *WindowController::getEngine() const {
    return m_app->getEngine();
}

float WindowController::getScreenRatio() const {
    return m_app->getScreenRatio();
}

void WindowController::setScreenRatio(float ratio) {
    m_app->setScreenRatio(ratio);
}

QQuickWindow *WindowController::getMainWindow() const {
    return m_app->getMainWindow();
}

QQuickWindow *WindowController::getLastActiveWindow() const {
    return m_app->getLastActiveWindow();
}

void WindowController::setLastActiveWindow(QQuickWindow *window) {
    m_app->setLastActiveWindow(window);
}

QQuickWindow *WindowController::getOrCreateCallsWindow(CallGui *call) {
    return m_app->getOrCreateCallsWindow(call ? QVariant::fromValue(call) : QVariant());
}

void WindowController::closeCallsWindow() {
    m_app->closeCallsWindow();
}

void WindowController::showCallsWindow(QQuickWindow *window) {
    if (m_app->keepCallsWindowInBackground()) {
        qInfo() << "[Utils] : keep calls window in background" << window;
        // In background mode a hidden window appears minimised, and one already visible is left as
        // it is.
        if (!window->isVisible())
            window->showMinimized();
        return;
    }
    Utils::smartShowWindow(window);
}

void WindowController::setupConference(ConferenceInfoGui *conferenceInfo) {
    QQuickWindow *window = m_app->getOrCreateCallsWindow(QVariant());
    if (!window)
        return;
    // Set before show(), so that the window already has its conference when it appears.
    window->setProperty("conferenceInfo", QVariant::fromValue(conferenceInfo));
    window->show();
}

void WindowController::useFetchConfig(const QString &configUrl) {
    // A configUrl of abc travels as the message fetch-config=abc.
    emit m_app->receivedMessage(0, (QStringLiteral("fetch-config=") + configUrl).toLocal8Bit());
}
