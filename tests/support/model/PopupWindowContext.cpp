#include "support/model/PopupWindowContext.hpp"

void PopupRecordingWindow::showInformationPopup(const QVariant &title, const QVariant &description,
                                                const QVariant &isSuccess) {
    popups << QStringLiteral("%1 %2: %3")
                  .arg(isSuccess.toBool() ? QStringLiteral("success") : QStringLiteral("failure"), title.toString(),
                       description.toString());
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
    if (call)
        lastCall = call;
    return m_window.get();
}

void PopupWindowContext::showCallsWindow(QQuickWindow *) {
    ++shown;
}
