#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace desktop {

// An embedded web page in a private profile that leaves nothing behind: every top-level navigation passes
// the guard, new windows, permission requests and downloads are refused, developer tools and context menus
// are off. Pages post messages with window.chrome.webview.postMessage(value); they arrive as JSON text with
// the address of the page that sent them.
class WebView : public QObject {
    Q_OBJECT
public:
    struct Options {
        // A folder of the caller's, removed by it after the view is gone.
        QString profileFolder;
        // Development and tests only: authorities (DER) whose server certificates the page accepts as well.
        QList<QByteArray> extraAuthorities;
    };
    using Guard = std::function<bool(const QUrl &url)>;
    using Factory = std::function<WebView *(const Options &options, QWidget *parent)>;

    // Installed by the application when a web engine is at hand.
    static void setFactory(Factory factory);
    // A new view, or null when no engine is installed or it cannot start.
    [[nodiscard]] static WebView *create(const Options &options, QWidget *parent);

    using QObject::QObject;

    [[nodiscard]] virtual QWidget *widget() const = 0;
    // Asked before every top-level navigation; false cancels it.
    virtual void setNavigationGuard(Guard guard) = 0;
    virtual void navigate(const QUrl &url) = 0;
    // The address of the page shown now.
    [[nodiscard]] virtual QUrl url() const = 0;
    // Runs the script in the page; false when there is no page to run it in.
    virtual bool runScript(const QString &script) = 0;
    // Stops loading.
    virtual void stop() = 0;

signals:
    // A navigation the guard refused.
    void navigationRefused(QUrl url);
    // A top-level navigation ended: loaded, or failed (a cancelled one reports nothing).
    void loadFinished(bool ok);
    void messageReceived(QString json, QUrl source);
    // A new window or tab was asked for and not opened.
    void newWindowRefused();
};

} // namespace desktop
