#pragma once

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <functional>

class QJsonArray;
class QJsonObject;
class QTimer;
class QWebSocket;

// The JSON-RPC calls carried on the messaging socket: each sent under a fresh id, awaiting its reply until a
// time-out, and completed exactly once, unless dropped.
class ChatRpc : public QObject {
    Q_OBJECT
public:
    // Completion of one call: ok, and the reply's "result" (null when there was no reply).
    using Completion = std::function<void(bool ok, const QJsonValue &result)>;

    // `socket` may be null until `setSocket`: the calls fail as while it is not connected.
    ChatRpc(QWebSocket *socket, int timeoutMs, QObject *parent = nullptr);
    ~ChatRpc() override;

    void setSocket(QWebSocket *socket) { m_socket = socket; }

    // Sends one call, failing at once while the socket is not connected; with `report`, a failure also raises
    // `failed` before the completion runs.
    void call(const QString &method, const QJsonArray &params, Completion done, bool report);
    // Completes the call a frame answers: ok unless it carries an "error". False when it answers no call.
    bool answer(const QJsonObject &frame);
    // Completes every awaited call as failed, as a lost socket does.
    void failAll();
    // Forgets every awaited call without its completion.
    void dropAll();
    [[nodiscard]] qsizetype pendingCount() const { return m_pending.size(); }
    // How long a call awaits its reply; a change (of at least 1 ms) applies to the calls sent after it.
    [[nodiscard]] int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int timeoutMs) {
        if (timeoutMs > 0)
            m_timeoutMs = timeoutMs;
    }

signals:
    // A reported call failed: `text` says how; an `overriding` text replaces another failure shown, the others
    // are shown only when none is.
    void failed(const QString &text, bool overriding);

private:
    struct Pending {
        Completion done;
        QTimer *timer = nullptr;
    };
    // Takes the awaited call of `id` from the table, its timer stopped and released.
    [[nodiscard]] bool take(const QString &id, Pending &call);

    QWebSocket *m_socket;
    int m_timeoutMs;
    QHash<QString, Pending> m_pending;
};
