#include "desktop/webengine/WebEngineSetup.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>

#include <unistd.h>

#include "desktop/PrivateModule.hpp"
#include "desktop/WebView.hpp"

namespace desktop {

namespace {

using Create = WebView *(*)(const WebView::Options *options, QWidget *parent);

// The engine's entry, from its module, loaded once (and kept) when the first view is made.
Create engine() {
    static const Create create = [] {
        QLibrary library(privateModulePath(QStringLiteral(TOLVAR_WEBENGINE_INSTALLED_MODULE),
                                           QStringLiteral(TOLVAR_WEBENGINE_MODULE)));
        const auto found = reinterpret_cast<Create>(library.resolve("tolvarCreateWebView"));
        if (!found)
            qWarning().noquote() << "No web engine:" << library.errorString();
        return found;
    }();
    return create;
}

} // namespace

void WebEngineSetup::install(const QNetworkProxy &proxy) {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setProxy(proxy);
    // The engine shares its OpenGL context with the application's windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebView::setFactory([](const WebView::Options &options, QWidget *parent) -> WebView * {
        const Create create = engine();
        return create ? create(&options, parent) : nullptr;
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
