#include "service/social/reply/SocialComposer.hpp"

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>

#include "service/ComposerFiles.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/thread/SocialThread.hpp"

namespace {
constexpr qsizetype kQuoteLength = 500;
const QString kFile = QStringLiteral("file");
const QString kQuote = QStringLiteral("quote");
const QString kText = QStringLiteral("text");
const QString kSendCommand = QStringLiteral("send");

QString canonicalFile(const QString &path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

SocialComposer::SocialComposer(SocialThread &thread, SocialPageState &page, QObject *parent)
    : QObject(parent)
    , m_thread(thread)
    , m_page(page) {}

QString SocialComposer::currentId() const {
    return m_thread.id();
}

QVariantMap &SocialComposer::entry() {
    return m_drafts[currentId()];
}

void SocialComposer::refuse(const QString &text) {
    m_page.setError(text);
    emit draftChanged();
}

QString SocialComposer::composedText() const {
    const QVariantMap composer = current();
    const QString text = composer.value(kText).toString().trimmed();
    QString quote = composer.value(kQuote).toString();
    if (quote.isEmpty())
        return text;
    quote.replace(QLatin1Char('\n'), QLatin1String("\n> "));
    return QLatin1String("> ") + quote + QLatin1String("\n\n") + text;
}

QString SocialComposer::draftHash(const QString &text, const QString &file) {
    return QString::fromLatin1(
        QCryptographicHash::hash((text + QLatin1Char('\n') + file).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SocialComposer::currentHash() const {
    return draftHash(composedText(), current().value(kFile).toUrl().toString());
}

void SocialComposer::draft(const QString &text) {
    if (currentId().isEmpty())
        return;
    entry().insert(kText, text);
    emit draftChanged();
}

void SocialComposer::replyTo(const QString &messageId) {
    const QVariantMap message = m_thread.messageById(messageId);
    if (message.isEmpty() || message.value(QStringLiteral("deleted")).toBool() ||
        message.value(QStringLiteral("unavailable")).toBool())
        return;
    QString body = message.value(kText).toString();
    if (body.isEmpty())
        body = QStringLiteral("Attachment");
    // A cut never splits a character outside the basic plane.
    qsizetype length = std::min(body.size(), kQuoteLength);
    if (length < body.size() && body.at(length - 1).isHighSurrogate())
        --length;
    entry().insert(kQuote,
                   message.value(QStringLiteral("senderName")).toString() + QLatin1String(": ") + body.left(length));
    emit draftChanged();
}

void SocialComposer::clearQuote() {
    if (currentId().isEmpty())
        return;
    entry().remove(kQuote);
    emit draftChanged();
}

void SocialComposer::chooseFiles(const QList<QUrl> &urls) {
    if (m_thread.isSending() || currentId().isEmpty() || m_thread.saved().contains(kSendCommand, QString()) ||
        urls.isEmpty())
        return;
    QVariantList files = draftFileList(current());
    if (files.size() + urls.size() > kMostAttachments)
        return refuse(QStringLiteral("Choose up to 10 attachments."));
    const bool tiktok = m_thread.isTikTok();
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
            return record.toMap().value(kFile).toUrl() == url;
        });
        if (chosen)
            return refuse(QStringLiteral("This file is already selected."));
        files.append(QVariantMap{{kFile, url},
                                 {QStringLiteral("fileName"), info.fileName()},
                                 {QStringLiteral("assetId"), SocialReplies::newRequestId()}});
    }
    setDraftFileList(entry(), files);
    m_page.setError(QString());
    emit draftChanged();
}

void SocialComposer::removeFileAt(int index) {
    if (m_thread.isSending() || currentId().isEmpty() || m_thread.saved().contains(kSendCommand, QString()))
        return;
    QVariantList files = draftFileList(current());
    if (index < 0 || index >= files.size())
        return;
    files.removeAt(index);
    setDraftFileList(entry(), files);
    emit draftChanged();
}

void SocialComposer::sent(const QJsonObject &tracked) {
    const bool unchanged = tracked.value(QLatin1String("draftHash")).toString() == currentHash();
    if (!m_drafts.contains(currentId()))
        return;
    QVariantMap &composer = entry();
    if (unchanged) {
        composer.remove(kText);
        composer.remove(kQuote);
    }
    if (tracked.contains(QLatin1String("file"))) {
        const QString file = tracked.value(QLatin1String("file")).toString();
        if (!file.isEmpty())
            removeDraftFile(composer, QUrl(file));
    } else if (unchanged) {
        QVariantList files = draftFileList(composer);
        if (!files.isEmpty()) {
            files.removeFirst();
            setDraftFileList(composer, files);
        }
    }
}

QSet<QString> SocialComposer::files() const {
    QSet<QString> files;
    for (const QVariantMap &composer : std::as_const(m_drafts))
        for (const QVariant &record : draftFileList(composer)) {
            const QUrl file = record.toMap().value(kFile).toUrl();
            if (file.isLocalFile())
                files.insert(QFileInfo(file.toLocalFile()).absoluteFilePath());
        }
    return files;
}

bool SocialComposer::refersTo(const QString &path) const {
    return std::any_of(m_drafts.cbegin(), m_drafts.cend(), [&path](const QVariantMap &composer) {
        const QUrl file = composer.value(kFile).toUrl();
        return file.isLocalFile() && canonicalFile(file.toLocalFile()) == path;
    });
}
