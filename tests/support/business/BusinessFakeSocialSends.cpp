// The fake's replies of a social conversation: photos and videos announced with "media-prepare", stored
// through a signed link and confirmed with "media-complete"; messages taken by "inbox-send" once per
// request id, listed by "inbox-sends" and settled by "inbox-reconcile".
#include "support/business/BusinessFakeSocial.hpp"

#include <QDateTime>
#include <algorithm>

#include "framework/time/WallClock.hpp"

namespace {
// Media types prepareMedia() accepts; another type is refused with 422.
const QStringList kSendTypes{QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("video/mp4")};

// States that end a send. Whatever else a test sets as the outcome, even an unknown word, counts
// as unfinished: openSend() reports it and "inbox-reconcile" may still settle it.
bool isFinalSend(const QJsonObject &record) {
    static const QStringList final{QStringLiteral("sent"), QStringLiteral("confirmed_sent"), QStringLiteral("failed"),
                                   QStringLiteral("confirmed_unsent")};
    return final.contains(record.value(QLatin1String("state")).toString());
}

// Brings numeric and string ids to the same text before they are compared.
QString sendText(const QJsonValue &value) {
    return value.toVariant().toString();
}
} // namespace

// Keeps the order in which the sends were taken, which openSend() and the "inbox-sends" listing
// rely on.
QList<QJsonObject> BusinessFakeSocial::sends(const QString &threadId) const {
    QList<QJsonObject> found;
    for (const QJsonObject &record : m_sends)
        if (sendText(record.value(QLatin1String("id"))) == threadId)
            found.append(record);
    return found;
}

// Gives the oldest unfinished send: with send-1 "sent" and send-2 and send-3 unfinished, the
// answer names send-2.
QJsonObject BusinessFakeSocial::openSend(const QString &threadId) const {
    for (const QJsonObject &record : sends(threadId))
        if (!isFinalSend(record))
            return {{QStringLiteral("id"), record.value(QLatin1String("id"))},
                    {QStringLiteral("sendId"), record.value(QLatin1String("sendId"))}};
    return {};
}

// Serves the listing first, as it reads its thread from the query and takes any method; what
// follows needs a POST. A request that matches none of the named operations ends in the
// reconciling at the bottom.
QJsonObject BusinessFakeSocial::reply(const Received &request, int &status) {
    const QString &operation = request.operation;
    if (operation == QLatin1String("inbox-sends")) {
        const QString id = request.item(QStringLiteral("id"));
        if (detail(id).isEmpty())
            return refused(status, 404, QStringLiteral("not_found"));
        QJsonArray items;
        // Prepending turns the oldest-first records into a newest-first list.
        for (const QJsonObject &record : sends(id))
            items.prepend(record);
        return succeeded({{QStringLiteral("items"), items}, {QStringLiteral("open"), openSend(id)}});
    }
    if (request.method != "POST")
        return refused(status, 405, QStringLiteral("method_not_allowed"));
    if (operation == QLatin1String("media-prepare"))
        return prepareMedia(request, status);
    if (operation == QLatin1String("media-complete"))
        return completeMedia(request, status);
    if (operation == QLatin1String("inbox-send"))
        return takeSend(request, status);

    const QString id = sendText(request.body.value(QLatin1String("id")));
    const QJsonValue sendId = request.body.value(QLatin1String("sendId"));
    // Taken by reference so that the settled state stays in m_sends. Thread and send id must both
    // match.
    for (QJsonObject &record : m_sends) {
        if (sendText(record.value(QLatin1String("id"))) != id || record.value(QLatin1String("sendId")) != sendId)
            continue;
        // A finished send keeps its state, so reconciling it again returns the same record, even
        // if the outcome to give was changed in between.
        if (!isFinalSend(record))
            record.insert(QStringLiteral("state"), m_reconcileOutcome);
        return succeeded(record);
    }
    return refused(status, 404, QStringLiteral("not_found"));
}

