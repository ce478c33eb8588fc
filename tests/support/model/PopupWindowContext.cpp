/*
 * Supplies a UI context that stands in for the real one: it registers itself while it lives,
 * creates one recording window on demand and counts the requests to show it.
 */
#include "support/model/PopupWindowContext.hpp"

#include "framework/navigation/Navigation.hpp"

PopupRecordingWindow::PopupRecordingWindow() {
    connect(Navigation::instance(), &Navigation::informationRequested, this,
            [this](QQuickWindow *window, const QString &title, const QString &description, bool isSuccess) {
                // The signal carries its target window, so a notice meant for another window is
                // skipped here.
                if (window == this)
                    popups << QStringLiteral("%1 %2: %3")
                                  .arg(isSuccess ? QStringLiteral("success") : QStringLiteral("failure"), title,
                                       description);
            });
}

PopupWindowContext::PopupWindowContext() {
    UiContext::set(this);
}

PopupWindowContext::~PopupWindowContext() {
    UiContext::release(this);
}

QQuickWindow *PopupWindowContext::getOrCreateCallsWindow(CallGui *call) {
    if (!m_window)
        m_window = std::make_unique<PopupRecordingWindow>();
    // A null handle leaves the previous one in place.
    if (call)
        lastCall = call;
    return m_window.get();
}

void PopupWindowContext::showCallsWindow(QQuickWindow *) {
    ++shown;
}
