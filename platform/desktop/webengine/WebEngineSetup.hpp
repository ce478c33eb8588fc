#pragma once

#include <QNetworkProxy>

namespace desktop {

// Prepares Qt WebEngine before the application object exists and installs it as the web view factory.
class WebEngineSetup {
public:
    // `proxy` (development and tests only) carries the engine's traffic when it is an HTTP proxy. The engine's
    // sandbox is turned off only when the process runs as root, where it cannot start.
    static void install(const QNetworkProxy &proxy = QNetworkProxy(QNetworkProxy::DefaultProxy));
    // Sets the proxy later, while no web view was made yet.
    static void setProxy(const QNetworkProxy &proxy);
};

} // namespace desktop
