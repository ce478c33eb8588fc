#pragma once

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "framework/base/AbstractObject.hpp"

class QFileInfo;

// One media file of the recordings folder: its date and display name come from its name, its duration and
// video flag from its content (probed on the library thread). It can delete and export its file.
class RecordingCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecordingCore)
    Q_PROPERTY(QString filePath READ getFilePath CONSTANT)
    Q_PROPERTY(QString fileName READ getFileName CONSTANT)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QDateTime dateTime READ getDateTime CONSTANT)
    Q_PROPERTY(int duration READ getDuration WRITE setDuration NOTIFY mediaInfoChanged)
    Q_PROPERTY(QString durationString READ getDurationString NOTIFY mediaInfoChanged)
    Q_PROPERTY(bool isVideo READ getIsVideo WRITE setIsVideo NOTIFY mediaInfoChanged)
    Q_PROPERTY(bool isValid READ getIsValid WRITE setIsValid NOTIFY mediaInfoChanged)

public:
    // A display name that is not empty replaces the one derived from the file name.
    [[nodiscard]] static QSharedPointer<RecordingCore> create(const QFileInfo &file, int duration, bool isVideo,
                                                              bool isValid, const QString &displayName = QString());
    explicit RecordingCore(const QFileInfo &file);
    ~RecordingCore() override;

    [[nodiscard]] QString getFilePath() const { return m_filePath; }
    [[nodiscard]] QString getFileName() const { return m_fileName; }
    [[nodiscard]] QString getDisplayName() const { return m_displayName; }
    void setDisplayName(const QString &displayName);
    // The part of the name that names the other party; empty when there is none.
    [[nodiscard]] QString getPeerPart() const { return m_peerPart; }
    [[nodiscard]] QDateTime getDateTime() const { return m_dateTime; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    void setDuration(int duration);
    // "m:ss"-like text: minutes and seconds of two digits, hours in front when there are any.
    [[nodiscard]] QString getDurationString() const;
    [[nodiscard]] bool getIsVideo() const { return m_isVideo; }
    void setIsVideo(bool isVideo);
    [[nodiscard]] bool getIsValid() const { return m_isValid; }
    void setIsValid(bool isValid);

    // Deletes the file; true when it is gone, and `removed` follows.
    Q_INVOKABLE bool removeFile();
    // Copies the file to the path, or into the folder the path names; a failed copy keeps what was there.
    Q_INVOKABLE bool exportTo(const QString &destinationPath);

signals:
    void displayNameChanged();
    void mediaInfoChanged();
    void removed();
    void exportFailed(QString filePath);

private:
    QString m_filePath;
    QString m_fileName;
    QString m_displayName;
    QString m_peerPart;
    QDateTime m_dateTime;
    int m_duration = 0;
    bool m_isVideo = false;
    bool m_isValid = true;
};
