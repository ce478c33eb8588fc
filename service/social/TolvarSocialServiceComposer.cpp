// The composer of the open thread: the draft text, the quote of a message being answered and the
// photos or videos queued to go with the reply. Drafts live in memory only, one per thread.
#include "service/social/TolvarSocialService.hpp"

#include <QFileInfo>

#include "service/ComposerFiles.hpp"

namespace {
constexpr qsizetype kComposerQuoteLength = 500;
const QString kComposerFile = QStringLiteral("file");
const QString kComposerQuote = QStringLiteral("quote");
} // namespace

QVariantMap &TolvarSocialService::composerEntry() {
    return m_composers[threadId()];
}

void TolvarSocialService::draft(const QString &text) {
    if (threadId().isEmpty())
        return;
    composerEntry().insert(QStringLiteral("text"), text);
    updateState();
}

void TolvarSocialService::replyTo(const QString &id) {
    const QVariantMap message = messageById(id);
    if (message.isEmpty() || message.value(QStringLiteral("deleted")).toBool() ||
        message.value(QStringLiteral("unavailable")).toBool())
        return;
    QString body = message.value(QStringLiteral("text")).toString();
    if (body.isEmpty())
        body = QStringLiteral("Attachment");
    // A cut never splits a character outside the basic plane.
    qsizetype length = std::min(body.size(), kComposerQuoteLength);
    if (length < body.size() && body.at(length - 1).isHighSurrogate())
        --length;
    composerEntry().insert(kComposerQuote, message.value(QStringLiteral("senderName")).toString() +
                                               QLatin1String(": ") + body.left(length));
    updateState();
}

void TolvarSocialService::clearQuote() {
    if (threadId().isEmpty())
        return;
    composerEntry().remove(kComposerQuote);
    updateState();
}

void TolvarSocialService::chooseFile(const QUrl &url) {
    chooseFiles({url});
}

void TolvarSocialService::chooseFiles(const QList<QUrl> &urls) {
    if (m_sending || threadId().isEmpty() || !savedCommand(QStringLiteral("send"), QString()).isEmpty() ||
        urls.isEmpty())
        return;
    const auto refuse = [this](const QString &text) {
        m_state.insert(QStringLiteral("error"), text);
        updateState();
    };
    QVariantList files = draftFileList(composerMap());
    if (files.size() + urls.size() > kMostAttachments)
        return refuse(QStringLiteral("Choose up to 10 attachments."));
    const bool tiktok = m_openThread.value(QLatin1String("platform")).toString() == QLatin1String("tiktok");
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        const QString type = mimeForSuffix(info.fileName());
        if (!url.isLocalFile() || !info.isFile() || info.size() < 1 ||
            info.size() > (tiktok ? kLargestTikTokAttachment : kLargestAttachment) || type.isEmpty() ||
            (tiktok && type == QLatin1String("video/mp4")))
            return refuse(
                tiktok
                    ? QStringLiteral("Choose JPG or PNG files up to 3 MB each. TikTok photos cannot include a caption.")
                    : QStringLiteral("Choose JPG, PNG, or MP4 files up to 25 MB each."));
        const bool chosen = std::any_of(files.cbegin(), files.cend(), [&url](const QVariant &record) {
            return record.toMap().value(kComposerFile).toUrl() == url;
        });
        if (chosen)
            return refuse(QStringLiteral("This file is already selected."));
        files.append(QVariantMap{{kComposerFile, url},
                                 {QStringLiteral("fileName"), info.fileName()},
                                 {QStringLiteral("assetId"), newRequestId()}});
    }
    setDraftFileList(composerEntry(), files);
    m_state.insert(QStringLiteral("error"), QString());
    updateState();
}

void TolvarSocialService::removeFile() {
    removeFileAt(0);
}

void TolvarSocialService::removeFileAt(int index) {
    if (m_sending || threadId().isEmpty() || !savedCommand(QStringLiteral("send"), QString()).isEmpty())
        return;
    QVariantList files = draftFileList(composerMap());
    if (index < 0 || index >= files.size())
        return;
    files.removeAt(index);
    setDraftFileList(composerEntry(), files);
    updateState();
}
