/*
 * Moves a saved attachment selection from one conversation key to another as a chain of
 * asynchronous steps that share one Move. The chain reads the old key, reads the new key, copies
 * and checks the media files on a pool thread, stores the new document and finally clears the old
 * one. Each callback first asks stillValid and ends silently when it says no; a failed step
 * reports done(false) and stops. The old selection and its files stay until the new document is
 * stored, so a run that stops early leaves something to continue from.
 */
#include "service/supervisor/sending/ZarnithAssistantDraftRecovery.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <memory>

#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace ZarnithAssistantDraftRecovery {
namespace {

// State of one move, kept alive by the shared pointer that each pending callback holds. The paths,
// keys and callables are set once in move(); oldRead and newRead fill the lists and documents.
struct Move {
    QString folder;
    QString from;
    QString to;
    QString oldKey;
    QString newKey;
    QString origin;
    SecureReadFunction read;
    SecureWriteFunction write;
    std::function<bool()> stillValid;
    std::function<void(bool)> done;
    // Empty when the old key held nothing, which newRead and matchesOld take as a move with
    // nothing left to carry over.
    QJsonObject oldObject;
    QJsonArray oldList;
    QJsonArray newList;
    QJsonObject newDocument;
};
using MovePtr = std::shared_ptr<Move>;

QJsonObject parseAndWipe(const QByteArray &data) {
    QByteArray bytes = data;
    // Empty and unparsable bytes both give an empty object, so callers also look at data.isEmpty()
    // to tell nothing stored from something unreadable.
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    bytes.fill('\0');
    return object;
}

QString copyPath(const QString &folder, const QJsonValue &record) {
    return QDir(folder).filePath(record.toObject().value(QLatin1String("id")).toString() + QStringLiteral(".media"));
}

// Makes the missing copies under the new ids and checks every one against its record; worker thread.
bool copyFiles(const QString &folder, const QJsonArray &oldList, const QJsonArray &newList) {
    // Record i of both lists describes the same file, so the lists must have equal length and
    // order.
    for (qsizetype i = 0; i < newList.size(); ++i) {
        const QString source = copyPath(folder, oldList.at(i));
        const QString target = copyPath(folder, newList.at(i));
        // A target left by an earlier attempt is not overwritten; it only has to pass the checks
        // below.
        if (!QFile::exists(target) && !QFile::copy(source, target))
            return false;
        if (!QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner))
            return false;
        QFile copy(target);
        if (!copy.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject file = newList.at(i).toObject().value(QLatin1String("file")).toObject();
        // JSON numbers are doubles, so the size is compared as one. This cheap test comes before
        // the whole file is hashed.
        if (double(copy.size()) != file.value(QLatin1String("size")).toDouble())
            return false;
        QCryptographicHash sha256(QCryptographicHash::Sha256);
        // toHex() gives lower-case digits and the comparison is case-sensitive, so the record must
        // hold its hash in lower case.
        if (!sha256.addData(&copy) ||
            QString::fromLatin1(sha256.result().toHex()) != file.value(QLatin1String("sha256")).toString())
            return false;
    }
    return true;
}

void finish(const MovePtr &move) {
    // The old files go only after the old key is cleared. In the other order, a failed write would
    // leave a saved selection pointing at deleted files.
    move->write(move->oldKey, QByteArray(), [move](bool ok) {
        if (!move->stillValid())
            return;
        if (ok)
            for (const QJsonValue &record : std::as_const(move->oldList))
                ZarnithSupervisorTransfer::removeCopy(copyPath(move->folder, record));
        move->done(ok);
    });
}

void store(const MovePtr &move) {
    move->write(move->newKey, QJsonDocument(move->newDocument).toJson(QJsonDocument::Compact), [move](bool ok) {
        if (!move->stillValid())
            return;
        if (!ok) {
            move->done(false);
            return;
        }
        finish(move);
    });
}

void copyThenStore(const MovePtr &move) {
    // The worker gets its own copies of the folder and lists; the result is queued back to the
    // application object's thread, where the callbacks and `move` are used again.
    QThreadPool::globalInstance()->start(
        [move, folder = move->folder, oldList = move->oldList, newList = move->newList] {
            const bool copied = copyFiles(folder, oldList, newList);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [move, copied] {
                    if (!move->stillValid())
                        return;
                    if (!copied) {
                        move->done(false);
                        return;
                    }
                    store(move);
                },
                Qt::QueuedConnection);
        });
}

