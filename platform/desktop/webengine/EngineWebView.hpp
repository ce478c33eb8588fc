#pragma once

#include <QPointer>
#include <QSslCertificate>

#include "desktop/WebView.hpp"

class QWebEngineProfile;
class QWebEngineView;

namespace desktop {

class GuardedWebPage;

// The web view on Qt WebEngine: an off-the-record profile per view, the guarded page and the message bridge.
class EngineWebView : public WebView {
    Q_OBJECT
public:
    EngineWebView(const Options &options, QWidget *parent);
    ~EngineWebView() override;

    [[nodiscard]] QWidget *widget() const override;
    void setNavigationGuard(Guard guard) override;
    void navigate(const QUrl &url) override;
    [[nodiscard]] QUrl url() const override;
    bool runScript(const QString &script) override;
    void stop() override;

    // Whether a server certificate the engine refused was issued and signed by one of the authorities.
    [[nodiscard]] static bool issuedByAny(const QSslCertificate &certificate, const QList<QByteArray> &authorities);

private:
    QWebEngineProfile *m_profile = nullptr;
    QPointer<GuardedWebPage> m_page;
    QPointer<QWebEngineView> m_view;
};

} // namespace desktop
