#include "service/livechat/media/LiveChatMedia.hpp"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QUuid>

#include "desktop/DefaultApplication.hpp"
#include "desktop/OwnerOnlyFile.hpp"
#include "desktop/WholeFile.hpp"
#include "service/MediaTransfer.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

namespace {
constexpr qint64 kLargestDownload = 5242880;
constexpr int kDownloadTimeoutMs = 20000;
constexpr int kCachedFiles = 20;
const QString kFilePath = QStringLiteral("/sms_chat_api/livechat/file/");

QString mediaExtension(const QString &mime) {
    if (mime == QLatin1String("application/pdf"))
        return QStringLiteral(".pdf");
    if (mime == QLatin1String("image/png"))
        return QStringLiteral(".png");
    if (mime == QLatin1String("image/webp"))
        return QStringLiteral(".webp");
    return QStringLiteral(".jpg");
}
} // namespace

LiveChatMedia::LiveChatMedia(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access))
    , m_network(new QNetworkAccessManager(this)) {}

LiveChatMedia::~LiveChatMedia() {
    release();
}

void LiveChatMedia::release() {
    // Aborted downloads report to nobody.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    for (const QString &path : std::as_const(m_files))
        QFile::remove(path);
    m_files.clear();
    m_media.clear();
    m_loading.clear();
    m_refreshed.clear();
}

QString LiveChatMedia::cleanFileName(const QString &name) {
    QString clean = name;
    clean.replace(QLatin1Char('\\'), QLatin1Char('/'));
    clean = clean.section(QLatin1Char('/'), -1);
    static const QString reserved = QStringLiteral("<>:\"|?*");
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 || reserved.contains(c); });
    return clean.isEmpty() ? QStringLiteral("attachment") : clean.left(180);
}

void LiveChatMedia::setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &ssl) {
    if (proxy.type() != QNetworkProxy::DefaultProxy)
        m_network->setProxy(proxy);
    m_ssl = ssl ? std::make_unique<QSslConfiguration>(*ssl) : nullptr;
}

bool LiveChatMedia::acceptedType(const QString &mime) {
    return mime == QLatin1String("image/png") || mime == QLatin1String("image/jpeg") ||
           mime == QLatin1String("image/webp") || mime == QLatin1String("application/pdf");
}

bool LiveChatMedia::owns(const QUrl &url) const {
    return url.isLocalFile() && m_files.contains(QFileInfo(url.toLocalFile()).absoluteFilePath());
}

void LiveChatMedia::attachment(const QString &message, int index, const QString &action) {
    static const QStringList actions{QStringLiteral("preview"), QStringLiteral("thumbnail"), QStringLiteral("save"),
                                     QStringLiteral("copy")};
    if (!actions.contains(action))
        return;
    QJsonObject item;
    const QJsonArray messages = m_access.messages();
    const auto found = std::find_if(messages.begin(), messages.end(), [&message](const QJsonValue &value) {
        return text(value.toObject().value(QLatin1String("id"))) == message;
    });
    if (found == messages.end())
        return;
    const QJsonArray attachments = found->toObject().value(QLatin1String("attachments")).toArray();
    if (index < 0 || index >= attachments.size())
        return;
    item = attachments.at(index).toObject();
    const QString key = message + QLatin1Char(':') + QString::number(index);
    const QString mime = string(item, QLatin1String("mime"));
    const QString name = cleanFileName(string(item, QLatin1String("name")));
    if (!acceptedType(mime))
        return;
    if (const auto cached = m_media.constFind(key); cached != m_media.cend()) {
        present(*cached, mime, name, action);
        return;
    }
    if (m_loading.contains(key))
        return;

    // Only a relative link below the portal's file path is fetched, and only from the portal itself.
    const QUrl link(string(item, QLatin1String("data_url")), QUrl::TolerantMode);
    if (!link.isValid() || !link.isRelative() || !link.host().isEmpty() || link.hasFragment())
        return;
    const QUrl portal = m_access.portal();
    const QUrl target = portal.resolved(link);
    if (target.host() != portal.host() || target.scheme() != QLatin1String("https") ||
        !target.path().startsWith(kFilePath))
        return;

    m_loading.insert(key);
    QNetworkRequest request = privateTransferRequest(target, kDownloadTimeoutMs);
    if (m_ssl)
        request.setSslConfiguration(*m_ssl);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kLargestDownload || total > kLargestDownload)
            reply->abort();
    });
    const int threadGeneration = m_access.threadGeneration();
    const int requestGeneration = m_access.requestGeneration();
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        downloadFinished(reply, key, mime, name, action, message, index, threadGeneration, requestGeneration);
    });
}

