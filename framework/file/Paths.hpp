/*
 * Groups static functions that turn fixed names into platform paths, both for data the application
 * writes and for files shipped with it. Asking for a path may create it, so several of these calls
 * touch the disk.
 */
#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

// Every file and folder location of the application. No state: each call recomputes.
class Paths {
public:
    // Gives the base folder only and creates nothing.
    [[nodiscard]] static QString getWritableDirPath(QStandardPaths::StandardLocation kind);
    static void ensureDirectoryPathExists(const QString &path);
    static QString ensureFilePathExists(const QString &path);
    [[nodiscard]] static bool filePathExists(const QString &path, bool isWritable = false);
    [[nodiscard]] static bool isOtherPathToSameFile(const QString &first, const QString &second);
    [[nodiscard]] static QDir getAppPackageDir();

    static QString getAppLocalDirPath();
    static QString getAvatarsDirPath();
    static QString getCodecsDirPath();
    static QString getDownloadDirPath();
    static QString getLogsDirPath();
    static QString getToolsDirPath();
    static QString getUserCertificatesDirPath();
    static QString getVCardsDirPath();
    static QString getZrtpSecretsFilePath();
    static QString getCapturesDirPath();
    static QString getConfigDirPath(bool writable = true);
    // With writable false nothing is created, and an empty result means that the named file was
    // not found.
    static QString getConfigFilePath(const QString &configPath = QString(), bool writable = true);
    static QString getPackageDataDirPath();
    static QString getPackageTopDirPath();
    static QString getRootCaFilePath();
    static QString getFactoryConfigFilePath();
    static QString getMediaPluginsDirPath();
};
