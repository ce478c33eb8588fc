// The upload run: the sealed selection goes file by file and part by part to signed storage links, the
// server verifies each file and the files are attached to the conversation; removal aborts and drops.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "service/MediaTransfer.hpp"
#include "service/ZarnithStorageLinks.hpp"
#include "service/ZarnithUploadChecks.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
// Counted in UTF-8 bytes, not characters: 4,000 letters of two bytes each already fill it.
constexpr int kMaxCaptionBytes = 8000;
// Applies to each file separately, since the counter restarts whenever the upload moves to the
// next file.
constexpr int kMaxVerificationPolls = 90;

QString recordId(const QJsonObject &record) {
    return record.value(QLatin1String("id")).toString();
}

QJsonObject recordFile(const QJsonObject &record) {
    return record.value(QLatin1String("file")).toObject();
}

qint64 fileSize(const QJsonObject &record) {
    return qint64(recordFile(record).value(QLatin1String("size")).toDouble());
}
} // namespace

// Never less than 1, so the progress divisions cannot divide by zero.
double ZarnithSupervisorTransfer::totalBytes() const {
    double total = 0;
    for (const QJsonValue &record : m_selection)
        total += double(fileSize(record.toObject()));
    return qMax(total, 1.0);
}

// Sum of the files ahead of the current one: with sizes 10, 20 and 30 and m_index at 2 it gives
// 30.
double ZarnithSupervisorTransfer::bytesBefore() const {
    double before = 0;
    for (int position = 0; position < m_index && position < m_selection.size(); ++position)
        before += double(fileSize(m_selection.at(position).toObject()));
    return before;
}

// --- Sending ---------------------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::send(const QString &caption) {
    if (!m_enabled || m_busy || m_saving || m_selection.isEmpty())
        return;
    // A selection restored from disk can exceed what the server now allows, so the count is
    // checked again here.
    if (m_selection.size() > m_maximumFiles) {
        fail(QStringLiteral("Multiple attachments are unavailable on this server. Your files have been kept."));
        return;
    }
    const QJsonObject first = m_selection.first().toObject();
    // Once sealed, the stored caption wins and the argument is ignored, so a resumed message keeps
    // the text it was first sent with.
    const QString text =
        first.contains(QLatin1String("caption")) ? first.value(QLatin1String("caption")).toString() : caption.trimmed();
    if (text.toUtf8().size() > kMaxCaptionBytes || (!text.isEmpty() && !m_textWithAttachment)) {
        fail(QStringLiteral("Text with these files is unavailable, or the caption exceeds 8,000 bytes."));
        return;
    }
    m_busy = true;
    m_error.clear();
    m_verifyCount = 0;
    // A resumed run starts again at the first file. Files the server reports as ready are passed
    // over by checkStatus without uploading any part.
    m_index = 0;
    const bool wasSealed = m_frozen;
    m_frozen = true;
    for (qsizetype position = 0; position < m_selection.size(); ++position) {
        QJsonObject record = m_selection.at(position).toObject();
        // Each record gets the same text, even an empty one, because savedDrafts rejects a sealed
        // set whose captions are missing or differ.
        record.insert(QStringLiteral("caption"), text);
        m_selection.replace(position, record);
    }
    m_record = m_selection.first().toObject();
    emit changed();
    // Skipped on a resume, so the caption is announced once per sealing.
    if (!wasSealed)
        emit sendingCaption();
    QPointer<ZarnithSupervisorTransfer> self(this);
    // The server is first contacted after the sealed selection has been saved, so what it learns
    // about is also on disk. A pause asked for during the save keeps the run from starting.
    save([self](bool ok) {
        if (self && ok && !self->m_pausePending)
            self->run();
    });
}

// --- One file ----------------------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::run() {
    const QFileInfo copy(privateCopyPath(m_record));
    // A cheap test of presence and size; uploadPart checks the actual bytes by their MD5.
    if (!copy.isFile() || copy.size() != fileSize(m_record)) {
        fail(QStringLiteral("The private file copy is unavailable. Remove it and choose the file again."));
        return;
    }
    QJsonObject body = recordFile(m_record);
    body.insert(QStringLiteral("id"), recordId(m_record));
    m_state = QStringLiteral("uploading");
    emit changed();
    // Every completion below runs only while this object lives and the run is current (see `request`).
    request(
        QStringLiteral("start"), body,
        [this](int status, const QJsonObject &reply) {
            if (!isSupervisorSuccess(status) || !validUploadReply(reply, m_record)) {
                fail(uploadErrorText(
                    status, reply,
                    QStringLiteral("The server could not reserve this file. Resume checks the same upload.")));
                return;
            }
            // The parts already stored are taken from this reply rather than from local memory, so
            // a resumed upload continues with the first missing part.
            request(
                QStringLiteral("status"), {},
                [this](int statusCode, const QJsonObject &status) {
                    if (!isSupervisorSuccess(statusCode))
                        fail(uploadErrorText(statusCode, status,
                                             QStringLiteral("Upload interrupted. Resume continues from saved parts.")));
                    else
                        checkStatus(status);
                },
                0);
        },
        0);
}