void LiveChatMedia::downloadFinished(QNetworkReply *reply, const QString &key, const QString &mime, const QString &name,
                                     const QString &action, const QString &message, int index, int threadGeneration,
                                     int requestGeneration) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();
    if (threadGeneration != m_access.threadGeneration() || requestGeneration != m_access.requestGeneration())
        return;
    m_loading.remove(key);

    if (status == 401 || status == 403 || status == 404) {
        // An expired link: the message is read once more for a fresh one.
        if (m_refreshed.contains(key)) {
            m_access.showError(
                QStringLiteral("This attachment is unavailable. Refresh the conversation and try again."));
            return;
        }
        m_refreshed.insert(key);
        const qint64 id = message.toLongLong();
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), m_access.threadId());
        query.addQueryItem(QStringLiteral("before"), QString::number(id + 1));
        query.addQueryItem(QStringLiteral("after"), QString::number(id - 1));
        const int generation = m_access.threadGeneration();
        m_access.messagesPage(query,
                              [this, message, index, action, generation](int answered, const QJsonObject &answer) {
                                  reloadReply(message, index, action, generation, answered, answer);
                              });
        return;
    }
    if (status != 200 || error != QNetworkReply::NoError || body.size() > kLargestDownload ||
        QMimeDatabase().mimeTypeForData(body).name() != mime) {
        m_access.showError(QStringLiteral("Could not load this attachment. Try again."));
        return;
    }

    if (m_files.size() >= kCachedFiles) {
        const QString oldest = m_files.takeFirst();
        QFile::remove(oldest);
        const QUrl gone = QUrl::fromLocalFile(oldest);
        m_media.removeIf([&gone](const auto &entry) { return entry.value() == gone; });
    }
    const QString scopeFolder = m_access.folder();
    const QString folder = scopeFolder + QStringLiteral("/media");
    const QString path =
        folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + mediaExtension(mime);
    if (scopeFolder.isEmpty() || !desktop::OwnerOnlyFile::ensureFolder(folder).isEmpty() ||
        !desktop::OwnerOnlyFile::write(path, body).isEmpty()) {
        m_access.showError(QStringLiteral("Could not save the attachment cache."));
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_files.append(absolute);
    m_media.insert(key, QUrl::fromLocalFile(absolute));
    m_access.changed();
    present(QUrl::fromLocalFile(absolute), mime, name, action);
}

void LiveChatMedia::reloadReply(const QString &message, int index, const QString &action, int generation, int status,
                                const QJsonObject &reply) {
    if (generation != m_access.threadGeneration())
        return;
    if (!replySucceeded(status, reply)) {
        m_access.fail(status);
        return;
    }
    const QJsonObject answer = data(reply);
    const QString id = m_access.threadId();
    if (answer.value(QLatin1String("conversation")).toObject().value(QLatin1String("id")) != QJsonValue(id))
        return;
    QJsonArray found;
    for (const QJsonValue &value : answer.value(QLatin1String("messages")).toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("conversation_id")) == QJsonValue(id) &&
            text(item.value(QLatin1String("id"))) == message)
            found.append(value);
    }
    if (found.isEmpty()) {
        m_access.showError(QStringLiteral("This attachment is no longer available."));
        return;
    }
    m_access.addMessages(found);
    m_access.changed();
    attachment(message, index, action);
}

void LiveChatMedia::present(const QUrl &url, const QString &mime, const QString &name, const QString &action) {
    if (action == QLatin1String("thumbnail")) {
        m_access.changed();
    } else if (action == QLatin1String("save")) {
        emit saveReady(url, QUrl::fromLocalFile(cleanFileName(name)));
    } else if (action == QLatin1String("copy")) {
        copyImage(url);
    } else if (action == QLatin1String("preview")) {
        if (mime.startsWith(QLatin1String("image/")))
            emit previewReady(url, mime, name);
        else
            openFile(url);
    }
}

void LiveChatMedia::copyImage(const QUrl &source) {
    if (!owns(source))
        return;
    const QImage image = clipboardImage(source.toLocalFile());
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void LiveChatMedia::openFile(const QUrl &source) {
    if (owns(source))
        desktop::DefaultApplication::openFile(source.toLocalFile());
}

void LiveChatMedia::saveFile(const QUrl &source, const QUrl &destination) {
    if (!owns(source) || !destination.isLocalFile() || destination == source)
        return;
    QFile in(source.toLocalFile());
    desktop::WholeFile out(destination.toLocalFile());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        m_access.showError(QStringLiteral("Could not save this file."));
        return;
    }
    const QByteArray content = in.readAll();
    if (out.write(content) != content.size() || !out.commit())
        m_access.showError(QStringLiteral("Could not save this file."));
}
