#pragma once

#include <QObject>
#include <QString>

namespace desktop {

// The object a page reaches over the web channel: window.chrome.webview.postMessage hands it the JSON text.
class WebMessageBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The page-side script that defines window.chrome.webview.postMessage over the channel.
    [[nodiscard]] static QString pageScript();

    Q_INVOKABLE void post(const QString &json) { emit posted(json); }

signals:
    void posted(QString json);
};

} // namespace desktop
