/*
 * Joins Qt's channel library with a wrapper that sends the page's messages to the bridge as JSON
 * text, so that an object {a: 1} arrives as {"a":1}.
 */
#include "desktop/webengine/WebMessageBridge.hpp"

#include <QFile>

namespace desktop {

QString WebMessageBridge::pageScript() {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // The wrapper cannot run without the library, so the script is then empty and the page gets no
    // postMessage.
    if (!channel.open(QIODevice::ReadOnly))
        return {};
    // Messages posted before the channel is up wait for it.
    return QString::fromUtf8(channel.readAll()) + QStringLiteral(R"JS(
(function () {
  var waiting = [];
  var bridge = null;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.tolvarBridge;
    waiting.forEach(function (text) { bridge.post(text); });
    waiting = [];
  });
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage: function (message) {
      var text = JSON.stringify(message);
      if (bridge) bridge.post(text); else waiting.push(text);
    }
  };
})();
)JS");
}

} // namespace desktop
