#pragma once

#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <QVariantList>

class BusinessFakeMessaging;
class TolvarService;

// Reading what a messaging test needs of the service and the fake's socket.
namespace MessagingProbe {
// Waits until the service has handled every reply sent before: one more call, answered in order.
[[nodiscard]] bool settle(TolvarService &service);
// Opens a room, or an SMS number, and waits until its history is published and every reply handled.
[[nodiscard]] bool openLoaded(TolvarService &service, const QString &target, bool sms);
// The text of one key in every row.
[[nodiscard]] QStringList column(const QVariantList &rows, const char *key);
// The params, and the request ids, of every call of the method the fake received so far.
[[nodiscard]] QList<QJsonArray> calls(const BusinessFakeMessaging &messaging, const QString &method);
[[nodiscard]] QStringList callIds(const BusinessFakeMessaging &messaging, const QString &method);
} // namespace MessagingProbe
