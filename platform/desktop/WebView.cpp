/*
 * Keeps one factory for the whole process; create() calls it, or returns null while none is
 * installed.
 */
#include "desktop/WebView.hpp"

namespace desktop {
namespace {
WebView::Factory &factory() {
    static WebView::Factory installed;
    return installed;
}
} // namespace

void WebView::setFactory(Factory value) {
    factory() = std::move(value);
}

WebView *WebView::create(const Options &options, QWidget *parent) {
    return factory() ? factory()(options, parent) : nullptr;
}

} // namespace desktop
