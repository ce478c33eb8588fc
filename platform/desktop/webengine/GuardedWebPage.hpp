#pragma once

#include <QWebEnginePage>

#include "desktop/WebView.hpp"

namespace desktop {

// A page that asks its guard before every top-level navigation and opens no other window.
class GuardedWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    GuardedWebPage(QWebEngineProfile *profile, QObject *parent);

    void setGuard(WebView::Guard guard) { m_guard = std::move(guard); }

signals:
    void navigationRefused(QUrl url);
    void newWindowRefused();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    WebView::Guard m_guard;
};

} // namespace desktop
