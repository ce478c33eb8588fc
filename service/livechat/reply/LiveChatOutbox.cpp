#include "service/livechat/reply/LiveChatOutbox.hpp"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include "service/ComposerFiles.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/media/LiveChatMedia.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"

using namespace livechatjson;

LiveChatOutbox::LiveChatOutbox(Links links)
    : m_links(std::move(links)) {}

bool LiveChatOutbox::locked(const QString &conversationId) {
    return conversationId.isEmpty() || m_sending || !m_saved.entry(conversationId).isEmpty();
}

bool LiveChatOutbox::pending(const QString &conversationId) {
    return !conversationId.isEmpty() && !m_saved.entry(conversationId).isEmpty();
}

void LiveChatOutbox::draft(const QString &text) {
    const QString id = m_links.thread.id();
    if (locked(id))
        return;
    m_drafts[id].insert(QStringLiteral("text"), text.left(kDraftLength));
    m_links.changed();
    m_links.thread.postTyping(text);
}

void LiveChatOutbox::chooseFiles(const QList<QUrl> &urls) {
    const QString id = m_links.thread.id();
    if (urls.isEmpty() || locked(id))
        return;
    QVariantList files = draftFileList(m_drafts.value(id));
    if (files.size() + urls.size() > kMostFiles)
        return m_links.showError(QStringLiteral("Choose up to 10 attachments."));
    const QJsonArray accepted = m_links.attachmentTypes();
    for (const QUrl &url : urls) {
        QFile file(url.toLocalFile());
        if (!url.isLocalFile() || file.size() < 1 || file.size() > kLargestFile || !file.open(QIODevice::ReadOnly))
            return m_links.showError(QStringLiteral("Choose PNG, JPEG, WebP or PDF files up to 5 MB each."));
        const QString mime = QMimeDatabase().mimeTypeForData(file.readAll()).name();
        if (!LiveChatMedia::acceptedType(mime) || !accepted.contains(QJsonValue(mime)))
            return m_links.showError(QStringLiteral("This website does not support that attachment type."));
        const bool chosen = std::any_of(files.cbegin(), files.cend(), [&url](const QVariant &entry) {
            return entry.toMap().value(QStringLiteral("file")).toUrl() == url;
        });
        if (chosen)
            return m_links.showError(QStringLiteral("This file is already selected."));
        files.append(QVariantMap{{QStringLiteral("file"), url},
                                 {QStringLiteral("fileName"), LiveChatMedia::cleanFileName(QFileInfo(file).fileName())},
                                 {QStringLiteral("mime"), mime}});
    }
    setDraftFileList(m_drafts[id], files);
    m_links.showError(QString());
}

void LiveChatOutbox::removeFileAt(int index) {
    const QString id = m_links.thread.id();
    if (locked(id))
        return;
    QVariantList files = draftFileList(m_drafts.value(id));
    if (index < 0 || index >= files.size())
        return;
    files.removeAt(index);
    setDraftFileList(m_drafts[id], files);
    m_links.changed();
}

void LiveChatOutbox::send() {
    const QVariantMap draft = m_drafts.value(m_links.thread.id());
    const qsizetype files = draftFileList(draft).size();
    sendDraft(files >= 2 ? int(files) : 1, draft.value(QStringLiteral("text")).toString());
}

