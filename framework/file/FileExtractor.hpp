/*
 * Offers an object that is set up through file, extractFolder and extractName, started with
 * extract() and then watched through its signals. An accepted run ends with either extractFinished
 * or extractFailed, and extracting is cleared before one of them is emitted. The getters only
 * return members; the work lies in the private steps that the timer and the process call.
 */
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include "framework/base/AbstractObject.hpp"

class QTimer;

// Unpacks one bzip2 archive with the system's bzip2 tool. UI thread; the tool runs without blocking it.
class FileExtractor : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(FileExtractor)

    Q_PROPERTY(QString file READ getFile WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QString extractFolder READ getExtractFolder WRITE setExtractFolder NOTIFY extractFolderChanged)
    Q_PROPERTY(QString extractName READ getExtractName WRITE setExtractName NOTIFY extractNameChanged)
    Q_PROPERTY(bool extracting READ getExtracting NOTIFY extractingChanged)
    Q_PROPERTY(qint64 readBytes READ getReadBytes NOTIFY readBytesChanged)
    Q_PROPERTY(qint64 totalBytes READ getTotalBytes NOTIFY totalBytesChanged)

public:
    explicit FileExtractor(QObject *parent = nullptr);
    ~FileExtractor() override;

    // Returns before the tool has run, but an early failure emits extractFailed within the call,
    // so connect the signals first.
    Q_INVOKABLE void extract();
    // Deletes the result of the last run, not the archive; false when there is no such file or it
    // cannot be deleted.
    Q_INVOKABLE bool remove();

    [[nodiscard]] QString getFile() const { return m_file; }
    void setFile(const QString &file);
    [[nodiscard]] QString getExtractFolder() const { return m_extractFolder; }
    void setExtractFolder(const QString &extractFolder);
    [[nodiscard]] QString getExtractName() const { return m_extractName; }
    void setExtractName(const QString &extractName);
    [[nodiscard]] bool getExtracting() const { return m_extracting; }
    [[nodiscard]] qint64 getReadBytes() const { return m_readBytes; }
    [[nodiscard]] qint64 getTotalBytes() const { return m_totalBytes; }
    [[nodiscard]] QString getOutputPath() const { return m_outputPath; }

    // The bzip2 program, looked up on the search path ("bzip2" by default).
    void setToolProgram(const QString &program);
    [[nodiscard]] QString getToolProgram() const { return m_toolProgram; }

signals:
    void fileChanged(QString file);
    void extractFolderChanged(QString extractFolder);
    void extractNameChanged(QString extractName);
    void extractingChanged(bool extracting);
    void readBytesChanged(qint64 readBytes);
    void totalBytesChanged(qint64 totalBytes);
    void extractFinished();
    void extractFailed();

private:
    void runExtractionStep();
    void handleProcessError(QProcess::ProcessError error);
    void handleProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void extractionFailure(int code);
    void toolUnavailableFailure();
    void writeFailure();
    void fail();
    void stopStepTimer();
    void setExtracting(bool extracting);

    QString m_file;
    QString m_extractFolder;
    QString m_extractName;
    // Empty until an extract() first gets past its readability check; kept after the run, because
    // remove() relies on it.
    QString m_outputPath;
    bool m_extracting = false;
    qint64 m_readBytes = 0;
    qint64 m_totalBytes = 0;
    QTimer *m_stepTimer = nullptr;
    // Non-null only while the tool is starting or running; the destructor uses this to decide
    // whether there is something to kill.
    QProcess *m_process = nullptr;
    QString m_toolProgram;
};
