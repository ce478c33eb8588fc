/*
 * Plays the demo account towards the fake server: sign-in by password or code, token refresh and
 * the SIP line. install() puts a gate in front of the CRM paths and handlers behind it, most
 * answers being stored fixtures picked by status. The gate and the handlers read the account's
 * members at each request, so revoking a token, switching the owner sign-in or resetting takes
 * effect without installing again. The SIP line comes from the provisioning fixture, and both ways
 * of serving it on a switchboard derive from sipLine().
 */
#include "support/business/BusinessFakeAccount.hpp"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/business/BusinessFakeServer.hpp"
#include <vorlane/Switchboard.hpp>

namespace {
const QString kCrmPrefix = QStringLiteral("/app/api/v2/");
const QString kRefreshPath = QStringLiteral("/app/api/v2/auth/refresh");
const QString kProvisioningPath = QStringLiteral("/app/api/v2/provisioning");

// A body that is not a JSON object gives an empty object, so the handlers read its fields as empty
// strings and refuse it like wrong input.
QJsonObject bodyOf(const BusinessFakeServer::Request &request) {
    return QJsonDocument::fromJson(request.body).object();
}

QString bearerOf(const BusinessFakeServer::Request &request) {
    const QByteArray value = request.header("Authorization");
    // The prefix with its space is 7 characters long: "Bearer abc" gives "abc". Another scheme,
    // other casing or no header gives an empty string.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

HttpResponse json(int status, const QJsonObject &body) {
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}
} // namespace

BusinessFakeAccount::BusinessFakeAccount(const TolvarServiceConfig &config)
    : m_config(config) {}

BusinessFakeAccount::SipLine BusinessFakeAccount::sipLine() {
    const HttpResponse answer =
        BusinessFakeServer::fixture(QStringLiteral("app.zarnith.example"), kProvisioningPath, "GET");
    const QJsonObject sip = QJsonDocument::fromJson(answer.body)
                                .object()
                                .value(QLatin1String("data"))
                                .toObject()
                                .value(QLatin1String("sip"))
                                .toObject();
    // A field missing from the fixture becomes an empty string, not an error.
    const auto field = [&sip](const char *key) { return sip.value(QLatin1String(key)).toString(); };
    // The values follow the declaration order of SipLine; the empty string holds the place of ha1,
    // which is computed next from three of the others.
    SipLine line{field("username"), field("realm"), field("domain"), field("identity"), QString(), field("password")};
    // SIP digest authentication calls this HA1: the MD5 of username, realm and password joined by
    // colons, as 32 lowercase hex digits. A change of any of the three needs a new hash.
    line.ha1 =
        QString::fromLatin1(QCryptographicHash::hash((line.username + ':' + line.realm + ':' + line.password).toUtf8(),
                                                     QCryptographicHash::Md5)
                                .toHex());
    return line;
}

QByteArray BusinessFakeAccount::switchboardDescription() const {
    const SipLine line = sipLine();
    // The switchboard gets the hash and not the password. The hash is bound to the realm, so the
    // realm written below has to be the one from the same line.
    const QJsonObject user{{QStringLiteral("user"), line.username},
                           {QStringLiteral("authUsername"), line.username},
                           {QStringLiteral("ha1"), line.ha1}};
    const QJsonObject domain{{QStringLiteral("domain"), line.domain},
                             {QStringLiteral("realm"), line.realm},
                             {QStringLiteral("proxyHosts"), QJsonArray{m_config.sipProxyHost}},
                             {QStringLiteral("users"), QJsonArray{user}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("domains"), QJsonArray{domain}}}).toJson();
}

void BusinessFakeAccount::serveOnSwitchboard() const {
    // Enters directly what switchboardDescription() writes as JSON. Both start from sipLine(), so
    // a changed fixture reaches both.
    const SipLine line = sipLine();
    auto &board = vorlane::Switchboard::instance();
    board.addDomain(line.domain.toStdString(), line.realm.toStdString());
    board.addProxyHost(m_config.sipProxyHost.toStdString(), line.domain.toStdString());
    board.addUserHa1(line.domain.toStdString(), line.username.toStdString(), line.ha1.toStdString(),
                     line.username.toStdString());
}

// The owner sign-in setting is kept. With the counter back at 0, the next refresh hands out the
// tokens ending in -2 again.
void BusinessFakeAccount::reset() {
    m_revoked.clear();
    m_refreshTokens = {QStringLiteral("demo-refresh-token")};
    m_refreshes = 0;
}

bool BusinessFakeAccount::isCrmRequest(const QString &host, const QString &path) const {
    // Matches each portal host, whereas the refresh handler is installed on the first one only.
    return m_config.portalHosts.contains(host) && path.startsWith(kCrmPrefix);
}

