#include "desktop/webengine/WebEngineSetup.hpp"

#include <QCoreApplication>

#include <unistd.h>

#include "desktop/webengine/EngineWebView.hpp"

namespace desktop {

void WebEngineSetup::install(const QNetworkProxy &proxy) {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setProxy(proxy);
    // The engine shares its OpenGL context with the application's windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebView::setFactory([](const WebView::Options &options, QWidget *parent) -> WebView * {
        return new EngineWebView(options, parent);
    });
}

void WebEngineSetup::setProxy(const QNetworkProxy &proxy) {
    if (proxy.type() != QNetworkProxy::HttpProxy)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += QStringLiteral(" --proxy-server=http://%1:%2").arg(proxy.hostName()).arg(proxy.port()).toUtf8();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

} // namespace desktop
