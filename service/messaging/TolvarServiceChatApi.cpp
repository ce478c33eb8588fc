// Calls of the chat API with the messaging token, fetched when missing and renewed once after a 401.
#include <QJsonObject>
#include <QJsonValue>

#include "service/TolvarService.hpp"

namespace {
constexpr int kChatApiTimeoutMs = 20000;
} // namespace

// The base comes from the session's services and gets a slash if it lacks one, so path is given
// without a leading slash.
QUrl TolvarService::chatApiUrl(const QString &path) const {
    QString base =
        m_session.value(QLatin1String("services")).toObject().value(QLatin1String("sms_chat_api")).toString();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base + path, QUrl::TolerantMode);
}

// Makes an id fit into one path segment: "a/b" becomes "a%2Fb" and adds no further level to the
// path.
QString TolvarService::encodedSegment(const QString &id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Without a token this first asks the bootstrap call for one and then enters itself again with the
// same arguments. A bootstrap that fails or answers for another user ends in done with status 0
// and an empty body, so callers must treat 0 as a failure.
void TolvarService::chatHttp(const QString &path, const QJsonObject &body, const QByteArray &method,
                             HttpCompletion done, bool retry) {
    if (m_messagingToken.isEmpty()) {
        api(
            QStringLiteral("mobile/chat/bootstrap"),
            [this, path, body, method, retry, done = std::move(done)](bool ok, const QJsonValue &data) mutable {
                const QJsonObject answer = data.toObject();
                const QString token = answer.value(QLatin1String("token")).toString();
                // A token issued for another chat user must never act for this one.
                if (!ok || token.isEmpty() || m_currentUserId.isEmpty() ||
                    jsonIdText(answer.value(QLatin1String("user_id"))) != m_currentUserId) {
                    if (done)
                        done(0, QByteArray());
                    return;
                }
                m_messagingToken = token;
                // retry is passed on unchanged, so a request that had to fetch its token first
                // still has its one renewal.
                chatHttp(path, body, method, std::move(done), retry);
            },
            true);
        return;
    }
    httpJson(
        chatApiUrl(path), body, method != "GET", m_messagingToken,
        [this, path, body, method, retry, done = std::move(done)](int status, const QByteArray &answer) mutable {
            if (status == 401 && retry) {
                // Clearing the token sends the repeated call through the bootstrap branch. With
                // retry now false, a second 401 goes to done instead of looping.
                m_messagingToken.clear();
                chatHttp(path, body, method, std::move(done), false);
                return;
            }
            if (done)
                done(status, answer);
        },
        method, kChatApiTimeoutMs);
}
