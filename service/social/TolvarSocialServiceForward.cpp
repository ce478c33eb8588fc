// Forwarding messages of the open thread into another conversation: a searchable list of conversations that
// can take the draft, and the draft itself, opened in the destination for the operator to review and send.
#include "service/social/TolvarSocialService.hpp"

#include <QUrlQuery>

#include "service/ComposerFiles.hpp"

namespace {
constexpr int kForwardPageSize = 50;
constexpr qsizetype kMostForwarded = 200;

bool isForwardFlag(const QJsonValue &value) {
    return value == QJsonValue(true);
}

// The answer to the hidden-conversation check of a target page: confirmed for this user, about exactly the
// conversations asked, and naming as hidden only conversations it cleared from the asked ones.
bool confirmsTargetCheck(int status, const QJsonObject &reply, const QJsonArray &ids) {
    if (!TolvarSocialService::confirmedForUser(status, reply))
        return false;
    const QJsonObject data = TolvarSocialService::replyData(reply);
    const QSet<QString> asked = TolvarSocialService::idSet(ids);
    const QSet<QString> cleared =
        TolvarSocialService::idSet(data.value(QLatin1String("clearedConversationIds")).toArray());
    return TolvarSocialService::idSet(data.value(QLatin1String("conversationIds")).toArray()) == asked &&
           (TolvarSocialService::idSet(data.value(QLatin1String("hiddenConversationIds")).toArray()) - cleared)
               .isEmpty() &&
           (cleared - asked).isEmpty();
}
} // namespace

// --- Targets ---------------------------------------------------------------------------------------------

void TolvarSocialService::loadForwardTargets(const QString &search, bool more) {
    const int generation = ++m_forwardGeneration;
    if (!more) {
        m_forwardTargets = {};
        m_forwardCursor.clear();
    }
    m_state.insert(QStringLiteral("forwardBusy"), true);
    updateState();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kForwardPageSize));
    const QString text = search.trimmed().left(kSearchLength);
    if (!text.isEmpty())
        query.addQueryItem(QStringLiteral("search"), text);
    if (more && !m_forwardCursor.isEmpty())
        query.addQueryItem(QStringLiteral("before"), m_forwardCursor);
    const auto failed = [this](int status) {
        m_state.insert(QStringLiteral("forwardBusy"), false);
        reportFailure(status);
    };
    request(QStringLiteral("inbox"), query, QJsonObject(), false,
            [this, generation, more, failed](int status, const QJsonObject &reply) {
                if (generation != m_forwardGeneration)
                    return;
                if (!replySucceeded(status, reply))
                    return failed(status);
                const QJsonObject data = replyData(reply);
                QJsonArray ids;
                for (const QJsonValue &item : data.value(QLatin1String("items")).toArray())
                    ids.append(item.toObject().value(QLatin1String("id")));
                if (ids.isEmpty())
                    return applyForwardTargets(more, data, {});
                const QJsonObject check{{QStringLiteral("conversationIds"), ids}, {QStringLiteral("hide"), false}};
                request(QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), check, true,
                        [this, generation, more, failed, data, ids](int checkStatus, const QJsonObject &checked) {
                            if (generation != m_forwardGeneration)
                                return;
                            if (!confirmsTargetCheck(checkStatus, checked, ids))
                                return failed(checkStatus);
                            applyForwardTargets(
                                more, data,
                                idSet(replyData(checked).value(QLatin1String("hiddenConversationIds")).toArray()));
                        });
            });
}

