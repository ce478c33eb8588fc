/*
 * Readies the attachments of one conversation at a time and carries the requests, saving, failing
 * and pausing that work on them. context() starts a chain: the capabilities reply leads to the
 * secure read, the read to restoreRead(), and a read holding nothing or usable drafts turns
 * m_enabled on. Answers arrive in callbacks that hold a QPointer and a captured generation or key,
 * and drop themselves once these no longer match. m_uploadGeneration guards requests and
 * m_contextGeneration guards loading and saving; pause() moves the first, context() moves both.
 */
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "service/ZarnithMediaFacts.hpp"
#include "service/ZarnithUploadChecks.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
const QString kTransportPath = QStringLiteral("transport");

// The value must be a JSON number equal to expected: 1 passes for 1, while 1.5, the string "1" or
// a missing field do not.
bool isWholeNumber(const QJsonValue &value, double expected) {
    return value.isDouble() && value.toDouble() == expected;
}
} // namespace

ZarnithSupervisorTransfer::ZarnithSupervisorTransfer(QObject *parent)
    : QObject(parent)
    , m_network(std::make_unique<QNetworkAccessManager>()) {}

ZarnithSupervisorTransfer::~ZarnithSupervisorTransfer() {
    // Replies ended by the manager's deletion find their generations moved on and only clean up.
    ++m_uploadGeneration;
    ++m_downloadGeneration;
    // Deleted here, not with the members: m_downloadGeneration is declared after m_network, so its
    // lifetime would be over before a reply handler run by this deletion could read it.
    m_network.reset();
}

void ZarnithSupervisorTransfer::setConfig(const TolvarServiceConfig &config) {
    m_config = config;
    // DefaultProxy means that no proxy was chosen, so the manager keeps the one it has.
    if (config.proxy.type() != QNetworkProxy::DefaultProxy)
        m_network->setProxy(config.proxy);
}

QString ZarnithSupervisorTransfer::origin() const {
    return m_apiBase.host(QUrl::FullyDecoded);
}

// Named after the record's id, not the user's file name, so two selected files with the same name
// do not collide.
QString ZarnithSupervisorTransfer::privateCopyPath(const QJsonObject &record) const {
    return QDir(m_privateFolder).filePath(record.value(QLatin1String("id")).toString() + QStringLiteral(".media"));
}

// With a maximum of 3, a third file may join while two are selected; at three the answer is false.
bool ZarnithSupervisorTransfer::canAdd() const {
    return m_enabled && !m_busy && !m_saving && !m_loading && !m_frozen && m_selection.size() < m_maximumFiles;
}

bool ZarnithSupervisorTransfer::audioEnabled() const {
    return m_enabled && m_types.contains(QStringLiteral("audio/wav"));
}

QString ZarnithSupervisorTransfer::name() const {
    return m_record.value(QLatin1String("file")).toObject().value(QLatin1String("name")).toString();
}

// --- Context and capabilities ----------------------------------------------------------------------------

void ZarnithSupervisorTransfer::context(const QString &key, const QUrl &apiBase, const QString &conversationId,
                                        const QString &folder, SupervisorTransport transport, SecureReadFunction read,
                                        SecureWriteFunction write) {
    // The same key is ignored while it is closed, loading or ready. After a failed load it is none
    // of these, so calling again with that key retries.
    if (key == m_key && (key.isEmpty() || m_enabled || m_loading))
        return;
    // Runs while the members still describe the old conversation, so its part upload and media
    // download are aborted before anything is replaced.
    pause();
    ++m_uploadGeneration;
    ++m_contextGeneration;
    clearPreviews();
    m_key = key;
    m_apiBase = apiBase;
    m_conversationId = conversationId;
    m_privateFolder = folder;
    m_transport = std::move(transport);
    m_secureRead = std::move(read);
    m_secureWrite = std::move(write);
    m_record = QJsonObject();
    m_selection = QJsonArray();
    m_frozen = false;
    m_maximumFiles = 1;
    m_index = 0;
    m_selectedPoster.clear();
    m_types.clear();
    m_replyPhase.clear();
    // A save still running for the old conversation will not report back, since its generation is
    // stale, so m_saving and m_pausePending must be cleared here.
    m_replyStatusEnabled = m_checkingReply = m_saving = m_pausePending = m_loading = false;
    m_textWithAttachment = m_busy = m_enabled = false;
    m_state = QStringLiteral("idle");
    m_error.clear();
    m_progress = 0;
    emit changed();
    if (m_key.isEmpty() || !m_transport)
        return;
    // Set before the exchange starts, so a repeated call with the same key returns at the top and
    // does not start a second one.
    m_loading = true;
    QPointer<ZarnithSupervisorTransfer> self(this);
    const qint64 generation = m_contextGeneration;
    m_transport(kTransportPath,
                {{QStringLiteral("action"), QStringLiteral("capabilities")},
                 {QStringLiteral("conversationId"), m_conversationId}},
                true, [self, generation](int status, const QJsonObject &reply) {
                    if (self && self->m_contextGeneration == generation)
                        self->capabilitiesReplied(status, reply);
                });
}

