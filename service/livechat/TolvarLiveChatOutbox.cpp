// Replies of the open conversation: the draft with its files, and its posting from the saved replies, so a repeat
// can never make a second copy.
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include "service/ComposerFiles.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"

using namespace livechatjson;

namespace {
constexpr int kDraftLength = 10000;
// 5 * 1024 * 1024 bytes, the 5 MB named in the error text.
constexpr qint64 kLargestFile = 5242880;
constexpr int kMostFiles = 10;
} // namespace

// --- Draft --------------------------------------------------------------------------------------------

void TolvarLiveChatService::draft(const QString &text) {
    const QString id = threadId();
    // While a reply is being posted or a saved one awaits its retry, the draft is frozen, so that
    // it still matches the saved reply.
    if (id.isEmpty() || m_sending || !m_saved.entry(id).isEmpty())
        return;
    m_drafts[id].insert(QStringLiteral("text"), text.left(kDraftLength));
    updateState();
    postTyping(text);
}

void TolvarLiveChatService::chooseFile(const QUrl &url) {
    chooseFiles({url});
}

void TolvarLiveChatService::chooseFiles(const QList<QUrl> &urls) {
    const QString id = threadId();
    if (id.isEmpty() || m_sending || urls.isEmpty() || !m_saved.entry(id).isEmpty())
        return;
    // The files are collected in a copy that is stored only after the whole loop, so one refused
    // file means that none of this choice is added.
    QVariantList files = draftFileList(m_drafts.value(id));
    // With 8 files in the draft, 3 more make 11 and all three are refused.
    if (files.size() + urls.size() > kMostFiles)
        return showError(QStringLiteral("Choose up to 10 attachments."));
    const QJsonArray accepted =
        site().value(QLatin1String("capabilities")).toObject().value(QLatin1String("attachments")).toArray();
    for (const QUrl &url : urls) {
        QFile file(url.toLocalFile());
        if (!url.isLocalFile() || file.size() < 1 || file.size() > kLargestFile || !file.open(QIODevice::ReadOnly))
            return showError(QStringLiteral("Choose PNG, JPEG, WebP or PDF files up to 5 MB each."));
        // The type comes from the content, so a renamed file is judged by what it holds.
        const QString mime = QMimeDatabase().mimeTypeForData(file.readAll()).name();
        // Both must agree: the types the service handles and those the site lists in its
        // capabilities. A site without such a list takes no files.
        if (!acceptedType(mime) || !accepted.contains(QJsonValue(mime)))
            return showError(QStringLiteral("This website does not support that attachment type."));
        // Files added earlier in this loop are searched too, so the same file given twice in one
        // call is refused.
        const bool chosen = std::any_of(files.cbegin(), files.cend(), [&url](const QVariant &entry) {
            return entry.toMap().value(QStringLiteral("file")).toUrl() == url;
        });
        if (chosen)
            return showError(QStringLiteral("This file is already selected."));
        files.append(QVariantMap{{QStringLiteral("file"), url},
                                 {QStringLiteral("fileName"), cleanFileName(QFileInfo(file).fileName())},
                                 {QStringLiteral("mime"), mime}});
    }
    setDraftFileList(m_drafts[id], files);
    clearError();
}

void TolvarLiveChatService::removeFile() {
    removeFileAt(0);
}

void TolvarLiveChatService::removeFileAt(int index) {
    const QString id = threadId();
    if (id.isEmpty() || m_sending || !m_saved.entry(id).isEmpty())
        return;
    QVariantList files = draftFileList(m_drafts.value(id));
    if (index < 0 || index >= files.size())
        return;
    files.removeAt(index);
    setDraftFileList(m_drafts[id], files);
    updateState();
}

// --- Sending ------------------------------------------------------------------------------------------

void TolvarLiveChatService::send() {
    // Relies on the state last built by updateState(), so whatever changes the draft has to
    // refresh it for this answer to be right.
    if (!m_state.value(QStringLiteral("canSend")).toBool())
        return;
    const QVariantMap draft = m_drafts.value(threadId());
    const qsizetype files = draftFileList(draft).size();
    // Each reply carries one file. Three files make three replies, the text going with the first;
    // no file or a single one makes one reply.
    sendDraft(files >= 2 ? int(files) : 1, draft.value(QStringLiteral("text")).toString());
}

