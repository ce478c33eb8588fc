#pragma once

#include <QObject>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class AccountDevice;
} // namespace vorlane

// One registered device of an account, held on the library thread.
class AccountDeviceModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountDeviceModel)
public:
    explicit AccountDeviceModel(const std::shared_ptr<vorlane::AccountDevice> &device);
    ~AccountDeviceModel() override;

    [[nodiscard]] std::shared_ptr<vorlane::AccountDevice> getDevice() const;

private:
    std::shared_ptr<vorlane::AccountDevice> m_device;
};