void BusinessFakeAccount::install(BusinessFakeServer &server) {
    // The gate and the refresh handler capture this account, so it has to live as long as the
    // server may call them. The host names are copied into the handlers.
    const QString provisioning = m_config.provisioningHost;
    const QString crm = m_config.portalHosts.value(0);
    const auto fixture = [](const QString &host, const QString &path, const QByteArray &method, int status = 200) {
        return BusinessFakeServer::fixture(host, path, method, status);
    };

    // A revoked bearer is refused on every CRM path; the line needs a bearer.
    server.setGate([this](const BusinessFakeServer::Request &request) -> std::optional<HttpResponse> {
        // Refreshing is exempt: a client whose access token was revoked could otherwise never get
        // a new one. An empty result means the gate does not refuse the request.
        if (!isCrmRequest(request.host, request.path) || request.path == kRefreshPath)
            return std::nullopt;
        const QString bearer = bearerOf(request);
        // A request without a bearer is refused on the provisioning path, while other CRM paths
        // let it through. A bearer that was revoked is refused on both.
        const bool refused = m_revoked.contains(bearer) || (bearer.isEmpty() && request.path == kProvisioningPath);
        if (!refused)
            return std::nullopt;
        // The body is the provisioning fixture for 401 whichever CRM path was asked for.
        return BusinessFakeServer::fixture(request.host, kProvisioningPath, "GET", 401);
    });

    const QString login = QStringLiteral("/v1/mobile/login");
    // The demo account's answer, as the client's owner when so set.
    const auto signedIn = [this, fixture, provisioning, login] {
        // The fixture is read and the owner flag checked at each sign-in, so setOwnerSignIn() also
        // works after install().
        HttpResponse response = fixture(provisioning, login, "POST");
        if (!m_ownerSignIn)
            return response;
        QJsonObject answer = QJsonDocument::fromJson(response.body).object();
        QJsonObject crm = answer.value(QLatin1String("crm")).toObject();
        crm.insert(QStringLiteral("role"), QStringLiteral("client"));
        answer.insert(QStringLiteral("crm"), crm);
        response.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        return response;
    };
    server.setHandler(provisioning, login, [fixture, provisioning, login, signedIn](const BusinessFakeServer::Request &r) {
        const QJsonObject body = bodyOf(r);
        const bool known = body.value(QLatin1String("username")).toString().toLower() == QLatin1String(kUser) &&
                           body.value(QLatin1String("password")).toString() == QLatin1String(kPassword);
        return known ? signedIn() : fixture(provisioning, login, "POST", 401);
    });
    const QString request = QStringLiteral("/v1/mobile/login-code/request");
    server.setHandler(provisioning, request, [fixture, provisioning, request](const BusinessFakeServer::Request &r) {
        const QString email = bodyOf(r).value(QLatin1String("email")).toString();
        // Addresses of the domain "limited.example" have asked too often.
        if (email.endsWith(QLatin1String("@limited.example")))
            return fixture(provisioning, request, "POST", 429);
        // Whether the address is known plays no part: one with an @ gets 200, one without gets
        // 400.
        return fixture(provisioning, request, "POST", email.contains(QLatin1Char('@')) ? 200 : 400);
    });
    const QString verify = QStringLiteral("/v1/mobile/login-code/verify");
    server.setHandler(provisioning, verify,
                      [fixture, provisioning, verify, signedIn](const BusinessFakeServer::Request &r) {
                          const QJsonObject body = bodyOf(r);
                          // Unlike the password sign-in, this compares the address with its casing
                          // as sent.
                          if (body.value(QLatin1String("email")).toString() == QLatin1String(kUser) &&
                              body.value(QLatin1String("code")).toString() == QLatin1String(kCode))
                              return signedIn();
                          return fixture(provisioning, verify, "POST", 401);
                      });

    server.setHandler(crm, kRefreshPath, [this, fixture, crm](const BusinessFakeServer::Request &r) {
        // A used refresh token stays in the set, so it can be used again, and the initial one
        // works until reset() and after it.
        if (!m_refreshTokens.contains(bodyOf(r).value(QLatin1String("refresh_token")).toString()))
            return fixture(crm, kRefreshPath, "POST", 401);
        ++m_refreshes;
        // The suffix is one above the count: the first refresh raises it to 1 and issues
        // demo-refresh-token-2 and demo-access-token-2. The new access token differs from the
        // revoked one and so passes the gate.
        const QString refreshToken = QStringLiteral("demo-refresh-token-%1").arg(m_refreshes + 1);
        m_refreshTokens.insert(refreshToken);
        const QJsonObject tokens{{QStringLiteral("access_token"),
                                  QStringLiteral("%1-%2").arg(QLatin1String(kAccessToken)).arg(m_refreshes + 1)},
                                 {QStringLiteral("refresh_token"), refreshToken}};
        return json(200, {{QStringLiteral("success"), true},
                          {QStringLiteral("data"), QJsonObject{{QStringLiteral("tokens"), tokens}}}});
    });
}
