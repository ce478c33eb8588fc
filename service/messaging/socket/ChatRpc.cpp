/*
 * Matches JSON-RPC replies to the calls awaiting them. `call` files a completion and a timer under
 * a new id and sends the frame; `answer`, the time-out and `failAll` each take the entry out of
 * `m_pending` before completing it, so a call cannot complete twice. `dropAll` removes the entries
 * without completing them.
 */
#include "service/messaging/socket/ChatRpc.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include "service/JsonIdText.hpp"

namespace {
const QString kNotConnected = QStringLiteral("Messaging is disconnected.");
const QString kCallFailed = QStringLiteral("Tolvar could not complete the request.");
const QString kCallTimedOut = QStringLiteral("The message request timed out. Check the conversation before retrying.");
} // namespace

ChatRpc::ChatRpc(QWebSocket *socket, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_timeoutMs(timeoutMs) {}

ChatRpc::~ChatRpc() {
    dropAll();
}

void ChatRpc::call(const QString &method, const QJsonArray &params, Completion done, bool report) {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        if (report)
            emit failed(kNotConnected, true);
        if (done)
            done(false, QJsonValue(QJsonValue::Null));
        return;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // The report is wrapped into the stored completion, so `answer` and `failAll` raise `failed`
    // without knowing whether the caller asked for it.
    Completion completion = [this, report, done = std::move(done)](bool ok, const QJsonValue &result) {
        if (!ok && report)
            emit failed(kCallFailed, false);
        if (done)
            done(ok, result);
    };
    m_pending.insert(id, Pending{std::move(completion), timer});
    connect(timer, &QTimer::timeout, this, [this, id, report] {
        Pending call;
        if (!take(id, call))
            return;
        if (report)
            emit failed(kCallTimedOut, true);
        // With `report`, the wrapped completion raises `failed` a second time, but as not
        // overriding, so the time-out text raised first stays.
        call.done(false, QJsonValue(QJsonValue::Null));
    });
    timer->start(m_timeoutMs);

    const QJsonObject frame{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

bool ChatRpc::answer(const QJsonObject &frame) {
    Pending call;
    if (!take(jsonIdText(frame.value(QLatin1String("id"))), call))
        return false;
    // The mere presence of "error" makes the call fail, even when its value is null.
    call.done(!frame.contains(QLatin1String("error")), frame.value(QLatin1String("result")));
    return true;
}

bool ChatRpc::take(const QString &id, Pending &call) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return false;
    call = found.value();
    m_pending.erase(found);
    call.timer->stop();
    call.timer->deleteLater();
    return true;
}

void ChatRpc::failAll() {
    // The table is emptied first and the timers are stopped before the first completion runs, so a
    // completion may place a new call without disturbing this loop or being failed by it.
    const QHash<QString, Pending> calls = std::exchange(m_pending, {});
    for (const Pending &call : calls) {
        call.timer->stop();
        call.timer->deleteLater();
    }
    for (const Pending &call : calls)
        call.done(false, QJsonValue(QJsonValue::Null));
}

void ChatRpc::dropAll() {
    for (const Pending &call : std::exchange(m_pending, {})) {
        call.timer->stop();
        call.timer->deleteLater();
    }
}
