#include "desktop/webengine/EngineWebView.hpp"

// The entry the application looks up when it loads the engine on first use.
extern "C" Q_DECL_EXPORT desktop::WebView *tolvarCreateWebView(const desktop::WebView::Options *options,
                                                               QWidget *parent) {
    return new desktop::EngineWebView(*options, parent);
}
