#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class BusinessFakeConversationVisibility;
class QObject;
class BusinessFakeMessaging;
class TolvarService;

// Reading what a messaging test needs of the service and the fake's socket.
namespace MessagingProbe {
// Waits until the service has handled every reply sent before: one more call, answered in order.
[[nodiscard]] bool settle(TolvarService &service);
// Waits until the service has handled the chat API answers to requests sent before: one more call.
[[nodiscard]] bool settleChatApi(TolvarService &service);
// Waits until no HTTPS request of the service is under way: every answer received so far has been handled.
[[nodiscard]] bool repliesHandled(TolvarService &service);
// Waits until the visibility walks of the lists loaded at sign-in have been answered, then forgets them.
[[nodiscard]] bool settleFirstWalks(TolvarService &service, BusinessFakeConversationVisibility &visibility);
// Runs `start`, which starts the owner's conversation batch ("conversationBatch"), and waits until the
// batch has finished; its state then, empty when it did not finish.
[[nodiscard]] QVariantMap finishBatch(QObject *owner, const std::function<void()> &start);
// Opens a room, or an SMS number, and waits until its history is published and every reply handled.
[[nodiscard]] bool openLoaded(TolvarService &service, const QString &target, bool sms);
// Changes the "data" object of a JSON answer.
void changeData(QJsonObject &answer, const std::function<void(QJsonObject &data)> &change);
// The text of one key in every row.
[[nodiscard]] QStringList column(const QVariantList &rows, const char *key);
// The params, and the request ids, of every call of the method the fake received so far.
[[nodiscard]] QList<QJsonArray> calls(const BusinessFakeMessaging &messaging, const QString &method);
[[nodiscard]] QStringList callIds(const BusinessFakeMessaging &messaging, const QString &method);
// The frames the client sent that carry no method: its replies to the server's requests.
[[nodiscard]] QList<QJsonObject> clientReplies(const BusinessFakeMessaging &messaging);
} // namespace MessagingProbe
