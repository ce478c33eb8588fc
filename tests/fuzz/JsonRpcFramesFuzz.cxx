// Frames of the messaging socket: the notification payloads go through the stores that keep their data
// (presence and typing, reactions, SMS messages) without a crash.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/MessageReactions.hpp"
#include "service/messaging/sms/SmsMessageCache.hpp"
#include "service/messaging/team/TeamPresence.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // fromRawData does not copy the input, which is fine as parsing ends within this statement.
    // Text that is no JSON object gives an empty object, and the stores then run with empty
    // values.
    const QJsonObject frame =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
    const QString method = frame.value(QLatin1String("method")).toString();
    // at(0) of an empty array is an undefined value, which converts to an empty object or array
    // below.
    const QJsonValue first = frame.value(QLatin1String("params")).toArray().at(0);
    const QVariantMap payload = first.toObject().toVariantMap();
    (void)jsonIdText(frame.value(QLatin1String("id")));

    TeamPresence presence;
    presence.applyUpdate(first.toArray(), 1000);
    (void)presence.typists(QStringLiteral("room"), QStringLiteral("self"), 1000);
    // The generation returned here has to go back into finishSnapshot, which thereby knows the
    // request the answer belongs to.
    const quint32 generation = presence.beginSnapshot();
    const QJsonArray snapshot = frame.value(QLatin1String("result")).toArray();
    presence.finishSnapshot(generation, &snapshot);
    for (const QString &user : presence.records().keys())
        (void)presence.fields(user, true);

    MessageMarks marks;
    // One key serves update and merge, so the merge meets the marks just stored; its "room/"
    // prefix is the one given to shown.
    const QString key = QStringLiteral("room/") + jsonIdText(first.toObject().value(QLatin1String("id")));
    (void)marks.updateReactions(key, payload);
    const QVariantMap row = marks.mergeReactions(key, payload);
    (void)MessageReactions::badges(row, QStringLiteral("self"));
    (void)MessageReactions::canReact(row, method.contains(QLatin1String("Sms")));
    (void)marks.shown(QVariantList{row}, QStringLiteral("room/"));

    // The merged payload is also the row asked for, under its own phone value.
    SmsMessageCache sms;
    sms.merge(payload);
    (void)sms.rows(QVariantList{payload}, payload.value(QStringLiteral("phone")).toString());
    return 0;
}