// Registers the asset as pending and hands out the signed link for its PUT. The client chooses the
// asset id, so preparing a pending one again replaces its type and size and issues another link. A
// missing size reads as 0 and is refused.
QJsonObject BusinessFakeSocial::prepareMedia(const Received &request, int &status) {
    const QString id = request.body.value(QLatin1String("id")).toString();
    const QString type = request.body.value(QLatin1String("mime")).toString();
    const double size = request.body.value(QLatin1String("size")).toDouble();
    if (id.isEmpty() || !kSendTypes.contains(type) || size < 1 ||
        request.body.value(QLatin1String("name")).toString().isEmpty())
        return refused(status, 422, QStringLiteral("invalid_media"));
    QJsonObject asset = m_assets.value(id);
    // An asset already complete is answered without "upload", which tells the client that there is
    // nothing left to store.
    if (asset.value(QLatin1String("state")) == QJsonValue(QStringLiteral("ready")))
        return succeeded({{QStringLiteral("asset"), asset}});
    asset = {{QStringLiteral("id"), id},
             {QStringLiteral("state"), QStringLiteral("pending")},
             {QStringLiteral("mime"), type},
             {QStringLiteral("size"), size}};
    m_assets.insert(id, asset);
    const QJsonObject upload{{QStringLiteral("url"), m_storage.issue(id, type).toString()},
                             {QStringLiteral("method"), QStringLiteral("PUT")},
                             {QStringLiteral("headers"), QJsonObject{{QStringLiteral("Content-Type"), type}}}};
    return succeeded({{QStringLiteral("asset"), asset}, {QStringLiteral("upload"), upload}});
}

// Confirms an upload by comparing the stored byte count with the size announced in prepareMedia();
// the content is not looked at. On a 409 the asset stays pending, so the client can upload and
// confirm again.
QJsonObject BusinessFakeSocial::completeMedia(const Received &request, int &status) {
    const QString id = request.body.value(QLatin1String("id")).toString();
    auto asset = m_assets.find(id);
    if (asset == m_assets.end())
        return refused(status, 404, QStringLiteral("not_found"));
    const QByteArray stored = m_storage.object(id);
    if (stored.isEmpty() || stored.size() != asset->value(QLatin1String("size")).toInteger())
        return refused(status, 409, QStringLiteral("upload_incomplete"));
    // Changes the entry in m_assets through the iterator; takeSend() accepts the asset from here
    // on.
    asset->insert(QStringLiteral("state"), QStringLiteral("ready"));
    return succeeded({{QStringLiteral("id"), id}, {QStringLiteral("state"), QStringLiteral("ready")}});
}

// The order of the checks matters. A repeated request id is answered before the version is
// compared, because the first send has already raised the version and the repeat still carries the
// old one: it would get a 409 instead of its record.
QJsonObject BusinessFakeSocial::takeSend(const Received &request, int &status) {
    const QJsonObject &body = request.body;
    const QString id = sendText(body.value(QLatin1String("id")));
    const QJsonValue requestId = body.value(QLatin1String("requestId"));
    if (!requestId.isString() || requestId.toString().isEmpty() || !body.value(QLatin1String("message")).isString())
        return refused(status, 400, QStringLiteral("invalid_request"));
    // A repeat of a request id gets the first record; there is never a second message.
    for (const QJsonObject &record : std::as_const(m_sends))
        if (record.value(QLatin1String("requestId")) == requestId)
            return succeeded(record);
    if (detail(id).isEmpty())
        return refused(status, 404, QStringLiteral("not_found"));
    // On a new thread the first send must carry version 1, and the next one 2. A missing version
    // reads as 0 and conflicts.
    if (body.value(QLatin1String("version")).toInt() != m_versions.value(id, 1))
        return refused(status, 409, QStringLiteral("version_conflict"));
    // Leaving "mediaId" out means a text message. A null or unknown id is not the same: it finds
    // no ready asset and is refused.
    const QJsonValue mediaId = body.value(QLatin1String("mediaId"));
    if (!mediaId.isUndefined() &&
        m_assets.value(mediaId.toString()).value(QLatin1String("state")) != QJsonValue(QStringLiteral("ready")))
        return refused(status, 422, QStringLiteral("media_not_ready"));
    // Empty text is fine beside a photo or video, but "message" must be present as a string even
    // then.
    if (mediaId.isUndefined() && body.value(QLatin1String("message")).toString().isEmpty())
        return refused(status, 422, QStringLiteral("empty_message"));
    // Send ids are numbered over all threads together, so the second message taken is "send-2"
    // whichever thread it belongs to.
    QJsonObject record{{QStringLiteral("id"), id},
                       {QStringLiteral("requestId"), requestId},
                       {QStringLiteral("sendId"), QStringLiteral("send-%1").arg(m_sends.size() + 1)},
                       {QStringLiteral("state"), m_sendOutcome},
                       {QStringLiteral("message"), body.value(QLatin1String("message"))}};
    if (!mediaId.isUndefined())
        record.insert(QStringLiteral("mediaId"), mediaId);
    m_sends.append(record);
    // Raised whatever the outcome, even for a send that failed, so the client needs the new
    // version before it sends again.
    m_versions.insert(id, m_versions.value(id, 1) + 1);
    addSentMessage(id, record);
    return succeeded(record);
}

