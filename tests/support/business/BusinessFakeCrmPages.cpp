/*
 * Serves small HTML pages and a JSON endpoint that are tied together by a sign-in: the form on the
 * account host posts back to its own path, the answer sets a cookie and redirects to the dashboard
 * on the API host, and the review endpoint looks for that cookie. The page handlers need only
 * copied host names, while the review handler reads the object's design and sign-in flag at each
 * request, so a change applies from the next one.
 */
#include "support/business/BusinessFakeCrmPages.hpp"

#include <QJsonDocument>

#include "support/business/BusinessFakeServer.hpp"

namespace {
// Title and body go in without escaping, so the body can carry markup. Passing both to one arg()
// call keeps a "%1" inside the body from being replaced in a second pass.
HttpResponse page(const QString &title, const QString &body) {
    HttpResponse response;
    response.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}};
    response.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                   "<style>body{font-family:sans-serif;margin:32px;background:#f5f7fb;color:#1d2433}"
                                   "a{display:block;margin:8px 0;color:#2457c5}h1{font-size:24px}"
                                   "pre{white-space:pre-wrap;background:#fff;padding:12px;border:1px solid #ccd}"
                                   "</style></head><body><h1>%1</h1>%2</body></html>")
                        .arg(title, body)
                        .toUtf8();
    return response;
}

// The builder page shows what the page script left for it.
HttpResponse builderPage(const QString &title) {
    // The script runs once while the page loads, so the value must be in session storage before
    // then. The second key is read only when the first is missing or empty.
    return page(title, QStringLiteral("<p id=\"state\">Draft</p><pre id=\"pending\"></pre><script>"
                                      "document.getElementById('pending').textContent = "
                                      "sessionStorage.getItem('wfai_pending') || "
                                      "sessionStorage.getItem('tolvar_inbound_pending') || '';</script>"));
}

bool signedIn(const BusinessFakeServer::Request &request) {
    return request.header("Cookie").contains(BusinessFakeCrmPages::kSessionCookie);
}
} // namespace

BusinessFakeCrmPages::BusinessFakeCrmPages(const QString &apiHost, const QString &accountHost, QObject *parent)
    : QObject(parent)
    , m_apiHost(apiHost)
    , m_accountHost(accountHost) {}

void BusinessFakeCrmPages::reset() {
    m_reviewed = {};
    m_signInRequired = true;
    m_plans.clear();
}

void BusinessFakeCrmPages::install(BusinessFakeServer &server) {
    const QString api = m_apiHost;
    const QString account = m_accountHost;
    server.setHandler(api, QStringLiteral("/app/dashboard"), [api, account](const BusinessFakeServer::Request &) {
        return page(QStringLiteral("CRM dashboard"),
                    QStringLiteral("<p>Welcome back. Your workflows and agents are listed here.</p>"
                                   "<a id=\"signin\" href=\"https://%2/signin\">Sign in</a>"
                                   "<a id=\"outside\" href=\"https://outside.example/offer\">An offer elsewhere</a>"
                                   "<a id=\"newtab\" href=\"https://%1/app/dashboard?tab=1\" target=\"_blank\">"
                                   "Open in a new tab</a>"
                                   "<a id=\"api\" href=\"https://%1/app/API\">Raw data</a>")
                        .arg(api, account));
    });
    server.setHandler(api, QStringLiteral("/app/workflow/new"), [](const BusinessFakeServer::Request &) {
        return builderPage(QStringLiteral("Workflow builder"));
    });
    server.setHandler(api, QStringLiteral("/app/voiceai/wizard"),
                      [](const BusinessFakeServer::Request &) { return builderPage(QStringLiteral("Agent setup")); });
    // Matched by prefix because the workspace id varies; the rest of the path isn't checked.
    server.setPrefixHandler(api, QStringLiteral("/app/buyer-workspaces/"), [](const BusinessFakeServer::Request &) {
        return builderPage(QStringLiteral("Buyer workflow builder"));
    });
    server.setHandler(account, QStringLiteral("/signin"), [api](const BusinessFakeServer::Request &request) {
        if (request.method != "POST")
            return page(
                QStringLiteral("Sign in"),
                QStringLiteral("<form id=\"form\" method=\"post\" action=\"/signin\">"
                               "<input name=\"user\" value=\"owner\"><button id=\"signInButton\">Sign in</button>"
                               "</form>"));
        // Any POST signs in, whatever the form holds. Status 303 makes the browser fetch the
        // dashboard with GET, and the cookie's Domain attribute lets it reach other hosts of that
        // domain, not just the one that set it.
        HttpResponse response;
        response.status = 303;
        response.headers = {{"Location", QStringLiteral("https://%1/app/dashboard").arg(api).toUtf8()},
                            {"Set-Cookie", QByteArray(kSessionCookie) + "; Domain=zarnith.example; Path=/; Secure"}};
        return response;
    });
    server.setHandler(api, QString::fromLatin1(kReviewPath), [this](const BusinessFakeServer::Request &request) {
        // A body that isn't a JSON object becomes an empty plan and is still recorded.
        const QJsonObject plan = QJsonDocument::fromJson(request.body).object();
        // Recorded and announced before the session check, so a plan refused with 401 counts too.
        // A directly connected slot runs before the answer is chosen and can still set the design
        // for it.
        m_plans.append(plan);
        emit planReviewed(plan);
        if (m_signInRequired && !signedIn(request))
            return BusinessFakeServer::json(401, {{QStringLiteral("success"), false}});
        if (m_reviewed.isEmpty())
            return BusinessFakeServer::json(200, {{QStringLiteral("success"), false}});
        return BusinessFakeServer::json(200, {{QStringLiteral("success"), true}, {QStringLiteral("data"), m_reviewed}});
    });
}
