/*
 * Makes CRM calls with the access token of the session it holds and recovers when that token is
 * refused. `request` sends the call and looks at the answer; a 401 leads to one repeat, either at
 * once with a token that has changed meanwhile or after `refreshAccessToken`. `api` builds on it
 * and unpacks the JSON answer.
 */
#include "service/account/CrmSession.hpp"

#include <QJsonDocument>

namespace {
const QString kTokens = QStringLiteral("tokens");

QString slashed(QString base) {
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    return base;
}
} // namespace

CrmSession::CrmSession(BusinessHttp &http, int requestTimeoutMs, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_requestTimeoutMs(requestTimeoutMs) {}

QString CrmSession::accessToken() const {
    return m_session.value(kTokens).toObject().value(QLatin1String("access_token")).toString();
}

QUrl CrmSession::crmUrl(const QString &path) const {
    const QString base =
        slashed(m_session.value(QLatin1String("crm")).toObject().value(QLatin1String("api_base_url")).toString());
    return QUrl(base + path, QUrl::TolerantMode);
}

void CrmSession::request(const QUrl &url, const QJsonObject &body, bool post, Completion done, bool retry,
                         int timeoutMs, const QByteArray &method) {
    // Kept for the 401 case, to tell whether the refused token is still the session's. Repeats
    // pass `retry` as false, so a second 401 goes to the caller.
    const QString bearer = accessToken();
    m_http.request(
        url, body, post, bearer,
        [this, url, body, post, done = std::move(done), retry, timeoutMs, method, bearer](int status,
                                                                                          const QByteArray &bytes) {
            if (status != 401 || !retry) {
                if (done)
                    done(status, bytes);
                return;
            }
            if (accessToken() != bearer) {
                // Another refresh or a new sign-in has replaced the refused token meanwhile.
                request(url, body, post, done, false, timeoutMs, method);
                return;
            }
            refreshAccessToken(
                [this, url, body, post, done, timeoutMs, method](const ZarnithSessionRefresh::Result &r) {
                    if (r.success)
                        request(url, body, post, done, false, timeoutMs, method);
                    else if (done)
                        done(r.status, r.body);
                });
        },
        method, timeoutMs);
}

void CrmSession::api(const QString &path, ApiCompletion done, bool retry) {
    request(
        crmUrl(path), QJsonObject(), false,
        [done = std::move(done)](int status, const QByteArray &bytes) {
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            // An answer that is not a JSON object reads as empty and so fails here. The comparison
            // is typed: the text "true" or the number 1 does not pass.
            const bool ok =
                status >= 200 && status <= 299 && answer.value(QLatin1String("success")) == QJsonValue(true);
            if (done)
                done(ok, answer.value(QLatin1String("data")));
        },
        retry, m_requestTimeoutMs, QByteArray());
}

void CrmSession::refreshAccessToken(ZarnithSessionRefresh::Completion done) {
    const QJsonObject tokens = m_session.value(kTokens).toObject();
    const auto send = [this, tokens](ZarnithSessionRefresh::SendCompletion completion) {
        const QJsonObject body{{QStringLiteral("refresh_token"), tokens.value(QLatin1String("refresh_token"))}};
        // Goes straight to `m_http` and without a bearer. Sent through `request`, a 401 to the
        // refresh itself could start another refresh.
        m_http.request(crmUrl(QStringLiteral("auth/refresh")), body, true, QString(), std::move(completion),
                       QByteArray(), m_requestTimeoutMs);
    };
    m_refresh.request(
        tokens, send,
        [this](const QJsonObject &fresh) {
            // Only the tokens are replaced; the session's other sections stay as they are.
            m_session.insert(kTokens, fresh);
            emit tokensRefreshed();
        },
        std::move(done));
}