// The centre of the run. Status replies, and those to complete, come back here, and the state the
// server reports decides whether to send a part, wait, go to the next file or attach them all.
void ZarnithSupervisorTransfer::checkStatus(const QJsonObject &reply) {
    if (!validUploadReply(reply, m_record)) {
        fail(QStringLiteral("The upload response did not match this file."));
        return;
    }
    const QString state = reply.value(QLatin1String("state")).toString();
    if (state == QLatin1String("ready")) {
        if (m_index + 1 < m_selection.size()) {
            ++m_index;
            // m_record has to move together with m_index, since the upload steps read the record
            // and the progress sums read the index.
            m_record = m_selection.at(m_index).toObject();
            m_verifyCount = 0;
            run();
        } else {
            commitBatch();
        }
    } else if (state == QLatin1String("completing") || state == QLatin1String("validating")) {
        m_state = QStringLiteral("verifying");
        // All parts of this file are stored by now, so its whole size counts as done.
        m_progress = (bytesBefore() + double(fileSize(m_record))) / totalBytes();
        emit changed();
        // The first 90 such answers each schedule another poll and the 91st stops. send resets the
        // counter, so resuming allows a fresh round.
        if (++m_verifyCount > kMaxVerificationPolls) {
            fail(QStringLiteral("Verification is still running. Tap Resume to check it without uploading again."));
            return;
        }
        const qint64 generation = m_uploadGeneration;
        // The timer cannot be taken back by a new run, so it compares the generation and does
        // nothing if the run has changed.
        QTimer::singleShot(m_config.timing.supervisorTransferPoll, this, [this, generation] {
            if (m_uploadGeneration == generation)
                request(
                    QStringLiteral("status"), {},
                    [this](int status, const QJsonObject &next) { verificationReplied(status, next); }, 0);
        });
    } else if (state == QLatin1String("uploading")) {
        nextPart(reply);
    } else {
        fail(QStringLiteral("This upload is closed. Remove it and choose the file again."));
    }
}

void ZarnithSupervisorTransfer::verificationReplied(int status, const QJsonObject &reply) {
    if (!isSupervisorSuccess(status))
        fail(QStringLiteral("Verification interrupted. Tap Resume to check it."));
    else
        checkStatus(reply);
}

// Picks the lowest part number the server does not hold and asks for a ticket for it. With parts
// 1, 2 and 4 held, number becomes 3.
void ZarnithSupervisorTransfer::nextPart(const QJsonObject &reply) {
    QSet<int> held;
    double heldBytes = 0;
    for (const QJsonValue &value : reply.value(QLatin1String("uploaded")).toArray()) {
        const QJsonObject part = value.toObject();
        held.insert(part.value(QLatin1String("number")).toInt());
        heldBytes += part.value(QLatin1String("size")).toDouble();
    }
    // Computed afresh from the server's list, which replaces the running estimate made during the
    // last part.
    m_progress = (bytesBefore() + heldBytes) / totalBytes();
    emit changed();
    int number = 1;
    while (held.contains(number))
        ++number;
    // The record has one MD5 per part, so its count is the last part number. With 3 digests and
    // parts 1 to 3 held, number reaches 4 and the file is completed instead.
    if (number > recordFile(m_record).value(QLatin1String("partMD5")).toArray().size()) {
        request(
            QStringLiteral("complete"), {},
            [this](int status, const QJsonObject &next) { verificationReplied(status, next); }, 0);
        return;
    }
    request(
        QStringLiteral("parts"), {{QStringLiteral("parts"), QJsonArray{number}}},
        [this, number](int status, const QJsonObject &ticket) { uploadPart(number, status, ticket); }, 0);
}

