/*
 * Builds a web view from a profile, a guarded page and a widget, and turns the engine's signals
 * into those of WebView. A navigation goes to the page, whose guard accepts or refuses it, and its
 * outcome comes back as loadFinished. A message goes from the injected script over the web channel
 * to the bridge and leaves as messageReceived. The page and the view are held by guarded pointers,
 * so calls made after the page is gone do nothing or return an empty value.
 */
#include "desktop/webengine/EngineWebView.hpp"

#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "desktop/webengine/GuardedWebPage.hpp"
#include "desktop/webengine/WebMessageBridge.hpp"

namespace desktop {
namespace {
// Chromium's code of a navigation that was cancelled rather than failed.
constexpr int kAborted = -3;

struct X509Free {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using X509Pointer = std::unique_ptr<X509, X509Free>;

// d2i_X509 moves the pointer it is given, so it gets a local one. Bytes that do not parse give
// null, which callers must test for.
X509Pointer toX509(const QByteArray &der) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    return X509Pointer(d2i_X509(nullptr, &bytes, der.size()));
}
} // namespace

EngineWebView::EngineWebView(const Options &options, QWidget *parent)
    : WebView(parent) {
    // A profile without a storage name is off the record: nothing of it reaches the disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setDownloadPath(options.profileFolder);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });

    m_page = new GuardedWebPage(m_profile, this);
    // Window requests reach the page, which refuses every one of them.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    m_page->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    connect(m_page, &GuardedWebPage::navigationRefused, this, &WebView::navigationRefused);
    connect(m_page, &GuardedWebPage::newWindowRefused, this, &WebView::newWindowRefused);
    connect(m_page, &QWebEnginePage::featurePermissionRequested, m_page,
            [page = m_page.data()](const QUrl &origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(m_page, &QWebEnginePage::fullScreenRequested, m_page,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    // The authorities are copied into the handler, which runs long after the constructor's options
    // may be gone.
    connect(m_page, &QWebEnginePage::certificateError, m_page,
            [authorities = options.extraAuthorities](const QWebEngineCertificateError &error) {
                // Accepting and rejecting are not const, so they need a copy; it shares its state
                // with the engine's error, which therefore gets the decision.
                QWebEngineCertificateError decision = error;
                const auto chain = error.certificateChain();
                // Only an unknown authority can be excused. Any other error, such as an expired
                // date, is rejected whoever issued the certificate.
                if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && !chain.isEmpty() &&
                    issuedByAny(chain.first(), authorities))
                    decision.acceptCertificate();
                else
                    decision.rejectCertificate();
            });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A load that ends with -3 emits neither result, so listeners do not take a cancelled
        // navigation for a failure.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            emit loadFinished(true);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != kAborted)
            emit loadFinished(false);
    });

    auto *bridge = new WebMessageBridge(m_page);
    connect(bridge, &WebMessageBridge::posted, this,
            [this](const QString &json) { emit messageReceived(json, m_page ? m_page->url() : QUrl()); });
    auto *channel = new QWebChannel(m_page);
    // The page script looks the bridge up under this very name, so the two must change together.
    channel->registerObject(QStringLiteral("tolvarBridge"), bridge);
    m_page->setWebChannel(channel);
    QWebEngineScript script;
    script.setName(QStringLiteral("tolvar-webview-bridge"));
    script.setSourceCode(WebMessageBridge::pageScript());
    // Runs before the page's own scripts, which may call postMessage at once.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's scripts see window.chrome.webview only if it is defined in their own world.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    m_page->scripts().insert(script);

    // The view belongs to the parent widget, not to this object, so the parent may delete it
    // first.
    m_view = new QWebEngineView(parent);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setPage(m_page);
}

// If the parent widget has already deleted the view, its pointer is null and the delete does
// nothing.
EngineWebView::~EngineWebView() {
    // The view and the page go before their profile.
    delete m_view;
    delete m_page;
    delete m_profile;
}

QWidget *EngineWebView::widget() const {
    return m_view;
}

// Must come before the first navigate(): without a guard the page refuses every top-level
// navigation it is asked about.
void EngineWebView::setNavigationGuard(Guard guard) {
    if (m_page)
        m_page->setGuard(std::move(guard));
}

void EngineWebView::navigate(const QUrl &url) {
    if (m_page)
        m_page->load(url);
}

QUrl EngineWebView::url() const {
    return m_page ? m_page->url() : QUrl();
}

// True means only that the page was given the script; its result and errors are not reported.
bool EngineWebView::runScript(const QString &script) {
    if (!m_page)
        return false;
    m_page->runJavaScript(script);
    return true;
}

void EngineWebView::stop() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
}

// Only a direct issuer counts: a certificate signed by an intermediate matches when that
// intermediate is itself in the list, not when only its root is.
bool EngineWebView::issuedByAny(const QSslCertificate &certificate, const QList<QByteArray> &authorities) {
    const X509Pointer leaf = toX509(certificate.toDer());
    if (!leaf)
        return false;
    return std::any_of(authorities.begin(), authorities.end(), [&leaf](const QByteArray &authority) {
        const X509Pointer issuer = toX509(authority);
        // The first check compares names and key identifiers, the second proves the signature.
        // X509_verify can also return a negative error, hence the comparison with 1.
        return issuer && X509_check_issued(issuer.get(), leaf.get()) == X509_V_OK &&
               X509_verify(leaf.get(), X509_get0_pubkey(issuer.get())) == 1;
    });
}

} // namespace desktop
