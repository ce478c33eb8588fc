#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

class SupervisorTransferTestHook;

// Attachments of the open assistant conversation: what the server accepts there, the selection of files
// the user attached (each a private hashed copy described by an upload record, saved in the secure store
// under the conversation's key) and the phase of the assistant's reply. Everything runs on the UI
// thread; copies, hashes and posters are made on the global thread pool and handed back by queued calls.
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
public:
    explicit ZarnithSupervisorTransfer(QObject *parent = nullptr);

    // The key of the open conversation's saved selection (empty while the conversation may not be
    // used), the API base, the conversation, the folder of private copies and the functions to use.
    void context(const QString &key, const QUrl &apiBase, const QString &conversationId, const QString &folder,
                 SupervisorTransport transport, SecureReadFunction read, SecureWriteFunction write);
    // Delay between the retries of a busy upload request.
    void setRetryInterval(int ms) { m_retryMs = ms; }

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
    [[nodiscard]] bool textWithAttachment() const { return m_textWithAttachment; }
    [[nodiscard]] QStringList types() const { return m_types; }
    // Path of a record's private copy.
    [[nodiscard]] QString privateCopyPath(const QJsonObject &record) const;

    Q_INVOKABLE void select(const QUrl &file);
    // Copies, hashes and saves the chosen local files before they join the selection.
    Q_INVOKABLE void selectFiles(const QList<QUrl> &files);
    // Drops every pending upload answer and timer; the selection stays.
    Q_INVOKABLE void pause();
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
    void selectionCopied(QUrl source);

private:
    friend class SupervisorTransferTestHook;
    struct Prepared;

    void capabilitiesReplied(int status, const QJsonObject &reply);
    void restoreRead(bool ok, QByteArray data);
    void request(const QString &action, QJsonObject body, JsonCompletion done, int attempt);
    void save(std::function<void(bool ok)> done);
    void fail(const QString &text);
    void applyPrepared(const Prepared &prepared);
    void refreshPosters();
    [[nodiscard]] QString origin() const;
    [[nodiscard]] QVariantMap transferFile(const QJsonObject &record, bool withId) const;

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
    int m_retryMs = 2000;
};