// Sends one part to the storage link in its ticket. Ticket and bytes are both checked before
// anything leaves, and afterwards the server is asked again which parts it holds.
void ZarnithSupervisorTransfer::uploadPart(int number, int status, const QJsonObject &ticket) {
    const QJsonArray parts = ticket.value(QLatin1String("parts")).toArray();
    const QJsonValue version = ticket.value(QLatin1String("version"));
    // The ticket must name this record and contain exactly one part, the one asked for.
    if (!isSupervisorSuccess(status) || !version.isDouble() || version.toDouble() != 1 ||
        ticket.value(QLatin1String("id")) != m_record.value(QLatin1String("id")) || parts.size() != 1 ||
        !validPartTicket(parts.first().toObject(), m_record, number, origin(), m_config)) {
        fail(QStringLiteral("The upload ticket did not match this file."));
        return;
    }
    const QJsonObject part = parts.first().toObject();
    QFile copy(privateCopyPath(m_record));
    // Part numbers start at 1, so part 3 begins at twice the part size. The cast keeps the
    // multiplication in 64 bits.
    if (!copy.open(QIODevice::ReadOnly) || !copy.seek(qint64(number - 1) * kUploadPartSize)) {
        fail(QStringLiteral("The private file copy could not be read."));
        return;
    }
    const QByteArray bytes = copy.read(kUploadPartSize);
    const QString md5 = part.value(QLatin1String("md5")).toString();
    // The last part is usually shorter, and read then returns just what is left. A size or MD5
    // that differs from the ticket means the copy is not what the ticket covers, so it is not
    // sent.
    if (bytes.size() != part.value(QLatin1String("size")).toInteger() ||
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64()) != md5) {
        fail(QStringLiteral("The private file copy changed. Remove it and select the file again."));
        return;
    }
    QNetworkRequest request = privateTransferRequest(
        QUrl(part.value(QLatin1String("url")).toString(), QUrl::TolerantMode), m_config.timing.supervisorTransferStall);
    request.setSslConfiguration(m_config.sslConfiguration());
    request.setRawHeader("Content-Length", QByteArray::number(bytes.size()));
    // Lets the storage server detect a body damaged on the way.
    request.setRawHeader("Content-MD5", md5.toUtf8());
    QNetworkReply *reply = m_network->put(request, bytes);
    m_partReply = reply;
    const qint64 generation = m_uploadGeneration;
    // Progress before this part, so the bytes sent are added to a fixed base and not to a value
    // that already includes them. From 0.4 with a total of 100 bytes, 10 bytes sent gives 0.5.
    const double start = m_progress;
    const double total = totalBytes();
    connect(reply, &QNetworkReply::uploadProgress, this, [this, generation, start, total](qint64 sent, qint64) {
        if (m_uploadGeneration != generation)
            return;
        m_progress = qMin(start + double(sent) / total, 1.0);
        emit changed();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool failed = reply->error() != QNetworkReply::NoError;
        // Done before the generation check, so a reply from an abandoned run is freed as well.
        reply->deleteLater();
        if (m_uploadGeneration != generation)
            return;
        // The reply is about to be deleted, so the pointer must not outlive it. An older run
        // returns above without clearing it, as the member may by then hold a newer reply.
        m_partReply = nullptr;
        if (failed || !isSupervisorSuccess(code)) {
            fail(QStringLiteral("Upload interrupted. Tap Resume to continue from saved parts."));
            return;
        }
        // A successful put is not taken as proof that the part is held; the status reply decides
        // what comes next. The member is called through this because a local variable named
        // request hides it.
        this->request(
            QStringLiteral("status"), {},
            [this](int status, const QJsonObject &next) {
                if (!isSupervisorSuccess(status))
                    fail(QStringLiteral("Upload interrupted. Tap Resume to check saved parts."));
                else
                    checkStatus(next);
            },
            0);
    });
}

// --- Attaching ---------------------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::commitBatch() {
    m_state = QStringLiteral("verifying");
    m_progress = 1;
    emit changed();
    const QJsonObject first = m_selection.first().toObject();
    const QString caption = first.value(QLatin1String("caption")).toString();
    QJsonArray ids;
    for (const QJsonValue &record : std::as_const(m_selection))
        ids.append(record.toObject().value(QLatin1String("id")));
    // The first file's id stands for the message. Files a, b and c send id a and ids a, b, c,
    // while a single file sends just its id.
    QJsonObject body{{QStringLiteral("id"), first.value(QLatin1String("id"))}};
    if (!caption.isEmpty())
        body.insert(QStringLiteral("text"), caption);
    if (ids.size() > 1)
        body.insert(QStringLiteral("ids"), ids);
    request(
        QStringLiteral("attach"), body,
        [this, caption, ids](int status, const QJsonObject &reply) {
            // A success code alone is not enough: the reply must repeat the message id and the
            // conversation, say it was received and, for several files, list the same ids in the
            // same order.
            const bool confirmed = isSupervisorSuccess(status) && reply.value(QLatin1String("id")) == ids.first() &&
                                   reply.value(QLatin1String("conversationId")) == QJsonValue(m_conversationId) &&
                                   reply.value(QLatin1String("received")) == QJsonValue(true) &&
                                   (ids.size() <= 1 || reply.value(QLatin1String("ids")) == QJsonValue(ids));
            if (!confirmed) {
                fail(uploadErrorText(status, reply,
                                     QStringLiteral("Delivery is not confirmed. Resume checks the same message "
                                                    "without sending it twice.")));
                return;
            }
            // Kept for the rollback and for finding the copies later, because the selection must
            // be empty in memory when save writes it.
            const QJsonArray sent = m_selection;
            m_selection = QJsonArray();
            m_record = QJsonObject();
            m_frozen = false;
            QPointer<ZarnithSupervisorTransfer> self(this);
            save([self, sent, caption](bool ok) {
                if (!self)
                    return;
                if (!ok) {
                    // Put back still sealed, so another send repeats the same ids and caption.
                    self->m_selection = sent;
                    self->m_record = sent.first().toObject();
                    self->m_frozen = true;
                    emit self->changed();
                    return;
                }
                // The copies go only after the emptied selection is saved; deleting them earlier
                // could leave a saved selection whose files are gone.
                for (const QJsonValue &record : sent)
                    removeCopy(self->privateCopyPath(record.toObject()));
                self->m_busy = false;
                self->m_state = QStringLiteral("received");
                self->m_error.clear();
                emit self->changed();
                emit self->received(caption);
            });
        },
        0);
}

