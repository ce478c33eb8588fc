#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <memory>

#include "core/payloadtype/PayloadTypeCore.hpp"

class DownloadablePayloadTypeModel;

// A codec library offered by an outside vendor: downloaded on request over https, checked against its
// SHA-256 digest, unpacked into the codecs folder, recorded in a version file and loaded into the core.
// Lives on the UI thread; its model loads the library on the library thread.
class DownloadablePayloadTypeCore : public PayloadTypeCore {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(DownloadablePayloadTypeCore)

public:
    // Library thread; the object is moved to the application's thread.
    [[nodiscard]] static QSharedPointer<DownloadablePayloadTypeCore>
    create(Family family, const QString &mimeType, const QString &encoderDescription, const QString &downloadUrl,
           const QString &installName, const QString &checksum);
    ~DownloadablePayloadTypeCore() override;
    void setSelf(const QSharedPointer<DownloadablePayloadTypeCore> &me);

    // One new object per codec of the download table, in table order. Library thread.
    [[nodiscard]] static QList<QSharedPointer<DownloadablePayloadTypeCore>> getDownloadableCodecs();
    // Starts an update download for each installed codec whose recorded address differs. Library thread.
    static void checkDownloadedCodecsUpdates();
    static void checkDownloadedCodecsUpdates(const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs);

    [[nodiscard]] QString getDownloadUrl() const { return m_downloadUrl; }
    [[nodiscard]] QString getInstallName() const { return m_installName; }
    // How long a download may go without progress before it fails (the downloader's default unless set).
    void setStallInterval(int milliseconds) { m_stallIntervalMs = milliseconds; }
    [[nodiscard]] QString getChecksum() const { return m_checksum; }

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
    DownloadablePayloadTypeCore(Family family, const QString &mimeType, const QString &encoderDescription,
                                const QString &downloadUrl, const QString &installName, const QString &checksum);
    [[nodiscard]] QString getVersionFilePath() const;
    [[nodiscard]] bool isAllowedSource() const;

    QString m_downloadUrl;
    QString m_installName;
    int m_stallIntervalMs = 0;
    QString m_checksum;
    std::shared_ptr<DownloadablePayloadTypeModel> m_model;
    QSharedPointer<SafeConnection<DownloadablePayloadTypeCore, DownloadablePayloadTypeModel>> m_modelConnection;
};
