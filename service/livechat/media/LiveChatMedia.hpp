#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

#include "service/TolvarServiceFunctions.hpp"

class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QSslConfiguration;

// Attachments of received live-chat messages: fetched from the portal's file path into an owner-only cache of
// the scope (at most 20 files), then shown ("thumbnail", "preview"), offered for saving ("save"), copied ("copy")
// or opened. Only files of that cache leave it.
class LiveChatMedia : public QObject {
    Q_OBJECT
public:
    // What the attachments read and change of the live chat.
    struct Access {
        // The open conversation's loaded messages, its id, and the portal they come from.
        std::function<QJsonArray()> messages;
        std::function<QString()> threadId;
        std::function<QUrl()> portal;
        // The scope's folder; empty while signed out.
        std::function<QString()> folder;
        // Change when the open conversation, or the context, changes: a download of before is dropped.
        std::function<int()> threadGeneration;
        std::function<int()> requestGeneration;
        // One page of the open conversation's messages ("messages" with this query).
        std::function<void(const QUrlQuery &query, JsonCompletion done)> messagesPage;
        // A failed reload of the conversation, with its status; an error text shown; the page's state changed.
        std::function<void(int status)> fail;
        std::function<void(const QString &text)> showError;
        std::function<void()> changed;
        // Messages of the open conversation merged into its list.
        std::function<void(const QJsonArray &messages)> addMessages;
    };

    explicit LiveChatMedia(Access access, QObject *parent = nullptr);
    ~LiveChatMedia() override;

    // The types replies and downloads take: PNG, JPEG, WebP and PDF.
    [[nodiscard]] static bool acceptedType(const QString &mime);
    // A file name from outside as the page shows and suggests it: last segment, no control or reserved
    // characters, at most 180 characters, "attachment" when nothing is left.
    [[nodiscard]] static QString cleanFileName(const QString &name);

    void attachment(const QString &message, int index, const QString &action);
    void saveFile(const QUrl &source, const QUrl &destination);
    void copyImage(const QUrl &source);
    void openFile(const QUrl &source);
    // The proxy and certificate authorities of the downloads, which bypass the portal transport.
    // Without `ssl`, Qt's default as each request connects.
    void setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &ssl);
    // The cached files by "<message>:<index>".
    [[nodiscard]] const QHash<QString, QUrl> &files() const { return m_media; }
    // Downloads under way are dropped unanswered and the cached files removed.
    void release();

signals:
    void previewReady(QUrl source, QString mime, QString name);
    void saveReady(QUrl source, QUrl suggestion);

private:
    void downloadFinished(QNetworkReply *reply, const QString &key, const QString &mime, const QString &name,
                          const QString &action, const QString &message, int index, int threadGeneration,
                          int requestGeneration);
    void reloadReply(const QString &message, int index, const QString &action, int generation, int status,
                     const QJsonObject &reply);
    void present(const QUrl &url, const QString &mime, const QString &name, const QString &action);
    [[nodiscard]] bool owns(const QUrl &url) const;

    Access m_access;
    QHash<QString, QUrl> m_media;
    QSet<QString> m_loading;
    // Attachments whose link was already renewed once.
    QSet<QString> m_refreshed;
    // The cache's files, oldest first.
    QStringList m_files;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<QSslConfiguration> m_ssl;
};
