#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "service/TolvarServiceConfig.hpp"
#include "service/TolvarServiceFunctions.hpp"

class QHostAddress;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class SupervisorTransferTestHook;

// Attachments of the open assistant conversation: what the server accepts there, the selection of files
// the user attached (each a private hashed copy described by an upload record, saved in the secure store
// under the conversation's key), its upload part by part to signed storage links, the media the
// assistant sends back (previews, "Open file" and "Save as") and the phase of the assistant's reply. Everything runs on
// the UI thread; copies, hashes and posters are made on the global thread pool and handed back by queued calls.
class ZarnithSupervisorTransfer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool selected READ isSelected NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool frozen READ isFrozen NOTIFY changed)
    Q_PROPERTY(int maximumFiles READ maximumFiles NOTIFY changed)
    Q_PROPERTY(QVariantList selections READ selections NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedFile READ selectedFile NOTIFY changed)
    Q_PROPERTY(bool audioEnabled READ audioEnabled NOTIFY changed)
    Q_PROPERTY(QString replyPhase READ replyPhase NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QVariantMap previews READ previews NOTIFY mediaChanged)
    Q_PROPERTY(QVariantMap posters READ posters NOTIFY mediaChanged)
    Q_PROPERTY(QVariantMap mediaKinds READ mediaKinds NOTIFY mediaChanged)
    Q_PROPERTY(QString downloading READ downloading NOTIFY mediaChanged)
    Q_PROPERTY(QString mediaError READ mediaError NOTIFY mediaChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY mediaChanged)
