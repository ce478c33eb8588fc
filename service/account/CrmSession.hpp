#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "service/ZarnithSessionRefresh.hpp"
#include "service/account/BusinessHttp.hpp"

// The signed-in account's session object and the CRM calls made with its bearer: one repeat after a 401, after
// one shared token refresh when the refused token is still the session's.
class CrmSession : public QObject {
    Q_OBJECT
public:
    using Completion = BusinessHttp::Completion;
    using ApiCompletion = std::function<void(bool ok, const QJsonValue &data)>;

    CrmSession(BusinessHttp &http, int requestTimeoutMs, QObject *parent = nullptr);

    [[nodiscard]] const QJsonObject &session() const { return m_session; }
    void setSession(const QJsonObject &session) { m_session = session; }
    void insert(const QString &key, const QJsonValue &value) { m_session.insert(key, value); }
    // The object below `key` of the session ("crm", "user", "services", "tokens").
    [[nodiscard]] QJsonObject section(const QString &key) const { return m_session.value(key).toObject(); }
    [[nodiscard]] QString accessToken() const;
    // The CRM API base of the session joined with a path below it.
    [[nodiscard]] QUrl crmUrl(const QString &path) const;

    void request(const QUrl &url, const QJsonObject &body, bool post, Completion done, bool retry, int timeoutMs,
                 const QByteArray &method);
    // GET of one resource below the CRM base; ok only for a 2xx answer whose "success" is true.
    void api(const QString &path, ApiCompletion done, bool retry);
    void refreshAccessToken(ZarnithSessionRefresh::Completion done);
    // Voids a refresh under way; its waiters get no answer.
    void cancelRefresh() { m_refresh.cancel(); }

signals:
    // A refresh replaced the session's tokens.
    void tokensRefreshed();

private:
    BusinessHttp &m_http;
    int m_requestTimeoutMs;
    QJsonObject m_session;
    ZarnithSessionRefresh m_refresh;
};