// --- Removing ----------------------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::remove(const QString &id) {
    if (m_selection.isEmpty() || m_key.isEmpty() || m_busy || m_saving)
        return;
    pause();
    QJsonArray records;
    for (const QJsonValue &record : std::as_const(m_selection))
        if (m_frozen || id.isEmpty() || recordId(record.toObject()) == id)
            records.append(record);
    if (records.isEmpty())
        return;
    m_busy = true;
    emit changed();
    abortSelection(records, 0);
}

// Aborts the records one after another, each call starting the next from its reply, and ends in
// removalDone.
void ZarnithSupervisorTransfer::abortSelection(const QJsonArray &records, int position) {
    // Unsealed files never reached the server: nothing to abort.
    if (position >= records.size() || !m_frozen) {
        removalDone(records);
        return;
    }
    const QJsonObject record = records.at(position).toObject();
    request(
        QStringLiteral("abort"), {{QStringLiteral("id"), recordId(record)}},
        [this, records, position, record](int status, const QJsonObject &reply) {
            // 404 and 410 count as success because the server then has nothing left to abort, as
            // can be the case for a sealed file whose upload never began.
            const bool aborted = (isSupervisorSuccess(status) && validUploadReply(reply, record) &&
                                  reply.value(QLatin1String("state")) == QJsonValue(QStringLiteral("aborted"))) ||
                                 status == 404 || status == 410;
            if (!aborted) {
                // Earlier records may already be aborted on the server, yet all stay in the local
                // selection. Removing again repeats the list from the start, and a file reported
                // as aborted passes.
                fail(QStringLiteral("Removal was not confirmed. Your files have been kept."));
                return;
            }
            abortSelection(records, position + 1);
        },
        0);
}

// Takes the records out of the selection, saves, and deletes their copies only if the save
// succeeds; otherwise selection, current record and seal are put back.
void ZarnithSupervisorTransfer::removalDone(const QJsonArray &removed) {
    const QJsonArray before = m_selection;
    const QJsonObject recordBefore = m_record;
    const bool sealedBefore = m_frozen;
    QJsonArray remaining;
    // Compares whole records, which works because the removed ones were taken from this same
    // selection and not altered since.
    for (const QJsonValue &record : before)
        if (!removed.contains(record))
            remaining.append(record);
    m_selection = remaining;
    m_record = remaining.isEmpty() ? QJsonObject() : remaining.first().toObject();
    // A sealed selection is removed as a whole, so any records that remain were never sealed and
    // carry no caption.
    m_frozen = false;
    m_index = 0;
    QPointer<ZarnithSupervisorTransfer> self(this);
    save([self, removed, before, recordBefore, sealedBefore](bool ok) {
        if (!self)
            return;
        if (!ok) {
            self->m_selection = before;
            self->m_record = recordBefore;
            self->m_frozen = sealedBefore;
            emit self->changed();
            return;
        }
        for (const QJsonValue &record : removed)
            removeCopy(self->privateCopyPath(record.toObject()));
        // The current record may now be another file, so the selected poster has to be worked out
        // again.
        self->refreshPosters();
        self->m_busy = false;
        self->m_state = self->m_selection.isEmpty() ? QStringLiteral("idle") : QStringLiteral("selected");
        self->m_error.clear();
        self->m_progress = 0;
        emit self->changed();
    });
}
