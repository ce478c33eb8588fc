/*
 * Sends the business service's JSON requests through one network manager and filters them at both
 * ends. A URL has to pass the host rule before anything leaves, and an answer reaches its
 * completion only while the generation counter still has the value it had at sending. In between,
 * the path decides on cookies, a reply size limit and the mark of a final request. The two abort
 * methods find replies as children of the manager, so they also reach replies that others started
 * through `network()`.
 */
#include "service/account/BusinessHttp.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include "service/TolvarServiceConfig.hpp"

namespace {
// 4 MiB, or 4194304 bytes; a reply of exactly this size still passes.
constexpr qint64 kAssistantReplyCap = 4 * 1024 * 1024;
constexpr auto kFinalRequest = "tolvarFinalRequest";
const QString kLiveChatPrefix = QStringLiteral("/app/api/v2/mobile/livechat/");
const QString kLiveChatPresence = QStringLiteral("/app/api/v2/mobile/livechat/presence");
const QString kAssistantSegment = QStringLiteral("/assistant/");
const QString kPassSuffix = QStringLiteral("/mobile/assistant/pass");
const QString kPassEndSuffix = QStringLiteral("/mobile/assistant/pass/end");

// Last words to the server that the sign-out reset lets go out: live chat's "away", the end of the
// runner's pass and its listeners' last heartbeats.
bool isFinalRequest(const QString &path, const QJsonObject &body) {
    // A presence with any other status, or with none, is aborted like an ordinary request.
    if (path == kLiveChatPresence)
        return body.value(QLatin1String("status")) == QJsonValue(QStringLiteral("away"));
    if (path.endsWith(kPassEndSuffix))
        return true;
    // The comparison is typed: a heartbeat without "active" gives an undefined value, which is not
    // equal to false, so it does not count as final.
    return path.endsWith(kPassSuffix) &&
           body.value(QLatin1String("action")) == QJsonValue(QStringLiteral("heartbeat")) &&
           body.value(QLatin1String("active")) == QJsonValue(false);
}
} // namespace

bool BusinessHttp::isTolvarHost(const QUrl &url, const QString &scheme) const {
    if (!url.isValid() || url.scheme() != scheme)
        return false;
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    const QString &domain = m_config.domain;
    // The dot in front of the domain keeps lookalikes out: with "example.com", "api.example.com"
    // passes and "badexample.com" does not. Only the host is lowercased here, so the configured
    // domain has to be in lower case to match. An empty domain refuses every URL.
    if (domain.isEmpty() || (host != domain && !host.endsWith(QLatin1Char('.') + domain)))
        return false;
    if (!url.userInfo().isEmpty())
        return false;
    // `port()` gives -1 when the URL names no port. 443 is required for any scheme passed in, not
    // just https.
    return url.port() == -1 || url.port() == 443;
}

BusinessHttp::BusinessHttp(const TolvarServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config) {
    // DefaultProxy means that no proxy was configured; the manager then keeps to the application's
    // proxy settings.
    if (m_config.proxy.type() != QNetworkProxy::DefaultProxy)
        m_network.setProxy(m_config.proxy);
}

void BusinessHttp::request(const QUrl &url, const QJsonObject &body, bool post, const QString &bearer, Completion done,
                           const QByteArray &method, int timeoutMs) {
    if (!isTolvarHost(url, QStringLiteral("https"))) {
        if (done)
            done(0, QByteArray());
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect is handed to the completion as a plain 3xx answer. Following it would contact a
    // host that `isTolvarHost` has not checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (const auto tls = m_config.connectionTls())
        request.setSslConfiguration(*tls);

    const QString path = url.path(QUrl::FullyDecoded);
    const bool assistant = path.contains(kAssistantSegment);
    // Live chat and assistant requests neither send cookies from the manager's jar nor store any
    // from their replies.
    if (path.startsWith(kLiveChatPrefix) || assistant) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("User-Agent", "Zarnith-Windows/" + QCoreApplication::applicationVersion().toUtf8());
    // An empty bearer leaves the header out altogether, as the token refresh in `CrmSession`
    // needs.
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());

    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = nullptr;
    QByteArray verb;
    // A known `method` wins over `post`; with any other value `post` chooses between POST and GET.
    // A GET goes out without `body`.
    if (method == "PUT") {
        verb = method;
        reply = m_network.put(request, bytes);
    } else if (method == "PATCH" || method == "DELETE") {
        verb = method;
        reply = m_network.sendCustomRequest(request, method, bytes);
    } else if (post) {
        verb = "POST";
        reply = m_network.post(request, bytes);
    } else {
        verb = "GET";
        reply = m_network.get(request);
    }
    // Method, host and path only: queries, headers and bodies may carry secrets.
    qDebug().noquote() << logFormat().arg(
        QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(verb), url.host(), url.path()));

    // The mark is kept on the reply because `abortRunning` sees only replies, not the path and
    // body that decide it.
    if (isFinalRequest(path, body))
        reply->setProperty(kFinalRequest, true);
    if (assistant) {
        // The one extra byte makes an overrun visible: with a buffer of exactly the cap,
        // `bytesAvailable()` could not rise above it, and an oversized reply would stall instead
        // of being aborted.
        reply->setReadBufferSize(kAssistantReplyCap + 1);
        connect(reply, &QNetworkReply::readyRead, this, [reply] {
            if (reply->bytesAvailable() > kAssistantReplyCap)
                reply->abort();
        });
    }
    // Copied at sending: a request sent in generation 3 finds 4 after one `advanceGeneration()`,
    // and its completion is dropped although the reply is still cleaned up.
    const quint32 generation = *m_generation;
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, done = std::move(done)] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply is closed and keeps no bytes.
        const QByteArray answer = reply->isOpen() ? reply->readAll() : QByteArray();
        reply->deleteLater();
        if (generation == *m_generation && done)
            done(status, answer);
    });
}

// An aborted reply still emits `finished`, so its completion runs unless the generation was
// advanced beforehand.
void BusinessHttp::abortRunning() {
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        if (reply->isRunning() && !reply->property(kFinalRequest).toBool())
            reply->abort();
    }
}

void BusinessHttp::abortAll() {
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        // Disconnecting first keeps the `finished` handler, and with it the completion, from
        // running during the abort. That handler's `deleteLater` is skipped too, so the reply
        // remains owned by the manager.
        reply->disconnect(this);
        reply->abort();
    }
}
