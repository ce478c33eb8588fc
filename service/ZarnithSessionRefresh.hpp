#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>

// Exchanges the refresh token for new tokens, one exchange at a time however many requests wait for it.
class ZarnithSessionRefresh : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool success = false;
        int status = 0;
        QByteArray body;
        QJsonObject tokens;
    };
    using Completion = std::function<void(const Result &result)>;
    using SendCompletion = std::function<void(int status, const QByteArray &body)>;
    // Starts the HTTP exchange and calls the completion with its answer.
    using SendFunction = std::function<void(SendCompletion done)>;
    using ApplyFunction = std::function<void(const QJsonObject &tokens)>;

    explicit ZarnithSessionRefresh(QObject *parent = nullptr);

    // Joins the running exchange, or starts one with `tokens` (whose refresh token is sent).
    void request(const QJsonObject &tokens, const SendFunction &send, ApplyFunction apply, Completion done);
    // Forgets the running exchange: its answer is ignored and no waiting completion is called.
    void cancel();

    [[nodiscard]] bool isInFlight() const { return m_inFlight; }
    // The result of one refresh answer; `previous` gives the refresh token kept when none comes back.
    [[nodiscard]] static Result resultOf(int status, const QByteArray &body, const QJsonObject &previous);

private:
    quint64 m_epoch = 0;
    quint64 m_attempt = 0;
    bool m_inFlight = false;
    QList<Completion> m_waiting;
};