// A stored new selection from an earlier attempt must match the old one record by record.
bool matchesOld(const Move &move) {
    if (move.newList.isEmpty())
        return false;
    // The new key holds a selection and the old one is empty: an earlier run got as far as
    // clearing it, so there is nothing to compare.
    if (move.oldObject.isEmpty())
        return true;
    if (move.newList.size() != move.oldList.size())
        return false;
    for (qsizetype i = 0; i < move.oldList.size(); ++i) {
        const QJsonObject before = move.oldList.at(i).toObject();
        const QJsonObject after = move.newList.at(i).toObject();
        // The same file under a different id is what a move produces. An equal id would give
        // source and target the same path, and finish() would then delete the copy just stored.
        if (before.value(QLatin1String("file")) != after.value(QLatin1String("file")) ||
            before.value(QLatin1String("id")) == after.value(QLatin1String("id")))
            return false;
    }
    return true;
}

void newRead(const MovePtr &move, bool ok, const QByteArray &data) {
    if (!move->stillValid())
        return;
    if (!ok) {
        move->done(false);
        return;
    }
    const QJsonObject newObject = parseAndWipe(data);
    move->newList = ZarnithSupervisorTransfer::savedDrafts(newObject, move->origin, move->to);
    if (!data.isEmpty() && !matchesOld(*move)) {
        move->done(false);
        return;
    }
    // Reached with nothing under the old key: either nothing was ever saved, or an earlier run
    // already moved it. Both count as success.
    if (move->oldObject.isEmpty()) {
        move->done(true);
        return;
    }
    // A selection stored by an earlier attempt keeps its ids, so copyFiles finds the copies made
    // then and adds only the missing ones.
    if (!data.isEmpty()) {
        move->newDocument = newObject;
    } else {
        move->newList = QJsonArray();
        for (const QJsonValue &value : std::as_const(move->oldList)) {
            QJsonObject record = value.toObject();
            // Only the id, conversation and caption change; `file` stays as it was, since
            // copyFiles checks against it and matchesOld compares it on a later run.
            record.insert(QStringLiteral("id"), newConversationUuid());
            record.insert(QStringLiteral("conversationId"), move->to);
            record.remove(QStringLiteral("caption"));
            move->newList.append(record);
        }
        // The new document keeps the old layout: two drafts under version 2 give {"version": 2,
        // "drafts": [two records], "sealed": false}, while another layout is written as the bare
        // record. first() has an element here, because oldRead refuses stored data without drafts
        // and empty data returned above.
        const QJsonValue version = move->oldObject.value(QLatin1String("version"));
        move->newDocument = version.isDouble() && version.toDouble() == 2
                                ? QJsonObject{{QStringLiteral("version"), 2},
                                              {QStringLiteral("drafts"), move->newList},
                                              {QStringLiteral("sealed"), false}}
                                : move->newList.first().toObject();
    }
    copyThenStore(move);
}

void oldRead(const MovePtr &move, bool ok, const QByteArray &data) {
    if (!move->stillValid())
        return;
    if (!ok) {
        move->done(false);
        return;
    }
    move->oldObject = parseAndWipe(data);
    move->oldList = ZarnithSupervisorTransfer::savedDrafts(move->oldObject, move->origin, move->from);
    // With equal ids both keys are the same, and finish() would clear what store() had just
    // written. Stored data that yields no drafts is refused, not treated as empty.
    if (move->from == move->to || (!data.isEmpty() && move->oldList.isEmpty())) {
        move->done(false);
        return;
    }
    move->read(move->newKey, [move](bool readOk, const QByteArray &newData) { newRead(move, readOk, newData); });
}
} // namespace

void move(const QString &storageKey, const QUrl &apiBase, const QString &folder, const QString &from, const QString &to,
          SecureReadFunction read, SecureWriteFunction write, std::function<bool()> stillValid,
          std::function<void(bool ok)> done) {
    const QString prefix = storageKey + QStringLiteral("-transport-");
    auto state = std::make_shared<Move>();
    state->folder = folder;
    state->from = from;
    state->to = to;
    state->oldKey = prefix + from;
    state->newKey = prefix + to;
    state->origin = apiBase.host(QUrl::FullyDecoded);
    state->read = std::move(read);
    state->write = std::move(write);
    state->stillValid = std::move(stillValid);
    state->done = std::move(done);
    // Without store access the failure is reported before move() returns. stillValid and done are
    // called unchecked, so both must be set.
    if (!state->read || !state->write) {
        state->done(false);
        return;
    }
    state->read(state->oldKey, [state](bool ok, const QByteArray &data) { oldRead(state, ok, data); });
}

} // namespace ZarnithAssistantDraftRecovery
