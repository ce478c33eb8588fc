// CRM calls with the session's bearer, one repeat after 401, and the shared token refresh.
#include "service/TolvarService.hpp"

#include <QJsonDocument>

namespace {
// Sends JSON requests under the session's access token and handles an expired token without the
// caller noticing. api() reduces a raw reply to an ok flag and the data value; crmRequest() below
// it reads the token from m_session at each send, and on a 401 asks refreshAccessToken() for new
// tokens before it repeats the request.
const QString kTokens = QStringLiteral("tokens");

QString slashed(QString base) {
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    return base;
}
} // namespace

QString TolvarService::accessToken() const {
    return m_session.value(kTokens).toObject().value(QLatin1String("access_token")).toString();
}

QUrl TolvarService::crmUrl(const QString &path) const {
    const QString base =
        slashed(m_session.value(QLatin1String("crm")).toObject().value(QLatin1String("api_base_url")).toString());
    return QUrl(base + path, QUrl::TolerantMode);
}

void TolvarService::crmRequest(const QUrl &url, const QJsonObject &body, bool post, HttpCompletion done, bool retry,
                               int timeoutMs, const QByteArray &method) {
    // The token is kept as it was sent, so the reply handler can tell whether the session holds a
    // different one by then.
    const QString bearer = accessToken();
    httpJson(
        url, body, post, bearer,
        [this, url, body, post, done = std::move(done), retry, timeoutMs, method, bearer](int status,
                                                                                          const QByteArray &bytes) {
            // The repeats below pass false for retry, so a second 401 goes to the caller and
            // cannot loop.
            if (status != 401 || !retry) {
                if (done)
                    done(status, bytes);
                return;
            }
            if (accessToken() != bearer) {
                // Another refresh or a new sign-in has replaced the refused token meanwhile.
                crmRequest(url, body, post, done, false, timeoutMs, method);
                return;
            }
            refreshAccessToken(
                [this, url, body, post, done, timeoutMs, method](const ZarnithSessionRefresh::Result &r) {
                    // When the refresh fails, the caller gets the status and body of the refresh,
                    // not the original 401.
                    if (r.success)
                        crmRequest(url, body, post, done, false, timeoutMs, method);
                    else if (done)
                        done(r.status, r.body);
                });
        },
        method, timeoutMs);
}

void TolvarService::api(const QString &path, std::function<void(bool ok, const QJsonValue &data)> done, bool retry) {
    crmRequest(
        crmUrl(path), QJsonObject(), false,
        [done = std::move(done)](int status, const QByteArray &bytes) {
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            // A body that is not a JSON object parses to an empty one, which gives ok false even
            // with status 200.
            const bool ok =
                status >= 200 && status <= 299 && answer.value(QLatin1String("success")) == QJsonValue(true);
            if (done)
                done(ok, answer.value(QLatin1String("data")));
        },
        retry, m_config.timing.request, QByteArray());
}

void TolvarService::refreshAccessToken(ZarnithSessionRefresh::Completion done) {
    const QJsonObject tokens = m_session.value(kTokens).toObject();
    const auto send = [this, tokens](ZarnithSessionRefresh::SendCompletion completion) {
        // This goes straight to httpJson() with an empty bearer, so a 401 here cannot start
        // another refresh.
        const QJsonObject body{{QStringLiteral("refresh_token"), tokens.value(QLatin1String("refresh_token"))}};
        httpJson(crmUrl(QStringLiteral("auth/refresh")), body, true, QString(), std::move(completion), QByteArray(),
                 m_config.timing.request);
    };
    m_refresh.request(
        tokens, send,
        [this](const QJsonObject &fresh) {
            m_session.insert(kTokens, fresh);
            saveSession();
        },
        std::move(done));
}
