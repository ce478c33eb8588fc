// Choosing files: private copies hashed on the global pool, the saved selection, its rows and posters.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include "service/WavInfo.hpp"
#include "service/ZarnithMediaFacts.hpp"
#include "service/ZarnithUploadChecks.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
// The text a choice fails with by default: a copy that cannot be made, for whatever reason, and a
// record that does not validate both end with it.
const QString kSizeText = QStringLiteral("Choose readable files of up to 500 MB each. Nothing was added.");
const QString kDuplicateText = QStringLiteral("This file is already attached. Choose different files.");
const QString kTypeText =
    QStringLiteral("Choose readable images, videos, documents, MP3 or WAV files supported by this server.");

// sha256 is lowercase hex over the whole file. partMD5 holds one base64 digest per chunk in file
// order, so part number n sits at index n - 1 and the array length is the number of parts to
// upload.
struct Digests {
    QString sha256;
    QJsonArray partMD5;
};

// Copies the source into a new owner-only file and hashes it in one pass of part-sized chunks.
bool copyAndHash(const QString &source, const QString &target, const QString &folder, Digests &digests) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = input.size();
    // An empty file is refused here because it would yield no chunks and so no parts.
    if (size <= 0 || size > kUploadMaxSize || !QDir().mkpath(folder))
        return false;
    QFile copy(target);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // NewOnly makes the open fail if the target exists, so a copy is never overwritten. The
    // permissions are set a second time because on Unix the mode given at creation is filtered by
    // the process umask.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) || !copy.setPermissions(ownerOnly))
        return false;
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    qint64 total = 0;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kUploadPartSize);
        total += chunk.size();
        // The size check above saw the file before reading began, so the running total is checked
        // too in case the source grows. An empty chunk before the end means a read error, and
        // leaving here keeps the loop from spinning.
        if (chunk.isEmpty() || total > kUploadMaxSize || copy.write(chunk) != chunk.size())
            return false;
        sha256.addData(chunk);
        digests.partMD5.append(
            QString::fromLatin1(QCryptographicHash::hash(chunk, QCryptographicHash::Md5).toBase64()));
    }
    // The source must have the same size before, during and after the copy, otherwise it was being
    // written meanwhile. The flush brings out write errors still hidden in the buffer.
    const bool complete = total == size && QFileInfo(source).size() == size && copy.flush();
    digests.sha256 = QString::fromLatin1(sha256.result().toHex());
    return complete;
}

// Compares content, not names, so a renamed copy of an attached file still counts as the same
// file.
bool sameFile(const QJsonArray &records, const QString &sha256, qint64 size) {
    return std::any_of(records.begin(), records.end(), [&](const QJsonValue &value) {
        const QJsonObject file = value.toObject().value(QLatin1String("file")).toObject();
        return file.value(QLatin1String("sha256")).toString() == sha256 &&
               file.value(QLatin1String("size")).toDouble() == double(size);
    });
}

// Goes through removeCopy so that posters are deleted along with the copies and a failed deletion
// is retried.
void deleteFiles(const QStringList &paths) {
    for (const QString &path : paths)
        ZarnithSupervisorTransfer::removeCopy(path);
}
} // namespace

// Carries one choice from selectFiles through the pool thread to applyPrepared. It holds values
// rather than references to the transfer, so the worker never reads members that the UI thread may
// change.
struct ZarnithSupervisorTransfer::Prepared {
    qint64 generation = 0;
    QJsonArray records;
    // Includes the path of a file whose copying failed, so cleanup covers partial copies.
    QStringList copies;
    // The selection as it was when the choice began, used to find duplicates and to roll back when
    // saving fails.
    QJsonArray before;
    bool ok = false;
    QString message;
    QList<QUrl> files;
};

// --- Choosing files ----------------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::select(const QUrl &file) {
    selectFiles({file});
}