void ZarnithSupervisorTransfer::capabilitiesReplied(int status, const QJsonObject &reply) {
    // Both sizes must equal the constants built in here; a server announcing another part size
    // leaves attachments disabled.
    const bool accepted = isSupervisorSuccess(status) && isWholeNumber(reply.value(QLatin1String("version")), 1) &&
                          reply.value(QLatin1String("enabled")) == QJsonValue(true) &&
                          reply.value(QLatin1String("mode")) == QJsonValue(QStringLiteral("transport")) &&
                          isWholeNumber(reply.value(QLatin1String("maxBytes")), double(kUploadMaxSize)) &&
                          isWholeNumber(reply.value(QLatin1String("partSize")), double(kUploadPartSize));
    m_types.clear();
    for (const QJsonValue &type : reply.value(QLatin1String("types")).toArray())
        if (type.isString())
            m_types.append(type.toString());
    m_replyStatusEnabled = reply.value(QLatin1String("replyStatus")) == QJsonValue(true);
    m_textWithAttachment = reply.value(QLatin1String("textWithAttachment")) == QJsonValue(true);
    // Exactly 3 together with multipleAttachments raises the limit; a maxFiles of 5, or 3 without
    // the flag, gives 1.
    m_maximumFiles = reply.value(QLatin1String("multipleAttachments")) == QJsonValue(true) &&
                             isWholeNumber(reply.value(QLatin1String("maxFiles")), 3)
                         ? 3
                         : 1;
    // Ends with loading and enabled both false, the state in which context() accepts the same key
    // again.
    if (!accepted || !m_secureRead) {
        m_loading = false;
        emit changed();
        return;
    }
    QPointer<ZarnithSupervisorTransfer> self(this);
    const qint64 generation = m_contextGeneration;
    m_secureRead(m_key, [self, generation](bool ok, const QByteArray &data) {
        QByteArray bytes = data;
        if (!self || self->m_contextGeneration != generation) {
            bytes.fill('\0');
            return;
        }
        self->restoreRead(ok, std::move(bytes));
    });
}

void ZarnithSupervisorTransfer::restoreRead(bool ok, QByteArray data) {
    m_loading = false;
    if (!ok) {
        data.fill('\0');
        fail(QStringLiteral("Check secure storage to restore the selected files."));
        return;
    }
    // Empty data is the normal case of nothing saved: save() writes an empty value for an empty
    // selection.
    if (!data.isEmpty()) {
        const QJsonObject saved = QJsonDocument::fromJson(data).object();
        data.fill('\0');
        const QJsonArray drafts = savedDrafts(saved, origin(), m_conversationId);
        // m_enabled stays false and nothing is written, so the stored value remains as it was.
        if (drafts.isEmpty()) {
            fail(QStringLiteral("The saved files need recovery. They have not been uploaded again."));
            return;
        }
        m_selection = drafts;
        m_record = drafts.first().toObject();
        // Version 2 states the seal outright. Other forms count as sealed when a caption key
        // exists, even if the caption is empty.
        m_frozen = isWholeNumber(saved.value(QLatin1String("version")), 2)
                       ? saved.value(QLatin1String("sealed")).toBool()
                       : saved.contains(QLatin1String("caption"));
        m_state = m_frozen ? QStringLiteral("paused") : QStringLiteral("selected");
    }
    // Must precede checkReplyStatus(), which returns at once while m_enabled is false.
    m_enabled = true;
    refreshPosters();
    emit changed();
    checkReplyStatus();
}

// --- Reply phase -----------------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::checkReplyStatus() {
    if (!m_enabled || !m_replyStatusEnabled || m_checkingReply || !m_transport)
        return;
    m_checkingReply = true;
    QPointer<ZarnithSupervisorTransfer> self(this);
    // Tied to the key and not to m_uploadGeneration, so pausing an upload does not lose the
    // answer.
    const QString key = m_key;
    m_transport(kTransportPath,
                {{QStringLiteral("action"), QStringLiteral("replyStatus")},
                 {QStringLiteral("conversationId"), m_conversationId}},
                true, [self, key](int status, const QJsonObject &reply) {
                    if (!self || self->m_key != key)
                        return;
                    static const QStringList phases{QStringLiteral("waiting"), QStringLiteral("thinking"),
                                                    QStringLiteral("idle"), QStringLiteral("unavailable")};
                    self->m_checkingReply = false;
                    const QJsonValue phase = reply.value(QLatin1String("phase"));
                    // The reply must echo this conversation's id. A reply that fails a test clears
                    // the phase to unknown instead of leaving the previous one standing.
                    const bool valid =
                        isSupervisorSuccess(status) && isWholeNumber(reply.value(QLatin1String("version")), 1) &&
                        reply.value(QLatin1String("conversationId")) == QJsonValue(self->m_conversationId) &&
                        phase.isString() && phases.contains(phase.toString());
                    self->m_replyPhase = valid ? phase.toString() : QString();
                    emit self->changed();
                });
}