// As the service does, a message that went out becomes the newest of its conversation, with its receipt, and
// the conversation's last activity.
void BusinessFakeSocial::addSentMessage(const QString &threadId, const QJsonObject &record) {
    const QString state = record.value(QLatin1String("state")).toString();
    // Other states, unfinished ones included, do put a message in the conversation, with the state
    // as its delivery status.
    if (state == QLatin1String("failed") || state == QLatin1String("confirmed_unsent"))
        return;
    QJsonArray &messages = m_messages[threadId];
    qint64 last = 0;
    // Never before the newest message, so that the conversation keeps its order.
    QDateTime at = WallClock::nowUtc();
    for (const QJsonValue &message : std::as_const(messages)) {
        // Ends as the highest id in use, so the new message gets the next one; in an empty
        // conversation that is 1.
        last = std::max(last, message.toObject().value(QLatin1String("id")).toVariant().toLongLong());
        const QDateTime created =
            QDateTime::fromString(message.toObject().value(QLatin1String("createdAt")).toString(), Qt::ISODate);
        // If the clock says 10:00:00 and the newest message 10:00:05, the new one is stamped
        // 10:00:06. Time stamps that cannot be parsed are passed over.
        if (created.isValid() && created >= at)
            at = created.addSecs(1);
    }
    const QString now = at.toUTC().toString(Qt::ISODate);
    QJsonObject message{{QStringLiteral("id"), last + 1},
                        {QStringLiteral("createdAt"), now},
                        {QStringLiteral("direction"), QStringLiteral("outbound")},
                        {QStringLiteral("text"), record.value(QLatin1String("message"))},
                        {QStringLiteral("deliveryStatus"), state},
                        {QStringLiteral("attachments"), QJsonArray()}};
    const QString mediaId = record.value(QLatin1String("mediaId")).toString();
    if (!mediaId.isEmpty()) {
        const QJsonObject asset = m_assets.value(mediaId);
        message.insert(QStringLiteral("attachments"),
                       QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                              {QStringLiteral("type"), asset.value(QLatin1String("mime"))},
                                              {QStringLiteral("name"), mediaId}}});
        // The sent photo or video is served on its attachment's link, as a received one.
        BusinessFakeSocialStorage::Download download;
        download.body = m_storage.object(mediaId);
        download.contentType = asset.value(QLatin1String("mime")).toString().toLatin1();
        // The trailing 0 is the "index" of the single attachment above; "inbox-attachment" must
        // ask for that same index to find the file.
        m_storage.serve(QStringLiteral("%1/%2/0").arg(threadId).arg(last + 1), download);
    }
    // Goes to the end because the list is kept oldest first, the order messagePage() counts its
    // cursors in.
    messages.append(message);
    for (qsizetype i = 0; i < m_threads.size(); ++i) {
        QJsonObject row = m_threads.at(i).toObject();
        if (sendText(row.value(QLatin1String("id"))) != threadId)
            continue;
        // Uses the message's own time stamp, so list and conversation agree. The row keeps its
        // place in m_threads.
        row.insert(QStringLiteral("activityAt"), now);
        m_threads.replace(i, row);
    }
}