// Adds all the files or none. The quick checks run here, then m_busy blocks further choices while
// the pool copies and hashes, and applyPrepared finishes the work.
void ZarnithSupervisorTransfer::selectFiles(const QList<QUrl> &files) {
    // A frozen selection already carries its caption in each record and may be known to the
    // server, so it takes no more files.
    if (!m_enabled || m_busy || m_saving || m_loading || m_frozen)
        return;
    if (m_selection.size() >= m_maximumFiles || files.isEmpty())
        return;
    // With a maximum of 3 and 2 files attached, choosing 2 more makes 4 and the whole choice is
    // refused, not just the extra file.
    if (m_selection.size() + files.size() > m_maximumFiles) {
        fail(QStringLiteral("Choose up to %1 files. Nothing was added.").arg(m_maximumFiles));
        return;
    }
    for (const QUrl &url : files) {
        // The type is judged from the file name alone; the content is not read at this point.
        if (!url.isLocalFile() || !m_types.contains(mimeForName(QFileInfo(url.toLocalFile()).fileName()))) {
            fail(kTypeText);
            return;
        }
    }
    m_busy = true;
    m_state = QStringLiteral("preparing");
    m_error.clear();
    emit changed();

    Prepared prepared;
    // Lets applyPrepared recognise a result whose run has been replaced while the pool was
    // working.
    prepared.generation = m_uploadGeneration;
    prepared.before = m_selection;
    prepared.files = files;
    QPointer<ZarnithSupervisorTransfer> self(this);
    const QString folder = m_privateFolder;
    const QString conversation = m_conversationId;
    const QString host = origin();
    QThreadPool::globalInstance()->start([self, prepared, folder, conversation, host]() mutable {
        prepared.message = kSizeText;
        prepared.ok = true;
        for (const QUrl &url : std::as_const(prepared.files)) {
            const QString id = newConversationUuid();
            const QString source = url.toLocalFile();
            const QString name = QFileInfo(source).fileName();
            const QString copyPath = QDir(folder).filePath(id + QStringLiteral(".media"));
            // Listed before copying starts, so a failure halfway still leaves the path known for
            // deletion.
            prepared.copies.append(copyPath);
            Digests digests;
            if (!copyAndHash(source, copyPath, folder, digests)) {
                prepared.ok = false;
                break;
            }
            const qint64 size = QFileInfo(copyPath).size();
            // The second test catches the same content twice within one choice: the first file is
            // already in prepared.records when the second is compared.
            if (sameFile(prepared.before, digests.sha256, size) || sameFile(prepared.records, digests.sha256, size)) {
                prepared.message = kDuplicateText;
                prepared.ok = false;
                break;
            }
            const QJsonObject record{
                {QStringLiteral("version"), 1},
                {QStringLiteral("id"), id},
                {QStringLiteral("conversationId"), conversation},
                {QStringLiteral("origin"), host},
                {QStringLiteral("file"), QJsonObject{{QStringLiteral("name"), name},
                                                     {QStringLiteral("mime"), mimeForName(name)},
                                                     {QStringLiteral("size"), double(size)},
                                                     {QStringLiteral("sha256"), digests.sha256},
                                                     {QStringLiteral("partMD5"), digests.partMD5}}}};
            // savedDrafts applies the same validation when loading, so a record it would reject is
            // not stored in the first place.
            if (!validUploadRecord(record, host, conversation)) {
                prepared.ok = false;
                break;
            }
            prepared.records.append(record);
        }
        // Delivered on the UI thread, where the transfer's existence can be asked safely.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, prepared] {
                // Without a transfer to own them, the finished copies would stay on disk with no
                // record pointing to them.
                if (self)
                    self->applyPrepared(prepared);
                else
                    deleteFiles(prepared.copies);
            },
            Qt::QueuedConnection);
    });
}

