// The assistant's "transport" route: what a conversation accepts, the reply phase, upload steps and media links.
#include "support/business/BusinessFakeAssistant.hpp"

HttpResponse BusinessFakeAssistant::transport(const QJsonObject &body) {
    const QString action = body.value(QLatin1String("action")).toString();
    const QString conversationId = body.value(QLatin1String("conversationId")).toString();
    if (conversationId.isEmpty())
        return envelope(400, {}, QStringLiteral("conversation_required"));
    // Answered ahead of the deletion check, so a deleted conversation still gets its capabilities.
    if (action == QLatin1String("capabilities"))
        return envelope(200, m_capabilities);
    if (m_transportDeleted || isDeleted(conversationId))
        return envelope(404, {}, QStringLiteral("conversation_deleted"));
    if (action == QLatin1String("replyStatus"))
        return envelope(200, {{QStringLiteral("version"), 1},
                              {QStringLiteral("conversationId"), conversationId},
                              {QStringLiteral("phase"), m_replyPhase}});
    static const QStringList uploadSteps{QStringLiteral("start"),    QStringLiteral("status"), QStringLiteral("parts"),
                                         QStringLiteral("complete"), QStringLiteral("attach"), QStringLiteral("abort"),
                                         QStringLiteral("download")};
    if (!uploadSteps.contains(action))
        return envelope(400, {}, QStringLiteral("unknown_action"));
    // Reached only by a known upload step on a conversation that is not deleted, so other requests
    // do not use up a busy answer. With m_uploadBusy at 2, two steps get 409 and the third goes
    // through; "download" counts as a step as well.
    if (m_uploadBusy > 0) {
        --m_uploadBusy;
        return envelope(409, {}, QStringLiteral("media_upload_busy"));
    }
    // The action is one of uploadSteps here and the conversation id is not empty.
    return m_uploads.answer(action, conversationId, body);
}
