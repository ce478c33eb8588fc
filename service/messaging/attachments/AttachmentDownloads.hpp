#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class QNetworkReply;
class QTemporaryDir;
class TolvarServiceConfig;
struct AttachmentDownload;

// Opening and saving the attachments of messages: local files directly or by copy, remote ones through one guarded
// download at a time, written chunk by chunk into an owner-only file; previews go to a temporary folder of the sign-in.
class AttachmentDownloads : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AttachmentDownloads)
public:
    // What the downloads use of the service: its network, its configuration (the maker's domain, the storage
    // provider's domain, extra authorities), the generation of its requests, which a sign-out advances, and whether
    // an account is signed in.
    struct Access {
        QNetworkAccessManager *network = nullptr;
        const TolvarServiceConfig *config = nullptr;
        std::shared_ptr<std::atomic<quint32>> generation;
        std::function<bool()> signedIn;
    };

    explicit AttachmentDownloads(Access access, QObject *parent = nullptr);
    ~AttachmentDownloads() override;

    // Whether a download that began at `first` may follow a redirect to `target`: the same https host and
    // port, or from the maker's domain to a bucket of the configured object-storage provider.
    [[nodiscard]] bool isAllowedRedirectHost(const QUrl &first, const QUrl &target) const;
    // Opens (empty target) or saves a described attachment; remote ones through one guarded download.
    void download(const QUrl &source, const QUrl &target);
    // Offers a place in the saved-attachments folder for the file through `saveReady`.
    void requestSave(const QUrl &file);
    // Empties the status unless a download runs.
    void clearStatus();
    // Aborts the download under way, removes the preview folder and forgets the state, without announcing it.
    void reset();
    // The temporary folder of this sign-in's previews; empty before the first remote preview.
    [[nodiscard]] QString previewFolderPath() const;

    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] const QString &status() const { return m_status; }
    // Writes of the state as it is published, each announced only when it changes the value.
    void setBusy(bool busy);
    void setStatus(const QString &status);

signals:
    // The busy flag or the status text changed.
    void changed();
    void saveReady(QUrl source, QUrl suggestion);

private:
    void finish(const QString &status);
    void copyLocal(const QString &source, const std::shared_ptr<AttachmentDownload> &download);
    void start(const QUrl &url, const std::shared_ptr<AttachmentDownload> &download, bool open);
    void requestHop(const QUrl &url, const std::shared_ptr<AttachmentDownload> &download, bool open,
                    quint32 generation);

    Access m_access;
    bool m_busy = false;
    QString m_status;
    // The running remote download, aborted by the reset.
    QPointer<QNetworkReply> m_reply;
    // This sign-in's preview folder, removed with its files by the reset.
    std::unique_ptr<QTemporaryDir> m_previewFolder;
};