// Runs on the UI thread and turns a prepared choice into the saved selection, or undoes it.
void ZarnithSupervisorTransfer::applyPrepared(const Prepared &prepared) {
    // A stale result only cleans up its own copies. The busy flag, state and error now belong to a
    // later run and are left alone.
    if (prepared.generation != m_uploadGeneration) {
        deleteFiles(prepared.copies);
        return;
    }
    if (!prepared.ok) {
        deleteFiles(prepared.copies);
        fail(prepared.message);
        return;
    }
    for (const QJsonValue &record : prepared.records)
        m_selection.append(record);
    // New records go to the end, so with files already attached this is still the earlier first
    // one.
    m_record = m_selection.first().toObject();
    m_progress = 0;
    QPointer<ZarnithSupervisorTransfer> self(this);
    // The selection changes in memory first because save has to write the new one. If that fails,
    // the new copies are deleted and the earlier selection is put back, so no record refers to a
    // deleted file.
    save([self, prepared](bool ok) {
        if (!self)
            return;
        if (!ok) {
            deleteFiles(prepared.copies);
            self->m_selection = prepared.before;
            self->m_record = prepared.before.isEmpty() ? QJsonObject() : prepared.before.first().toObject();
            emit self->changed();
            return;
        }
        self->m_busy = false;
        self->m_state = QStringLiteral("selected");
        self->refreshPosters();
        emit self->changed();
        for (const QUrl &url : prepared.files)
            emit self->selectionCopied(url);
    });
}

// --- The saved form -----------------------------------------------------------------------------------------

QJsonArray ZarnithSupervisorTransfer::savedDrafts(const QJsonObject &saved, const QString &origin,
                                                  const QString &conversationId) {
    QJsonArray drafts;
    bool sealed = false;
    const QJsonValue version = saved.value(QLatin1String("version"));
    if (version.isDouble() && version.toDouble() == 2) {
        const QJsonValue list = saved.value(QLatin1String("drafts"));
        const QJsonValue flag = saved.value(QLatin1String("sealed"));
        if (!list.isArray() || !flag.isBool())
            return {};
        drafts = list.toArray();
        sealed = flag.toBool();
    } else {
        drafts.append(saved);
        sealed = saved.contains(QLatin1String("caption"));
    }
    // This limit is fixed and separate from m_maximumFiles, so a loaded selection can be larger
    // than the current maximum; send checks for that.
    if (drafts.isEmpty() || drafts.size() > 3)
        return {};
    const QJsonValue caption = drafts.first().toObject().value(QLatin1String("caption"));
    QSet<QString> ids;
    for (const QJsonValue &value : std::as_const(drafts)) {
        const QJsonObject draft = value.toObject();
        const QString id = draft.value(QLatin1String("id")).toString();
        // Ids must be unique because they name the private copies. A sealed set needs the same
        // caption string in each draft, as send writes it, and an unsealed set must have none. An
        // empty caption still counts as sealed, since the presence of the key decides.
        if (!value.isObject() || !validUploadRecord(draft, origin, conversationId) || ids.contains(id) ||
            draft.contains(QLatin1String("caption")) != sealed ||
            (sealed && (!caption.isString() || draft.value(QLatin1String("caption")) != caption)))
            return {};
        ids.insert(id);
    }
    return drafts;
}

// --- Rows -----------------------------------------------------------------------------------------------------