void LiveChatOutbox::sendDraft(int remaining, const QString &text) {
    const QString id = m_links.thread.id();
    if (remaining < 1 || id.isEmpty() || !m_saved.entry(id).isEmpty())
        return;
    QJsonObject reply{{QStringLiteral("id"), id},
                      {QStringLiteral("text"), text},
                      {QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    const QVariantMap draft = m_drafts.value(id);
    if (draft.contains(QStringLiteral("file"))) {
        const QUrl url = draft.value(QStringLiteral("file")).toUrl();
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
            return m_links.showError(QStringLiteral("The attachment is unavailable. Choose it again."));
        const QByteArray bytes = file.readAll();
        const QString mime = QMimeDatabase().mimeTypeForData(bytes).name();
        if (bytes.isEmpty() || mime != draft.value(QStringLiteral("mime")).toString())
            return m_links.showError(QStringLiteral("The file changed. Choose it again."));
        reply.insert(QStringLiteral("_draftFile"), url.toString());
        reply.insert(QStringLiteral("file"),
                     QJsonObject{{QStringLiteral("name"), draft.value(QStringLiteral("fileName")).toString()},
                                 {QStringLiteral("mime"), mime},
                                 {QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64())}});
    }
    if (!m_saved.save(id, reply))
        return m_links.showError(QStringLiteral("Could not save the reply. Check available storage."));
    submit(reply, remaining - 1);
}

void LiveChatOutbox::submit(const QJsonObject &reply, int remaining) {
    const QString id = m_links.thread.id();
    const int generation = m_links.thread.generation();
    m_sending = true;
    m_links.setError(QString());
    QJsonObject posted = reply;
    posted.remove(QStringLiteral("_draftFile"));
    m_links.channel.request(QStringLiteral("send"), {}, posted, true,
                            [this, id, generation, reply, remaining](int status, const QJsonObject &answer) {
                                submitReply(id, generation, reply, remaining, status, answer);
                            });
    m_links.changed();
}

void LiveChatOutbox::retry() {
    const QString id = m_links.thread.id();
    if (id.isEmpty() || m_sending || !m_links.channel.permits(QStringLiteral("send")))
        return;
    const QJsonObject saved = m_saved.entry(id);
    if (!saved.isEmpty())
        submit(saved, 0);
}

void LiveChatOutbox::submitReply(const QString &conversationId, int generation, const QJsonObject &saved, int remaining,
                                 int status, const QJsonObject &reply) {
    // A conversation left meanwhile keeps its saved reply for a retry.
    if (generation != m_links.thread.generation())
        return;
    const QJsonObject message = data(reply).value(QLatin1String("message")).toObject();
    const bool accepted = replySucceeded(status, reply) &&
                          message.value(QLatin1String("conversation_id")) == QJsonValue(conversationId) &&
                          integer(message.value(QLatin1String("id"))) > 0;
    m_sending = false;
    if (accepted) {
        confirmed(conversationId, saved, message);
        if (remaining > 0) {
            sendDraft(remaining, QString());
            return;
        }
        m_links.finished();
    } else if (status == 401 || status == 403 || status == 404) {
        m_links.failed(status, QString(), true);
    } else if (status == 409 && errorCode(reply) == QLatin1String("request_conflict")) {
        // The portal knows this request id with other content: a repeat can never be confirmed.
        m_saved.forget(conversationId);
        m_links.setError(QStringLiteral("This reply needs review. The saved request was already used with different "
                                        "content."));
    } else if (status < 400 || status > 499 || status == 408 || status == 409 || status == 429) {
        m_links.setError(QStringLiteral("Delivery is unconfirmed. Retry uses the same saved reply and cannot create a "
                                        "second copy."));
    } else {
        m_saved.forget(conversationId);
        m_links.setError(
            QStringLiteral("The reply was rejected. Review the text and attachment before sending again."));
    }
    m_links.changed();
}

void LiveChatOutbox::confirmed(const QString &conversationId, const QJsonObject &saved, const QJsonObject &message) {
    m_saved.forget(conversationId);
    QVariantMap &draft = m_drafts[conversationId];
    if (draft.value(QStringLiteral("text")).toString() == saved.value(QLatin1String("text")).toString())
        draft.remove(QStringLiteral("text"));
    if (saved.contains(QLatin1String("_draftFile")))
        removeDraftFile(draft, QUrl(saved.value(QLatin1String("_draftFile")).toString()));
    else if (saved.contains(QLatin1String("file")))
        removeDraftFile(draft, draftFileList(draft).value(0).toMap().value(QStringLiteral("file")).toUrl());
    // The name restored from the outbox after a restart belongs to no draft file.
    if (!draft.contains(QStringLiteral("file")))
        draft.remove(QStringLiteral("fileName"));
    m_links.delivered(conversationId, message);
}

void LiveChatOutbox::restore(const QString &conversationId) {
    const QJsonObject saved = m_saved.entry(conversationId);
    if (saved.isEmpty())
        return;
    QVariantMap &draft = m_drafts[conversationId];
    draft.insert(QStringLiteral("text"), saved.value(QLatin1String("text")).toString());
    draft.insert(QStringLiteral("fileName"),
                 saved.value(QLatin1String("file")).toObject().value(QLatin1String("name")).toString());
}

void LiveChatOutbox::forget(const QString &conversationId) {
    m_drafts.remove(conversationId);
    m_saved.forget(conversationId);
}

void LiveChatOutbox::reset(const QString &endingScope, const QString &scopeFolder) {
    // The saved replies of the scope that ends are of no use to the next one.
    m_saved.removeAll(endingScope);
    m_drafts.clear();
    m_sending = false;
    m_saved.setFolder(scopeFolder);
}
