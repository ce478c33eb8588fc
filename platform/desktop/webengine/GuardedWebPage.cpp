#include "desktop/webengine/GuardedWebPage.hpp"

namespace desktop {

GuardedWebPage::GuardedWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent) {}

bool GuardedWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
    Q_UNUSED(type)
    // Frames inside the page are the page's own business; only what the window shows is guarded.
    if (!isMainFrame)
        return true;
    if (m_guard && m_guard(url))
        return true;
    emit navigationRefused(url);
    return false;
}

QWebEnginePage *GuardedWebPage::createWindow(WebWindowType type) {
    Q_UNUSED(type)
    emit newWindowRefused();
    return nullptr;
}

} // namespace desktop