QVariantMap ZarnithSupervisorTransfer::transferFile(const QJsonObject &record, bool withId) const {
    QVariantMap row = record.value(QLatin1String("file")).toObject().toVariantMap();
    row.remove(QStringLiteral("partMD5"));
    row.remove(QStringLiteral("sha256"));
    const QString copy = privateCopyPath(record);
    const QString name = row.value(QStringLiteral("name")).toString();
    if (withId)
        row.insert(QStringLiteral("id"), record.value(QLatin1String("id")).toString());
    row.insert(QStringLiteral("url"), QUrl::fromLocalFile(copy).toString());
    row.insert(QStringLiteral("kind"), fileKind(name));
    row.insert(QStringLiteral("sizeText"), formatSize(qint64(row.value(QStringLiteral("size")).toDouble())));
    if (row.value(QStringLiteral("mime")).toString() == QLatin1String("audio/wav")) {
        const QVariantMap wav = wavInfo(copy);
        // An unreadable WAV header gives an explicit null, so the key is present for each WAV row.
        row.insert(QStringLiteral("formatText"),
                   wav.isEmpty() ? QVariant::fromValue(nullptr) : wav.value(QStringLiteral("formatText")));
    }
    QString poster;
    if (withId) {
        const QString path = copy + QStringLiteral(".png");
        if (QFileInfo::exists(path))
            poster = QUrl::fromLocalFile(path).toString();
    } else if (!m_selectedPoster.isEmpty()) {
        poster = QUrl::fromLocalFile(m_selectedPoster).toString();
    }
    row.insert(QStringLiteral("poster"), poster);
    return row;
}

QVariantList ZarnithSupervisorTransfer::selections() const {
    QVariantList rows;
    for (const QJsonValue &record : m_selection)
        rows.append(transferFile(record.toObject(), true));
    return rows;
}

QVariantMap ZarnithSupervisorTransfer::selectedFile() const {
    return m_selection.isEmpty() ? QVariantMap() : transferFile(m_record, false);
}

// --- Posters and private copies ---------------------------------------------------------------------------------

void ZarnithSupervisorTransfer::refreshPosters() {
    m_selectedPoster.clear();
    const QString recordId = m_record.value(QLatin1String("id")).toString();
    for (const QJsonValue &value : std::as_const(m_selection)) {
        const QJsonObject record = value.toObject();
        const QString name = record.value(QLatin1String("file")).toObject().value(QLatin1String("name")).toString();
        if (!mimeForName(name).startsWith(QLatin1String("video/")))
            continue;
        const QString id = record.value(QLatin1String("id")).toString();
        const QString copy = privateCopyPath(record);
        const QString poster = copy + QStringLiteral(".png");
        if (QFileInfo::exists(poster)) {
            if (id == recordId)
                m_selectedPoster = poster;
            continue;
        }
        QPointer<ZarnithSupervisorTransfer> self(this);
        const qint64 generation = m_contextGeneration;
        QThreadPool::globalInstance()->start([self, copy, id, poster, generation] {
            const QImage image = grabPoster(copy);
            // A failed grab or save is silent, and the row simply keeps an empty poster.
            if (image.isNull() || !image.save(poster) ||
                !QFile::setPermissions(poster, QFile::ReadOwner | QFile::WriteOwner))
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, copy, id, poster, generation] {
                    // The copy may have been removed while the frame was being grabbed, before
                    // there was a poster to delete with it. This comes ahead of the check on self
                    // so that the leftover goes even if the transfer is gone.
                    if (!QFileInfo::exists(copy)) {
                        QFile::remove(poster);
                        return;
                    }
                    if (!self || self->m_contextGeneration != generation)
                        return;
                    if (self->m_record.value(QLatin1String("id")).toString() == id)
                        self->m_selectedPoster = poster;
                    // Sent for other videos too, because their rows look for the poster file each
                    // time they are built.
                    emit self->changed();
                },
                Qt::QueuedConnection);
        });
    }
}

// Deletes a copy and its poster; a missing copy counts as done. A file still held open can refuse
// deletion on some systems, so it tries again every 100 ms, and counting from 0 that gives up
// after 100 retries, about ten seconds. The application object is the timer context, so retries
// outlive the transfer.
void ZarnithSupervisorTransfer::removeCopy(const QString &copyPath, int attempt) {
    const bool done = !QFileInfo::exists(copyPath) || QFile::remove(copyPath);
    QFile::remove(copyPath + QStringLiteral(".png"));
    if (!done && attempt < 100)
        QTimer::singleShot(100, QCoreApplication::instance(),
                           [copyPath, attempt] { removeCopy(copyPath, attempt + 1); });
}
