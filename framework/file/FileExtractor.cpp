/*
 * Turns a compressed archive into a plain file by running an external decompressor, and reports
 * the outcome through signals. extract() checks the archive, clears the output path and finds the
 * tool, then arms a timer; runExtractionStep() starts the process from the event loop, and one of
 * the two process handlers ends the run. Failures meet in fail(), success ends in
 * handleProcessFinished(), and both stop the timer and clear m_extracting before the final signal.
 * While m_extracting is set, the file, folder and name cannot change and a second extract() is
 * refused.
 */
#include "framework/file/FileExtractor.hpp"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include "framework/thread/Thread.hpp"

FileExtractor::FileExtractor(QObject *parent)
    : QObject(parent)
    , m_toolProgram(QStringLiteral("bzip2")) {}

FileExtractor::~FileExtractor() {
    if (m_process) {
        // Disconnected first, since the kill could otherwise deliver signals to the handlers of an
        // object being destroyed. The wait is bounded at 1000 ms so that closing cannot hang.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void FileExtractor::setFile(const QString &file) {
    if (m_extracting) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to set file, a file is extracting."));
        return;
    }
    if (m_file == file)
        return;
    m_file = file;
    emit fileChanged(m_file);
}

void FileExtractor::setExtractFolder(const QString &extractFolder) {
    if (m_extracting) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to set extract folder, a file is extracting."));
        return;
    }
    if (m_extractFolder == extractFolder)
        return;
    m_extractFolder = extractFolder;
    emit extractFolderChanged(m_extractFolder);
}

void FileExtractor::setExtractName(const QString &extractName) {
    if (m_extracting) {
        qWarning() << QStringLiteral("Unable to set extract name, a file is extracting.");
        return;
    }
    if (m_extractName == extractName)
        return;
    m_extractName = extractName;
    emit extractNameChanged(m_extractName);
}

void FileExtractor::setToolProgram(const QString &program) {
    m_toolProgram = program;
}

void FileExtractor::extract() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_extracting) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to extract file. Already extracting!"));
        return;
    }
    // Set before the checks, so that each early failure below passes through fail() and listeners
    // see extracting go true and then false.
    setExtracting(true);

    const QFileInfo archive(m_file);
    if (!archive.isReadable()) {
        extractionFailure(-1);
        return;
    }
    // Only the last suffix is cut: data.tar.bz2 becomes data.tar when no name is given.
    const QString name = m_extractName.isEmpty() ? archive.completeBaseName() : m_extractName;
    m_outputPath = QDir::cleanPath(m_extractFolder) + QDir::separator() + name;
    if (QFileInfo::exists(m_outputPath) && !QFile::remove(m_outputPath)) {
        writeFailure();
        return;
    }
    if (!m_stepTimer) {
        m_stepTimer = new QTimer(this);
        m_stepTimer->setSingleShot(true);
        connect(m_stepTimer, &QTimer::timeout, this, &FileExtractor::runExtractionStep);
    }
    // The tool is never fetched from elsewhere: without a bzip2 on the system there is no extraction.
    if (QStandardPaths::findExecutable(m_toolProgram).isEmpty()) {
        toolUnavailableFailure();
        return;
    }
    // The timer has no interval, so the step runs from the event loop, after extract() has
    // returned to its caller.
    m_stepTimer->start();
}

bool FileExtractor::remove() {
    return QFileInfo::exists(m_outputPath) && QFile::remove(m_outputPath);
}

void FileExtractor::runExtractionStep() {
    // A result that cannot be written is a write failure, not a missing tool.
    QFile output(m_outputPath);
    // Opening creates an empty file at the output path; from here on a failing run has to delete
    // it.
    if (!output.open(QIODevice::WriteOnly)) {
        writeFailure();
        return;
    }
    output.close();
    // The archive is decompressed to standard output, so it stays untouched and the result lands exactly
    // at the output path whatever the archive's suffix.
    m_process = new QProcess(this);
    m_process->setStandardOutputFile(m_outputPath, QIODevice::Truncate);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::errorOccurred, this, &FileExtractor::handleProcessError);
    connect(m_process, &QProcess::finished, this, &FileExtractor::handleProcessFinished);
    // The -- ends the options, so an archive whose name begins with a dash is still read as a
    // file.
    m_process->start(QStandardPaths::findExecutable(m_toolProgram),
                     {QStringLiteral("-dcq"), QStringLiteral("--"), m_file});
}

void FileExtractor::handleProcessError(QProcess::ProcessError error) {
    // A crash is handled when the process has finished.
    if (error != QProcess::FailedToStart)
        return;
    // Called from a signal of this very process, so it is released later instead of being deleted
    // here.
    m_process->deleteLater();
    m_process = nullptr;
    QFile::remove(m_outputPath);
    toolUnavailableFailure();
}

void FileExtractor::handleProcessFinished(int exitCode, QProcess::ExitStatus exitStatus) {
    m_process->deleteLater();
    m_process = nullptr;
    // After a crash the exit code means nothing, so the status is checked first.
    if (exitStatus == QProcess::CrashExit) {
        QFile::remove(m_outputPath);
        writeFailure();
        return;
    }
    if (exitCode != 0) {
        QFile::remove(m_outputPath);
        extractionFailure(exitCode);
        return;
    }
    m_readBytes = m_totalBytes;
    emit readBytesChanged(m_readBytes);
    // The timer goes before the flag: a listener that calls extract() on extractingChanged then
    // keeps the new timer it started.
    stopStepTimer();
    setExtracting(false);
    emit extractFinished();
}

void FileExtractor::extractionFailure(int code) {
    qWarning() << QStringLiteral("Unable to extract file with bzip2: `%1` (code: %2).").arg(m_file).arg(code);
    fail();
}

void FileExtractor::toolUnavailableFailure() {
    qWarning() << QStringLiteral("Unable to extract file `%1`. bzip2 is unavailable, please install it.").arg(m_file);
    fail();
}

void FileExtractor::writeFailure() {
    qWarning() << QStringLiteral("Could not write into `%1`.").arg(m_outputPath);
    fail();
}

void FileExtractor::fail() {
    stopStepTimer();
    setExtracting(false);
    emit extractFailed();
}

void FileExtractor::stopStepTimer() {
    if (!m_stepTimer)
        return;
    m_stepTimer->stop();
    // runExtractionStep() can reach this from the timer's own timeout signal, where a direct
    // delete would destroy the sender in mid-call.
    m_stepTimer->deleteLater();
    m_stepTimer = nullptr;
}

void FileExtractor::setExtracting(bool extracting) {
    if (m_extracting == extracting)
        return;
    m_extracting = extracting;
    emit extractingChanged(m_extracting);
}