void TolvarLiveChatService::sendDraft(int remaining, const QString &text) {
    const QString id = threadId();
    // One saved reply per conversation: a new one may not replace a reply whose delivery is still
    // open.
    if (remaining < 1 || id.isEmpty() || !m_saved.entry(id).isEmpty())
        return;
    // The request id is made once and saved with the reply. Each retry posts the same id, by which
    // the portal can recognise a repeat.
    QJsonObject reply{{QStringLiteral("id"), id},
                      {QStringLiteral("text"), text},
                      {QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    const QVariantMap draft = m_drafts.value(id);
    if (draft.contains(QStringLiteral("file"))) {
        const QUrl url = draft.value(QStringLiteral("file")).toUrl();
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
            return showError(QStringLiteral("The attachment is unavailable. Choose it again."));
        const QByteArray bytes = file.readAll();
        const QString mime = QMimeDatabase().mimeTypeForData(bytes).name();
        // The file is read again at sending and may have changed since it was chosen: it must not
        // be empty, and its type must be the one recorded then.
        if (bytes.isEmpty() || mime != draft.value(QStringLiteral("mime")).toString())
            return showError(QStringLiteral("The file changed. Choose it again."));
        // For this side only: it tells submitReply() which draft file to remove, and submit()
        // takes it out before posting.
        reply.insert(QStringLiteral("_draftFile"), url.toString());
        reply.insert(QStringLiteral("file"),
                     QJsonObject{{QStringLiteral("name"), draft.value(QStringLiteral("fileName")).toString()},
                                 {QStringLiteral("mime"), mime},
                                 {QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64())}});
    }
    // Saved before it is posted, so a reply whose answer never comes can be repeated with the same
    // content.
    if (!m_saved.save(id, reply))
        return showError(QStringLiteral("Could not save the reply. Check available storage."));
    // The rest is passed on for submitReply(): with three files the posts carry 2, 1 and 0, and
    // the last one refreshes the list.
    submit(reply, remaining - 1);
}

void TolvarLiveChatService::submit(const QJsonObject &reply, int remaining) {
    const QString id = threadId();
    const int generation = m_threadGeneration;
    m_sending = true;
    m_state.insert(QStringLiteral("error"), QString());
    // Only the posted copy loses the local key; the callback keeps the full reply.
    QJsonObject posted = reply;
    posted.remove(QStringLiteral("_draftFile"));
    request(QStringLiteral("send"), {}, posted, true,
            [this, id, generation, reply, remaining](int status, const QJsonObject &answer) {
                submitReply(id, generation, reply, remaining, status, answer);
            });
    updateState();
}

void TolvarLiveChatService::retrySend() {
    const QString id = threadId();
    if (id.isEmpty() || m_sending || !permits(QStringLiteral("send")))
        return;
    const QJsonObject saved = m_saved.entry(id);
    // Repeats the saved reply alone. Other files of the draft are not sent after it and wait for
    // the next send().
    if (!saved.isEmpty())
        submit(saved, 0);
}

void TolvarLiveChatService::submitReply(const QString &conversationId, int generation, const QJsonObject &saved,
                                        int remaining, int status, const QJsonObject &reply) {
    // A conversation left meanwhile keeps its saved reply for a retry.
    if (generation != m_threadGeneration)
        return;
    const QJsonObject message = data(reply).value(QLatin1String("message")).toObject();
    // A success status is not enough: the answer must hold a message of this conversation with a
    // positive id. Otherwise the reply counts as unconfirmed and stays saved.
    const bool confirmed = replySucceeded(status, reply) &&
                           message.value(QLatin1String("conversation_id")) == QJsonValue(conversationId) &&
                           jsonInteger(message.value(QLatin1String("id"))) > 0;
    m_sending = false;
    if (confirmed) {
        // Must come before the next sendDraft(), which refuses to start while a saved reply
        // exists.
        m_saved.forget(conversationId);
        QVariantMap &draft = m_drafts[conversationId];
        // The text goes only if it is still what was sent; a different text stays in the draft.
        if (draft.value(QStringLiteral("text")).toString() == saved.value(QLatin1String("text")).toString())
            draft.remove(QStringLiteral("text"));
        if (saved.contains(QLatin1String("_draftFile")))
            removeDraftFile(draft, QUrl(saved.value(QLatin1String("_draftFile")).toString()));
        else if (saved.contains(QLatin1String("file")))
            removeDraftFile(draft, draftFileList(draft).value(0).toMap().value(QStringLiteral("file")).toUrl());
        // The name restored from the outbox after a restart belongs to no draft file.
        if (!draft.contains(QStringLiteral("file")))
            draft.remove(QStringLiteral("fileName"));
        // Records the operator's own message as known, so the unread snapshot does not announce it
        // as new.
        m_lastMessageIds.insert(conversationId, text(message.value(QLatin1String("id"))));
        addMessages(QJsonArray{message});
        m_thread.insert(QStringLiteral("status"), QStringLiteral("open"));
        if (remaining > 0) {
            // The text went with the first reply, so the following ones carry a file and an empty
            // text.
            sendDraft(remaining, QString());
            return;
        }
        inbox(false);
    } else if (status == 401 || status == 403 || status == 404) {
        // The saved reply is kept here, so it can be retried once access is back.
        fail(status, QString(), true);
    } else if (status == 409 && reply.value(QLatin1String("error")).toObject().value(QLatin1String("code")) ==
                                    QJsonValue(QStringLiteral("request_conflict"))) {
        // The portal knows this request id with other content: a repeat can never be confirmed.
        m_saved.forget(conversationId);
        m_state.insert(QStringLiteral("error"), QStringLiteral("This reply needs review. The saved request was "
                                                               "already used with different content."));
    } else if (status < 400 || status > 499 || status == 408 || status == 409 || status == 429) {
        m_state.insert(QStringLiteral("error"), QStringLiteral("Delivery is unconfirmed. Retry uses the same saved "
                                                               "reply and cannot create a second copy."));
    } else {
        // The remaining 4xx answers, such as 400 or 422, are a clear refusal. Forgetting the saved
        // reply unfreezes the draft, which still holds its text and files for editing.
        m_saved.forget(conversationId);
        m_state.insert(QStringLiteral("error"),
                       QStringLiteral("The reply was rejected. Review the text and attachment before sending again."));
    }
    updateState();
}
