/*
 * Copies a library device's name, user agent and last update time into plain Qt values on the
 * library thread, then hands the finished object to the application's thread. The destructor
 * expects to run on the main thread.
 */
#include "core/account/AccountDeviceCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountDeviceModel.hpp"
#include <vorlane/AccountDevice.hpp>

QSharedPointer<AccountDeviceCore> AccountDeviceCore::create(const std::shared_ptr<vorlane::AccountDevice> &device) {
    checkLibraryThread(staticLogFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QSharedPointer<AccountDeviceCore> core(new AccountDeviceCore(device));
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

AccountDeviceCore::AccountDeviceCore(const std::shared_ptr<vorlane::AccountDevice> &device) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // A null device leaves both strings empty and the date invalid.
    if (device) {
        m_deviceName = Utils::fromCoreString(device->getName());
        m_userAgent = Utils::fromCoreString(device->getUserAgent());
        // The library's value is read as whole seconds since the epoch in UTC; 0 would be midnight
        // UTC on 1 January 1970, expressed in local time.
        m_lastUpdateTimestamp =
            QDateTime::fromSecsSinceEpoch(static_cast<qint64>(device->getLastUpdateTimestamp()), Qt::UTC).toLocalTime();
    }
    m_model = Utils::makeQObject_ptr<AccountDeviceModel>(device);
}

AccountDeviceCore::~AccountDeviceCore() {
    checkMainThread(QStringLiteral("~AccountDeviceCore"));
}
