/*
 * Describes one recording from its file name and times, and deletes or exports the file on
 * request. The constructor parses the name; create() then adds the probed media details and hands
 * the object to the UI thread. From there on, setters signal real changes, and file operations
 * report by return value and signal.
 */
#include "core/recording/RecordingCore.hpp"

#include "desktop/WholeFile.hpp"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTimeZone>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"

namespace {

// An optional prefix word, the date and time, optional milliseconds, then the parties.
const QRegularExpression &recordingNamePattern() {
    // For "call_2024-03-05_14-07-09-123_desk_lobby" the captures are "2024-03-05", "14-07-09" and
    // "desk_lobby"; the prefix and the "-123" are matched but not kept.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z]+_)?(\\d{4}-\\d{2}-\\d{2})_(\\d{2}-\\d{2}-\\d{2})(?:-\\d+)?_?(.*)$"));
    return pattern;
}

// Pads without cutting: 7 gives "07" and 123 stays "123".
QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QSharedPointer<RecordingCore> RecordingCore::create(const QFileInfo &file, int duration, bool isVideo, bool isValid,
                                                    const QString &displayName) {
    QSharedPointer<RecordingCore> me(new RecordingCore(file), &deleteSharedLater);
    me->m_duration = duration;
    me->m_isVideo = isVideo;
    me->m_isValid = isValid;
    if (!displayName.isEmpty())
        me->m_displayName = displayName;
    // A QObject can be moved only from the thread it lives in, so the creating thread does it,
    // after the fields are filled.
    if (QCoreApplication *app = QCoreApplication::instance())
        me->moveToThread(app->thread());
    return me;
}

RecordingCore::RecordingCore(const QFileInfo &file)
    : m_filePath(file.absoluteFilePath())
    , m_fileName(file.fileName()) {
    // Shared pointers own the object, so the QML engine must not collect it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    const QDateTime birth = file.birthTime();
    // Not every file system records a birth time; the modification time stands in for it.
    m_dateTime = birth.isValid() ? birth : file.lastModified();
    const QString baseName = file.completeBaseName();
    m_displayName = baseName;
    const auto match = recordingNamePattern().match(baseName);
    if (!match.hasMatch())
        return;
    // The pattern checks digits, not the calendar: month 13 matches but gives an invalid date, and
    // the file's own time stays.
    QDateTime named = QDateTime::fromString(match.captured(1) + QLatin1Char('_') + match.captured(2),
                                            QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    if (named.isValid()) {
        named.setTimeZone(QTimeZone::systemTimeZone());
        m_dateTime = named;
    }
    const QString rest = match.captured(3);
    const qsizetype last = rest.lastIndexOf(QLatin1Char('_'));
    // The part before the last underscore is taken: "desk_lobby" gives "desk", and "desk" alone is
    // kept whole. If nothing precedes the underscore, as in "_lobby", the part after it is used.
    m_peerPart = last < 0 ? rest : rest.left(last);
    if (m_peerPart.isEmpty())
        m_peerPart = last < 0 ? QString() : rest.mid(last + 1);
    // A name with no party keeps the whole base name as its display name.
    if (!m_peerPart.isEmpty())
        m_displayName = m_peerPart;
}

RecordingCore::~RecordingCore() {
    checkMainThread(QStringLiteral("~RecordingCore"));
}

void RecordingCore::setDisplayName(const QString &displayName) {
    if (displayName == m_displayName)
        return;
    m_displayName = displayName;
    emit displayNameChanged();
}

// Duration, video flag and validity share one signal, which also refreshes the duration text.
void RecordingCore::setDuration(int duration) {
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit mediaInfoChanged();
}

void RecordingCore::setIsVideo(bool isVideo) {
    if (isVideo == m_isVideo)
        return;
    m_isVideo = isVideo;
    emit mediaInfoChanged();
}

void RecordingCore::setIsValid(bool isValid) {
    if (isValid == m_isValid)
        return;
    m_isValid = isValid;
    emit mediaInfoChanged();
}

// The duration is in milliseconds: 3725000 gives 3725 seconds, so 1 hour, 2 minutes and 5 seconds,
// "1:02:05"; 65000 gives "01:05".
QString RecordingCore::getDurationString() const {
    const qint64 seconds = m_duration / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), twoDigits(seconds % 60));
    return QStringLiteral("%1:%2").arg(twoDigits(minutes), twoDigits(seconds % 60));
}

bool RecordingCore::removeFile() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QFile file(m_filePath);
    // A file that is already gone counts as deleted, so its row can still be removed.
    if (!file.exists() || file.remove()) {
        emit removed();
        return true;
    }
    qWarning().noquote() << logFormat().arg(
        QStringLiteral("Unable to delete %1 : %2").arg(m_filePath, file.errorString()));
    return false;
}

bool RecordingCore::exportTo(const QString &destinationPath) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // An empty path returns false without exportFailed; that signal is kept for a copy that was
    // tried.
    if (destinationPath.isEmpty())
        return false;
    const QFileInfo destination(destinationPath);
    const QString target =
        destination.isDir() ? QDir(destination.absoluteFilePath()).absoluteFilePath(m_fileName) : destinationPath;
    const QFileInfo targetInfo(target);
    // Exporting a file onto itself succeeds without writing. The canonical paths also catch a link
    // to the same file; they are empty for missing files, hence the existence check before
    // comparing them.
    if (targetInfo.absoluteFilePath() == m_filePath ||
        (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(m_filePath).canonicalFilePath()))
        return true;
    // Written beside the target and renamed over it once complete, so a failed copy keeps an older file.
    QFile source(m_filePath);
    desktop::WholeFile copy(target);
    bool copied = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly);
    // Copies in pieces of 1 MiB, so a file of 2.5 MiB takes three rounds. An empty read before the
    // end, or a short write, ends the loop as a failure; an empty source skips the loop and is
    // committed as an empty file.
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        copied = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
    }
    // The commit can fail too, so its result decides the outcome.
    if (copied)
        copied = copy.commit();
    else
        copy.cancelWriting();
    if (copied)
        return true;
    qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to export %1 to %2").arg(m_filePath, target));
    emit exportFailed(m_filePath);
    return false;
}
