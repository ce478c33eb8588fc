/*
 * Holds a snapshot of one account device: the values are read once in the constructor and offered
 * to QML as constant properties, while the model gives access to the library device for later
 * requests.
 */
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class AccountDeviceModel;
namespace vorlane {
class AccountDevice;
} // namespace vorlane

// One device registered with an account on the provider's account service; read-only values.
class AccountDeviceCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountDeviceCore)
    Q_PROPERTY(QString deviceName READ getDeviceName CONSTANT)
    Q_PROPERTY(QString userAgent READ getUserAgent CONSTANT)
    Q_PROPERTY(QDateTime lastUpdateTimestamp READ getLastUpdateTimestamp CONSTANT)

public:
    // Library thread; the object is moved to the application's thread.
    [[nodiscard]] static QSharedPointer<AccountDeviceCore>
    create(const std::shared_ptr<vorlane::AccountDevice> &device);
    // Reads the library device on the calling thread without a check; create() adds the check and
    // the move to the application's thread.
    explicit AccountDeviceCore(const std::shared_ptr<vorlane::AccountDevice> &device);
    ~AccountDeviceCore() override;

    [[nodiscard]] QString getDeviceName() const { return m_deviceName; }
    [[nodiscard]] QString getUserAgent() const { return m_userAgent; }
    [[nodiscard]] QDateTime getLastUpdateTimestamp() const { return m_lastUpdateTimestamp; }
    // AccountDeviceList passes this model to the library thread to name the device that is to be
    // deleted.
    [[nodiscard]] const std::shared_ptr<AccountDeviceModel> &getModel() const { return m_model; }

private:
    QString m_deviceName;
    QString m_userAgent;
    // Local time; invalid when the core was built from a null device.
    QDateTime m_lastUpdateTimestamp;
    std::shared_ptr<AccountDeviceModel> m_model;
};
