#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class PayloadTypeModel;
template <class A, class B> class SafeConnection;
namespace vorlane {
class PayloadType;
} // namespace vorlane

// One codec for the settings views, on the UI thread. The on/off choice reaches the library on save().
class PayloadTypeCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PayloadTypeCore)
    Q_PROPERTY(Family family READ getFamily CONSTANT)
    Q_PROPERTY(int clockRate READ getClockRate WRITE setClockRate NOTIFY clockRateChanged)
    Q_PROPERTY(QString recvFmtp READ getRecvFmtp WRITE setRecvFmtp NOTIFY recvFmtpChanged)
    Q_PROPERTY(bool enabled READ getEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString mimeType READ getMimeType WRITE setMimeType NOTIFY mimeTypeChanged)
    Q_PROPERTY(QString encoderDescription READ getEncoderDescription WRITE setEncoderDescription NOTIFY
                   encoderDescriptionChanged)

public:
    enum Family { Audio = 0, Video = 1, Text = 2 };
    Q_ENUM(Family)

    // Library thread; the object is moved to the application's thread.
    [[nodiscard]] static QSharedPointer<PayloadTypeCore>
    create(Family family, const std::shared_ptr<vorlane::PayloadType> &payloadType);
    // The form QML creates: no codec behind it.
    explicit PayloadTypeCore(QObject *parent = nullptr);
    PayloadTypeCore(Family family, const std::shared_ptr<vorlane::PayloadType> &payloadType);
    ~PayloadTypeCore() override;
    void setSelf(const QSharedPointer<PayloadTypeCore> &me);

    [[nodiscard]] Family getFamily() const { return m_family; }
    [[nodiscard]] int getClockRate() const { return m_clockRate; }
    void setClockRate(int clockRate);
    [[nodiscard]] QString getRecvFmtp() const { return m_recvFmtp; }
    void setRecvFmtp(const QString &recvFmtp);
    [[nodiscard]] bool getEnabled() const { return m_enabled; }
    [[nodiscard]] QString getMimeType() const { return m_mimeType; }
    void setMimeType(const QString &mimeType);
    [[nodiscard]] QString getEncoderDescription() const { return m_encoderDescription; }
    void setEncoderDescription(const QString &encoderDescription);
    [[nodiscard]] bool getDownloadable() const { return m_downloadable; }
    [[nodiscard]] const std::shared_ptr<PayloadTypeModel> &getModel() const { return m_model; }

    // Sends the enabled state to the library once the user has changed it; a value the library
    // already has changes nothing there.
    Q_INVOKABLE void save();

signals:
    void clockRateChanged();
    void recvFmtpChanged();
    void changed();
    // The request of a QML write of `enabled`; handled once setSelf has linked the model.
    void setEnabled(bool data);
    void enabledChanged();
    void mimeTypeChanged();
    void encoderDescriptionChanged();

protected:
    // A codec the library does not carry: not enabled, no model.
    PayloadTypeCore(Family family, const QString &mimeType, const QString &encoderDescription);

private:
    Family m_family = Audio;
    int m_clockRate = 0;
    QString m_recvFmtp;
    bool m_enabled = false;
    QString m_mimeType;
    QString m_encoderDescription;
    bool m_downloadable = false;
    bool m_changed = false;
    std::shared_ptr<PayloadTypeModel> m_model;
    QSharedPointer<SafeConnection<PayloadTypeCore, PayloadTypeModel>> m_modelConnection;
};
