/*
 * Keeps shared ownership of a vorlane device inside a QObject; construct it on the library thread,
 * where the constructor checks.
 */
#include "model/account/AccountDeviceModel.hpp"

#include "framework/thread/Thread.hpp"

AccountDeviceModel::AccountDeviceModel(const std::shared_ptr<vorlane::AccountDevice> &device)
    : m_device(device) {
    checkLibraryThread(QStringLiteral("AccountDeviceModel"));
}

AccountDeviceModel::~AccountDeviceModel() = default;

std::shared_ptr<vorlane::AccountDevice> AccountDeviceModel::getDevice() const {
    return m_device;
}
