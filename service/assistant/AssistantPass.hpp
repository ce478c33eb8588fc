#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

class AssistantSettings;

// The listening pass the maker's tool server hands the runner: asking for it (one request at a time, its waiters
// answered together), checking the answer, its validity and renewal, and whether the workspace is reachable at
// all. UI thread only.
class AssistantPass : public QObject {
    Q_OBJECT
public:
    enum class State { None = 0, Held = 1, Refused = 2, Unavailable = 3 };
    Q_ENUM(State)

    // `domain` is the maker's domain whose "mcp" hosts may serve the pass.
    AssistantPass(const QString &domain, const AssistantSettings &settings, QObject *parent);

    void setFunctions(PassRequestFunction request, PassEndFunction end);
    [[nodiscard]] bool hasRequestFunction() const { return bool(m_request); }
    // Tests move the clock (milliseconds since the epoch).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    [[nodiscard]] qint64 now() const;

    // True while the business service is signed in with its messaging socket connected; going online while
    // enabled without a pass asks for one.
    void setOnline(bool online);
    [[nodiscard]] bool isOnline() const { return m_online; }

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString url() const { return m_url; }
    [[nodiscard]] QString token() const { return m_token; }
    [[nodiscard]] qint64 retryTime() const { return m_retryTime; }
    [[nodiscard]] bool requestInFlight() const { return m_inFlight; }
    // A held pass that may still be used for new work.
    [[nodiscard]] bool valid() const;
    // Whether the tool's own connection named `connectionName` may be used instead of a pass.
    [[nodiscard]] bool allowsOwnConnection(const QString &connectionName) const;
    // Whether a pass's address is the maker's tool server.
    [[nodiscard]] bool isToolServerUrl(const QString &url) const;

    // Calls `done` with whether a valid pass is held, asking the server when needed and allowed.
    void request(std::function<void(bool)> done);
    // A check found a signed-in tool: asks for a pass when online and enabled without one.
    void toolsChecked(bool signedInTool);
    // Drops the waiters and the pass; with `endOnServer`, a pass that was held is ended on the server too.
    void forget(bool endOnServer);

signals:
    // The pass or its answer changed what the runner may do; the tool in use is chosen again.
    void changed();
    void onlineChanged();
    // A refused or expired pass is about to be dropped: the runs that use it end first.
    void dropping();
    // The text the user needs to see about the pass; empty clears it.
    void noticed(const QString &text);

private:
    void answered(int status, const QString &url, const QString &token, int expiresInSeconds, const QString &errorCode);
    void refused(int status, const QString &errorCode);
    void drop(State state);

    const AssistantSettings &m_settings;
    QString m_domain;
    PassRequestFunction m_request;
    PassEndFunction m_end;
    std::function<qint64()> m_clock;
    bool m_online = false;
    State m_state = State::None;
    QString m_url;
    QString m_token;
    qint64 m_validUntil = 0;
    qint64 m_retryTime = 0;
    bool m_inFlight = false;
    quint64 m_generation = 0;
    QList<std::function<void(bool)>> m_waiters;
};