public:
    explicit ZarnithSupervisorTransfer(QObject *parent = nullptr);
    ~ZarnithSupervisorTransfer() override;

    // The key of the open conversation's saved selection (empty while the conversation may not be
    // used), the API base, the conversation, the folder of private copies and the functions to use.
    void context(const QString &key, const QUrl &apiBase, const QString &conversationId, const QString &folder,
                 SupervisorTransport transport, SecureReadFunction read, SecureWriteFunction write);
    // Storage hosts, the public-media host, the network settings of part uploads and media downloads,
    // and the retry, verification-poll and stall times.
    void setConfig(const TolvarServiceConfig &config);

    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] QString conversationId() const { return m_conversationId; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // The capabilities exchange or the read of the saved selection is under way.
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // A reply-phase check is under way.
    [[nodiscard]] bool isCheckingReply() const { return m_checkingReply; }
    [[nodiscard]] bool isSelected() const { return !m_selection.isEmpty(); }
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] bool isFrozen() const { return m_frozen; }
    [[nodiscard]] int maximumFiles() const { return m_maximumFiles; }
    [[nodiscard]] QVariantList selections() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QVariantMap selectedFile() const;
    [[nodiscard]] bool audioEnabled() const;
    // "waiting", "thinking", "idle" or "unavailable" as the server last reported; empty when unknown.
    [[nodiscard]] QString replyPhase() const { return m_replyPhase; }
    [[nodiscard]] QString state() const { return m_state; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QVariantMap previews() const { return m_previews; }
    [[nodiscard]] QVariantMap posters() const { return m_posters; }
    [[nodiscard]] QVariantMap mediaKinds() const { return m_mediaKinds; }
    [[nodiscard]] QString downloading() const { return m_downloading; }
    [[nodiscard]] QString mediaError() const { return m_mediaError; }
    [[nodiscard]] double downloadProgress() const { return m_downloadProgress; }
    [[nodiscard]] bool textWithAttachment() const { return m_textWithAttachment; }
    [[nodiscard]] QStringList types() const { return m_types; }
    // Path of a record's private copy.
    [[nodiscard]] QString privateCopyPath(const QJsonObject &record) const;

    Q_INVOKABLE void select(const QUrl &file);
    // Copies, hashes and saves the chosen local files before they join the selection.
    Q_INVOKABLE void selectFiles(const QList<QUrl> &files);
    // Seals the selection with the caption (the first one sealed is kept) and uploads, verifies and
    // attaches it; a later call resumes from what the server holds.
    Q_INVOKABLE void send(const QString &caption);
    // Drops every pending upload answer and timer; the selection stays.
    Q_INVOKABLE void pause();
    // Removes one unsealed file, or every file (all of them once sealed, each upload aborted first).
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void remove() { remove(QString()); }
    // Received media ("id" of an attachment or "url" of a link, "name", "size", "kind"): saved to a local
    // file ("Save as"), or fetched into the preview folder and opened with the desktop ("Open file").
    Q_INVOKABLE void downloadFile(const QVariantMap &file, const QUrl &destination);
    Q_INVOKABLE void downloadFile(const QVariantMap &file) { downloadFile(file, QUrl()); }
    // Fetches the media into the preview cache, unless its preview is there already.
    Q_INVOKABLE void previewFile(const QVariantMap &file);
    Q_INVOKABLE void cancelPreview();
    // A file size as the views write it: "2.3 MB", "20 KB"; empty for a missing or zero size.
    Q_INVOKABLE [[nodiscard]] QString formatSize(double bytes) const;
    // Asks the server how the assistant's reply stands.
    void checkReplyStatus();

    // The records of a saved selection for this origin and conversation, all or none.
    [[nodiscard]] static QJsonArray savedDrafts(const QJsonObject &saved, const QString &origin,
                                                const QString &conversationId);
    // Deletes a private copy and its poster, retrying for about ten seconds while the copy stays.
    static void removeCopy(const QString &copyPath, int attempt = 0);

signals:
    void conversationDeleted();
    void changed();
    void sendingCaption();
    void received(QString caption);
    void mediaChanged();
    void selectionCopied(QUrl source);

private:
    friend class SupervisorTransferTestHook;
    struct Prepared;
    struct Download;

    void capabilitiesReplied(int status, const QJsonObject &reply);
    void restoreRead(bool ok, QByteArray data);
    void request(const QString &action, QJsonObject body, JsonCompletion done, int attempt);
    void save(std::function<void(bool ok)> done);
    void fail(const QString &text);
    void applyPrepared(const Prepared &prepared);
    void refreshPosters();
    [[nodiscard]] QString origin() const;
    [[nodiscard]] QVariantMap transferFile(const QJsonObject &record, bool withId) const;

    // The upload run.
    void run();
    void checkStatus(const QJsonObject &reply);
    void verificationReplied(int status, const QJsonObject &reply);
    void nextPart(const QJsonObject &reply);
    void uploadPart(int number, int status, const QJsonObject &ticket);
    void commitBatch();
    void abortSelection(const QJsonArray &records, int position);
    void removalDone(const QJsonArray &removed);
    [[nodiscard]] double totalBytes() const;
    [[nodiscard]] double bytesBefore() const;

    // Received media.
    void fetchFile(const QVariantMap &file, const QUrl &destination, bool preview);
    void startDownload(const QVariantMap &file, const QUrl &source, const QUrl &destination, bool preview,
                       qint64 generation, bool link, const QHostAddress &address);
    void downloadFinished(const std::shared_ptr<Download> &download);
    void mediaFail(const QString &text);
    void evictPreviews(const QString &kept);
    void makePoster(const QString &mediaKey, const QString &previewPath);
    void clearPreviews();

    QString m_key;
    QString m_conversationId;
    QString m_privateFolder;
    QString m_state = QStringLiteral("idle");
    QString m_error;
    QUrl m_apiBase;
    QJsonObject m_record;
    QJsonArray m_selection;
    bool m_frozen = false;
    int m_maximumFiles = 1;
    int m_index = 0;
    bool m_loading = false;
    bool m_saving = false;
    bool m_pausePending = false;
    bool m_enabled = false;
    bool m_textWithAttachment = false;
    bool m_busy = false;
    QStringList m_types;
    QString m_selectedPoster;
    QString m_replyPhase;
    bool m_replyStatusEnabled = false;
    bool m_checkingReply = false;
    double m_progress = 0;
    qint64 m_uploadGeneration = 0;
    qint64 m_contextGeneration = 0;
    SupervisorTransport m_transport;
    SecureReadFunction m_secureRead;
    SecureWriteFunction m_secureWrite;
    TolvarServiceConfig m_config;
    int m_verifyCount = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_partReply;
    QPointer<QNetworkReply> m_mediaReply;
    QVariantMap m_previews;
    QVariantMap m_posters;
    QVariantMap m_mediaKinds;
    QString m_downloading;
    QString m_mediaError;
    double m_downloadProgress = 0;
    qint64 m_downloadGeneration = 0;
    std::unique_ptr<QTemporaryDir> m_previewFolder;
};
