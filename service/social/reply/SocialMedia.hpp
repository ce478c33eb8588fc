#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkProxy;
class QNetworkReply;
class SocialChannel;
class SocialComposer;
class SocialPageState;
class SocialThread;

// Attachments of received messages: their files fetched behind the server's short-lived links into an
// owner-only cache of the scope, shown as thumbnails or in the page's viewer, copied and saved. Only files
// of that cache and of the drafts leave it. Its network manager carries the uploads of the sends too.
class SocialMedia : public QObject {
    Q_OBJECT
public:
    // One downloaded file at most, and all of them together after trimming.
    static constexpr qint64 kLargestDownload = 26214400;
    static constexpr qint64 kBudget = 104857600;
    static constexpr int kThumbnailsAtOnce = 3;

    SocialMedia(SocialChannel &channel, SocialPageState &page, SocialThread &thread, SocialComposer &composer,
                QObject *parent = nullptr);

    using DownloadDone = std::function<void(const QUrl &file, const QString &mime)>;
    // "open", "save" or "copy" of an attachment of a message of the open thread, once its file is local.
    void attachment(const QString &messageId, int index, const QString &action);
    // A photo for inline display, once per attachment and thread visit and at most three at a time.
    void thumbnail(const QString &messageId, int index);
    // The local file of an attachment, from the cache or through the server; `done` once, maybe before
    // this returns, with an empty URL when there is no file.
    void download(const QString &threadId, const QString &messageId, int index, const DownloadDone &done);
    void copyImage(const QUrl &source);
    // A suggested file name for saving a cached file, answered by saveReady.
    void requestSave(const QUrl &source, const QString &name);
    void saveFile(const QUrl &source, const QUrl &destination);

    void setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &tls);
    [[nodiscard]] QNetworkAccessManager &network() { return m_network; }
    // None for Qt's default, made as a connection opens.
    [[nodiscard]] const std::optional<QSslConfiguration> &tls() const { return m_tls; }
    // Deletes the files, except those a draft still refers to, and forgets the cache.
    void release();
    // The filters changed: every thumbnail may be asked for again.
    void forgetThumbnails() { m_thumbnailsRequested.clear(); }
    // A new scope: transfers under way stop, the files go.
    void reset();

signals:
    void mediaChanged();
    void previewReady(QUrl url, QString mime, QString name);
    void saveReady(QUrl source, QUrl suggestion);

private:
    void fetch(const QString &key, int context, const QJsonObject &data, bool ok, const DownloadDone &done);
    void fetched(QNetworkReply *reply, const QString &key, int context, const QByteArray &body,
                 const DownloadDone &done);
    // Deletes the oldest files not in use until they take at most the budget.
    void trim(const QString &newest);
    // A file written here or chosen for a draft, not of a message hidden since.
    [[nodiscard]] bool isKnownFile(const QUrl &url);
    void showError(const QString &text);

    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialThread &m_thread;
    SocialComposer &m_composer;
    QNetworkAccessManager m_network;
    std::optional<QSslConfiguration> m_tls;
    QHash<QString, QUrl> m_cache;
    QSet<QString> m_downloadsInFlight;
    QSet<QString> m_thumbnailsRequested;
    QStringList m_files;
};