void TolvarSocialService::applyForwardTargets(bool more, const QJsonObject &data, const QSet<QString> &hidden) {
    QJsonArray rows;
    for (const QJsonValue &item : data.value(QLatin1String("items")).toArray()) {
        QJsonObject row = item.toObject();
        if (hidden.contains(row.value(QLatin1String("id")).toVariant().toString()) ||
            !isForwardFlag(row.value(QLatin1String("canReply"))) ||
            !isForwardFlag(row.value(QLatin1String("connectionCurrent"))))
            continue;
        row.insert(QStringLiteral("title"), threadTitle(row));
        rows.append(row);
    }
    m_forwardTargets = more ? mergeById(m_forwardTargets, rows) : rows;
    const QJsonValue next = data.value(QLatin1String("next"));
    m_forwardCursor = next.isNull() || next.isUndefined() ? QString() : next.toVariant().toString();
    m_state.insert(QStringLiteral("forwardTargets"), m_forwardTargets.toVariantList());
    m_state.insert(QStringLiteral("forwardMore"), !m_forwardCursor.isEmpty());
    m_state.insert(QStringLiteral("forwardBusy"), false);
    updateState();
}

// --- Forwarding ------------------------------------------------------------------------------------------

void TolvarSocialService::forwardTo(const QString &destination, const QVariantList &ids) {
    if (m_sending || m_actionBusy || ids.isEmpty() || ids.size() > kMostForwarded)
        return;
    const auto refuse = [this](const QString &text) {
        m_state.insert(QStringLiteral("error"), text);
        updateState();
    };
    const QJsonObject target = listedThread(destination);
    if (target.isEmpty() || !isForwardFlag(target.value(QLatin1String("canReply"))) ||
        !isForwardFlag(target.value(QLatin1String("connectionCurrent"))))
        return refuse(QStringLiteral("Choose an available conversation to forward to."));
    const QVariantMap composer = m_composers.value(destination);
    if (!composer.value(QStringLiteral("text")).toString().isEmpty() ||
        !composer.value(QStringLiteral("file")).toUrl().isEmpty() ||
        !composer.value(QStringLiteral("quote")).toString().isEmpty())
        return refuse(QStringLiteral("That conversation already has a draft. Finish it before forwarding."));

    QStringList texts;
    int attachments = 0;
    QString attachmentMessage;
    int attachmentIndex = 0;
    for (const QVariant &id : ids) {
        const QVariantMap message = messageById(id.toString());
        if (message.isEmpty() || message.value(QStringLiteral("deleted")).toBool() ||
            message.value(QStringLiteral("unavailable")).toBool())
            return;
        const QString text = message.value(QStringLiteral("text")).toString();
        if (!text.isEmpty())
            texts.append(text);
        for (const QVariant &entry : message.value(QStringLiteral("attachments")).toList()) {
            ++attachments;
            attachmentMessage = id.toString();
            attachmentIndex = entry.toMap().value(QStringLiteral("index"), 0).toInt();
        }
    }
    if (attachments > 1)
        return refuse(QStringLiteral("Forward one attachment at a time."));

    const QString draftText =
        texts.isEmpty() ? QString() : QStringLiteral("Forwarded message:\n") + texts.join(QStringLiteral("\n\n"));
    if (attachments == 0)
        return completeForward(destination, draftText, QUrl(), false);
    m_actionBusy = true;
    updateState();
    const int generation = m_threadGeneration;
    download(threadId(), attachmentMessage, attachmentIndex,
             [this, generation, destination, draftText](const QUrl &file, const QString &) {
                 if (generation == m_threadGeneration)
                     completeForward(destination, draftText, file, file.isEmpty());
             });
}

void TolvarSocialService::completeForward(const QString &destination, const QString &text, const QUrl &file,
                                          bool keepError) {
    m_actionBusy = false;
    // Opening the destination clears the error; a failed download's own text stays.
    const QString error = m_state.value(QStringLiteral("error")).toString();
    openThread(destination);
    if (keepError)
        m_state.insert(QStringLiteral("error"), error);
    draft(text);
    if (!file.isEmpty())
        chooseFiles({file});
    m_state.insert(QStringLiteral("sendNotice"), QStringLiteral("Review the forwarded message, then choose Send."));
    updateState();
}
