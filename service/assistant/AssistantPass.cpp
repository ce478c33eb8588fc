/*
 * Obtains a time-limited pass from the server and decides when it may be used, renewed or asked
 * for again. request() answers at once when the pass is valid or asking is barred; otherwise the
 * caller joins a waiting list behind a single server call. answered() checks the reply, moves the
 * state, then calls the waiters. A generation number ties each reply to its request, so one that
 * arrives after forget() is ignored.
 */
#include "service/assistant/AssistantPass.hpp"

#include <algorithm>

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include "framework/time/WallClock.hpp"
#include "service/assistant/AssistantSettings.hpp"

AssistantPass::AssistantPass(const QString &domain, const AssistantSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_domain(domain) {}

void AssistantPass::setFunctions(PassRequestFunction request, PassEndFunction end) {
    m_request = std::move(request);
    m_end = std::move(end);
}

qint64 AssistantPass::now() const {
    return m_clock ? m_clock() : WallClock::msecsSinceEpoch();
}

void AssistantPass::setOnline(bool online) {
    if (m_online == online)
        return;
    m_online = online;
    emit onlineChanged();
    // Only State::None asks here: a held pass is kept while offline, and a refusal must not be
    // retried by a reconnect.
    if (m_online && m_settings.enabled() && m_state == State::None) {
        const QPointer<AssistantPass> self(this);
        request([self](bool) {
            if (self)
                emit self->changed();
        });
    }
}

// The state stays Held after the time has run out, so Held alone does not mean usable; request()
// then renews.
bool AssistantPass::valid() const {
    return m_state == State::Held && !m_token.isEmpty() && now() < m_validUntil;
}

// The tool's own connection is open only where no pass can be had, and a refusal closes it too.
bool AssistantPass::allowsOwnConnection(const QString &connectionName) const {
    return m_state != State::Refused && (!m_request || m_state == State::Unavailable) && !connectionName.isEmpty();
}

bool AssistantPass::isToolServerUrl(const QString &text) const {
    const QUrl url(text, QUrl::StrictMode);
    // A port of -1 means none was written, so even an explicit 443 is turned down.
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || !url.userInfo().isEmpty() || url.port() != -1 ||
        url.path(QUrl::FullyDecoded) != QStringLiteral("/mcp") || url.hasQuery() || url.hasFragment())
        return false;
    // At most one label may stand between "mcp." and the domain: "mcp.eu." passes, "mcp.a.b." does
    // not. Escaping keeps the domain's dots literal.
    const QRegularExpression host(
        QStringLiteral("^mcp\\.([a-z0-9-]+\\.)?%1$").arg(QRegularExpression::escape(m_domain)));
    return host.match(url.host(QUrl::FullyDecoded)).hasMatch();
}

void AssistantPass::request(std::function<void(bool)> done) {
    if (valid()) {
        done(true);
        return;
    }
    if (!m_request || !m_settings.enabled() || m_state == State::Refused || now() < m_retryTime) {
        done(false);
        return;
    }
    // Joins the list before the in-flight check, so late callers share the running request's
    // answer.
    m_waiters.append(std::move(done));
    if (m_inFlight)
        return;
    m_inFlight = true;
    const quint64 generation = ++m_generation;
    const QPointer<AssistantPass> self(this);
    m_request([self, generation](int status, const QString &url, const QString &token, int expiresInSeconds,
                                 const QString &errorCode) {
        if (self && self->m_generation == generation)
            self->answered(status, url, token, expiresInSeconds, errorCode);
    });
}

void AssistantPass::toolsChecked(bool signedInTool) {
    if (signedInTool && m_settings.enabled() && m_online && m_state == State::None)
        request([](bool) {});
}

void AssistantPass::answered(int status, const QString &url, const QString &token, int expiresInSeconds,
                             const QString &errorCode) {
    const quint64 generation = m_generation;
    m_inFlight = false;
    static const QRegularExpression tokenFormat(QStringLiteral("^k7(crm|mcp)_[A-Za-z0-9_-]{43}$"));
    const bool granted =
        status == 200 && isToolServerUrl(url) && tokenFormat.match(token).hasMatch() && expiresInSeconds >= 120;
    if (granted) {
        m_state = State::Held;
        m_url = url;
        m_token = token;
        m_retryTime = 0;
        emit noticed({});
        // Renewal is due early, by half the lifetime but at most 900 seconds: 3600 gives 2700
        // usable seconds, 120 gives 60.
        const qint64 margin = std::min(expiresInSeconds / 2, 900);
        m_validUntil = now() + qint64(expiresInSeconds - margin) * 1000;
    } else {
        // Holds for each failure, even a 200 with an unacceptable address or token; drop() leaves
        // this wait in place.
        m_retryTime = now() + 60000;
        refused(status, errorCode);
    }
    const QPointer<AssistantPass> self(this);
    // The list is emptied first, and the checks inside the loop matter because a waiter may call
    // forget() or delete this object.
    const QList<std::function<void(bool)>> waiters = std::exchange(m_waiters, {});
    for (const auto &waiter : waiters) {
        if (!self || m_generation != generation)
            return;
        waiter(granted);
    }
    if (!self || m_generation != generation)
        return;
    emit changed();
}

// Expired returns to None, so a later request may ask again. Refused lasts until forget(). Other
// failures leave a held pass's state alone, so it can still be renewed.
void AssistantPass::refused(int status, const QString &errorCode) {
    if (status == 409 && errorCode == QStringLiteral("connection_expired")) {
        drop(State::None);
        emit noticed({});
    } else if (status == 409 && errorCode == QStringLiteral("connection_revoked")) {
        drop(State::Refused);
        emit noticed(QStringLiteral("Assistant was disconnected. Turn automatic answers off and on to reconnect."));
    } else if (status == 403) {
        drop(State::Refused);
        if (errorCode == QStringLiteral("owner_only"))
            emit noticed(QStringLiteral("Your own assistant can be used by the account owner only. This sign-in is "
                                        "a team member."));
        else if (errorCode == QStringLiteral("not_enabled"))
            emit noticed(QStringLiteral("Your own assistant is not switched on for this account yet. Ask your "
                                        "workspace administrator to enable it."));
        else
            emit noticed({});
    } else if (status == 404 || status == 405) {
        m_state = State::Unavailable;
    } else if (m_token.isEmpty()) {
        m_state = State::None;
    }
}

void AssistantPass::drop(State state) {
    // Sent before the fields are cleared, while the token still identifies the runs to end.
    emit dropping();
    m_url.clear();
    m_token.clear();
    m_validUntil = 0;
    m_state = state;
}

void AssistantPass::forget(bool endOnServer) {
    // Makes an answer still under way count as stale. Waiters are dropped without being called.
    ++m_generation;
    m_inFlight = false;
    m_waiters.clear();
    const bool hadToken = !m_token.isEmpty();
    m_state = State::None;
    m_url.clear();
    m_token.clear();
    m_validUntil = 0;
    m_retryTime = 0;
    emit noticed({});
    if (endOnServer && hadToken && m_end)
        m_end();
    emit changed();
}
