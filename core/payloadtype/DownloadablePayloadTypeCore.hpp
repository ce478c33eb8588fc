#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "framework/base/AbstractObject.hpp"

// A codec library offered by an outside vendor: downloaded on request over https, checked against its
// SHA-256 digest, unpacked into the codecs folder and recorded in a version file. Lives on the UI thread.
class DownloadablePayloadTypeCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(DownloadablePayloadTypeCore)
    Q_PROPERTY(int family READ getFamily CONSTANT)
    Q_PROPERTY(QString mimeType READ getMimeType CONSTANT)
    Q_PROPERTY(QString encoderDescription READ getEncoderDescription CONSTANT)

public:
    // family: 0 audio, 1 video, 2 text.
    [[nodiscard]] static QSharedPointer<DownloadablePayloadTypeCore>
    create(int family, const QString &mimeType, const QString &encoderDescription, const QString &downloadUrl,
           const QString &installName, const QString &checksum);
    ~DownloadablePayloadTypeCore() override;

    // One new object per codec of the download table, on the UI thread.
    [[nodiscard]] static QList<QSharedPointer<DownloadablePayloadTypeCore>> getDownloadableCodecs();
    // Starts an update download for each installed codec whose recorded address differs. Library thread.
    static void checkDownloadedCodecsUpdates();
    static void checkDownloadedCodecsUpdates(const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs);

    [[nodiscard]] int getFamily() const { return m_family; }
    [[nodiscard]] QString getMimeType() const { return m_mimeType; }
    [[nodiscard]] QString getEncoderDescription() const { return m_encoderDescription; }
    [[nodiscard]] QString getDownloadUrl() const { return m_downloadUrl; }
    [[nodiscard]] QString getInstallName() const { return m_installName; }
    [[nodiscard]] QString getChecksum() const { return m_checksum; }
    [[nodiscard]] bool getDownloadable() const { return true; }

    // Ends with exactly one of downloadError(), extractError() or loaded(bool). An update goes to
    // "<install name>.in", put in place at the next start.
    Q_INVOKABLE void downloadAndExtract(bool isUpdate = false);
    // True when the codec is installed and its recorded download address differs or cannot be read.
    [[nodiscard]] bool shouldDownloadUpdate() const;

signals:
    void extractSuccess(QString filePath);
    void downloadError();
    void extractError();
    void installedChanged();
    void versionChanged();
    void loaded(bool success);

private:
    DownloadablePayloadTypeCore(int family, const QString &mimeType, const QString &encoderDescription,
                                const QString &downloadUrl, const QString &installName, const QString &checksum);
    [[nodiscard]] QString getVersionFilePath() const;
    [[nodiscard]] bool isAllowedSource() const;
    void loadLibrary(const QString &filePath);

    int m_family = 0;
    QString m_mimeType;
    QString m_encoderDescription;
    QString m_downloadUrl;
    QString m_installName;
    QString m_checksum;
};