// --- Requests, saving, failure and pause -------------------------------------------------------------------

void ZarnithSupervisorTransfer::request(const QString &action, QJsonObject body, JsonCompletion done, int attempt) {
    // Here done runs before request() returns, so callers must be ready for an immediate answer.
    if (!m_transport || m_key.isEmpty()) {
        done(403, {});
        return;
    }
    body.insert(QStringLiteral("action"), action);
    body.insert(QStringLiteral("conversationId"), m_conversationId);
    // The current record is the default subject; a caller acting on another one puts its own id in
    // the body.
    if (!body.contains(QLatin1String("id")) && !m_record.isEmpty())
        body.insert(QStringLiteral("id"), m_record.value(QLatin1String("id")));
    QPointer<ZarnithSupervisorTransfer> self(this);
    const qint64 generation = m_uploadGeneration;
    m_transport(
        kTransportPath, body, true,
        [self, generation, action, body, done = std::move(done), attempt](int status, const QJsonObject &reply) {
            // A stale answer is dropped without calling done, so callers cannot rely on done for
            // cleanup after a pause.
            if (!self || self->m_uploadGeneration != generation)
                return;
            const QString error = reply.value(QLatin1String("error")).toString();
            // For "abort" the 404 goes to done like other answers, so a removal can carry on when
            // the conversation is already gone.
            if (action != QLatin1String("abort") && status == 404 && error == QLatin1String("conversation_deleted")) {
                self->pause();
                emit self->conversationDeleted();
                return;
            }
            // Starting at attempt 0, up to 15 repeats follow the first request; a sixteenth busy
            // answer goes to done. The captured body already holds the id, so a repeat concerns
            // the same record even if m_record has changed.
            if (status == 409 && error == QLatin1String("media_upload_busy") && attempt < 15) {
                QTimer::singleShot(self->m_config.timing.supervisorTransferRetry, self,
                                   [self, generation, action, body, done, attempt] {
                                       // Checked again because pause() may have run during the
                                       // wait.
                                       if (self->m_uploadGeneration == generation)
                                           self->request(action, body, done, attempt + 1);
                                   });
                return;
            }
            done(status, reply);
        });
}

void ZarnithSupervisorTransfer::save(std::function<void(bool ok)> done) {
    m_saving = true;
    const QByteArray value = m_selection.isEmpty() ? QByteArray()
                                                   : QJsonDocument(QJsonObject{{QStringLiteral("version"), 2},
                                                                               {QStringLiteral("drafts"), m_selection},
                                                                               {QStringLiteral("sealed"), m_frozen}})
                                                         .toJson(QJsonDocument::Compact);
    QPointer<ZarnithSupervisorTransfer> self(this);
    const qint64 generation = m_contextGeneration;
    const auto completion = [self, generation, done = std::move(done)](bool ok) {
        if (!self || self->m_contextGeneration != generation)
            return;
        // Cleared before done runs, so that done may start another save or pause at once.
        self->m_saving = false;
        if (!ok)
            self->fail(QStringLiteral("The file request could not be saved securely."));
        done(ok);
        // done may have destroyed the object, hence the second test of self. A pause asked for
        // during the write is completed here.
        if (self && self->m_pausePending)
            self->pause();
    };
    if (!m_secureWrite) {
        completion(false);
        return;
    }
    m_secureWrite(m_key, value, completion);
}

// Moves no generation and keeps the selection, so answers still on their way are not dropped by a
// failure.
void ZarnithSupervisorTransfer::fail(const QString &text) {
    m_busy = false;
    m_state = QStringLiteral("error");
    m_error = text;
    emit changed();
}

void ZarnithSupervisorTransfer::pause() {
    // Moved before the abort, because abort() emits finished() immediately and the handler must
    // already find itself stale.
    ++m_uploadGeneration;
    if (QNetworkReply *part = m_partReply) {
        m_partReply = nullptr;
        part->abort();
    }
    cancelPreview();
    // The write cannot be recalled, so busy and state stay as they are until its completion calls
    // pause() again.
    if (m_saving) {
        m_pausePending = true;
        return;
    }
    m_pausePending = false;
    m_busy = false;
    m_state = m_selection.isEmpty() ? QStringLiteral("idle") : QStringLiteral("paused");
    emit changed();
}

// NaN fails both comparisons and gives an empty text. The upper bound lies below the qint64
// maximum of about 9.22e18, so the conversion cannot overflow.
QString ZarnithSupervisorTransfer::formatSize(double bytes) const {
    return bytes >= 1 && bytes < 9.0e18 ? ::formatSize(qint64(bytes)) : QString();
}
