/*
 * Turns the asynchronous service into steps a test can wait for, and picks values out of what the
 * fake recorded. The waiting functions poll a condition or a signal for up to 20 seconds and
 * report failure by their result, so callers must check it. Larger waits are built from smaller
 * ones: openLoaded() and settleFirstWalks() end with settle(), so that answers queued earlier are
 * handled too. The reading functions do not wait, so settle first.
 */
#include "support/business/MessagingProbe.hpp"

#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "service/TolvarService.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFakeConversationVisibility.hpp"
#include "support/business/BusinessFakeMessaging.hpp"

namespace MessagingProbe {

// Only the arrival of the answer counts; its success flag is ignored, so an error answer settles
// as well.
bool settle(TolvarService &service) {
    bool done = false;
    service.rpc(
        QStringLiteral("settle"), {}, [&done](bool, const QJsonValue &) { done = true; }, false);
    return TestWait::until([&done] { return done; }, 20000);
}

// The chat API has its own request path, so settle() does not cover it. The status is ignored here
// too.
bool settleChatApi(TolvarService &service) {
    bool done = false;
    service.chatHttp(
        QStringLiteral("settle"), {}, "GET", [&done](int, const QByteArray &) { done = true; }, false);
    return TestWait::until([&done] { return done; }, 20000);
}

// Looks at the reply objects under the network manager. Finished replies that still await deletion
// do not hold it up, and with no replies it succeeds at once.
bool repliesHandled(TolvarService &service) {
    return TestWait::until(
        [&service] {
            const auto replies = service.networkAccessManager()->findChildren<QNetworkReply *>();
            return std::none_of(replies.cbegin(), replies.cend(),
                                [](const QNetworkReply *reply) { return reply->isRunning(); });
        },
        20000);
}

// Two recorded requests show that the walks were sent; the two settle calls then let their answers
// through. The record is cleared only on success, so a failed wait leaves it for inspection.
bool settleFirstWalks(TolvarService &service, BusinessFakeConversationVisibility &visibility) {
    if (!TestWait::until([&visibility] { return visibility.received().size() >= 2; }, 20000) || !settle(service) ||
        !settleChatApi(service))
        return false;
    visibility.reset();
    return true;
}

QVariantMap finishBatch(QObject *owner, const std::function<void()> &start) {
    auto *batch = qobject_cast<ZarnithConversationBatch *>(owner->property("conversationBatch").value<QObject *>());
    if (!batch)
        return {};
    // The spy must exist before start(), or a batch that finishes inside that call would go
    // unnoticed.
    QSignalSpy finished(batch, &ZarnithConversationBatch::finished);
    start();
    // A run whose items all settle at once has finished before the wait.
    if (finished.isEmpty() && !finished.wait(20000))
        return {};
    return batch->getState();
}

bool openLoaded(TolvarService &service, const QString &target, bool sms) {
    if (sms)
        service.openSms(target);
    else
        service.openRoom(target, QStringLiteral("Room ") + target);
    return TestWait::until([&service] { return service.property("historyReady").toBool(); }, 20000) && settle(service);
}

// toObject() returns a copy, so the changed object has to be put back. If the answer has no data
// object, the change starts from an empty one, which is then added.
void changeData(QJsonObject &answer, const std::function<void(QJsonObject &data)> &change) {
    QJsonObject data = answer.value(QLatin1String("data")).toObject();
    change(data);
    answer.insert(QStringLiteral("data"), data);
}

// A row without the key gives an empty string, so positions still match the rows.
QStringList column(const QVariantList &rows, const char *key) {
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(QLatin1String(key)).toString());
    return values;
}

// A call without params adds an empty array, so the list lines up index by index with callIds()
// for the same frames.
QList<QJsonArray> calls(const BusinessFakeMessaging &messaging, const QString &method) {
    QList<QJsonArray> params;
    for (const BusinessFakeMessaging::Frame &frame : messaging.frames())
        if (frame.incoming && frame.method() == method)
            params.append(frame.object().value(QLatin1String("params")).toArray());
    return params;
}

// An id that is not a JSON string comes out as an empty string.
QStringList callIds(const BusinessFakeMessaging &messaging, const QString &method) {
    QStringList ids;
    for (const BusinessFakeMessaging::Frame &frame : messaging.frames())
        if (frame.incoming && frame.method() == method)
            ids.append(frame.object().value(QLatin1String("id")).toString());
    return ids;
}

QList<QJsonObject> clientReplies(const BusinessFakeMessaging &messaging) {
    QList<QJsonObject> replies;
    for (const BusinessFakeMessaging::Frame &frame : messaging.frames())
        if (frame.incoming && frame.method().isEmpty())
            replies.append(frame.object());
    return replies;
}

} // namespace MessagingProbe
