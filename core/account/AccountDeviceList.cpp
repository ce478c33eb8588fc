/*
 * Keeps the devices of one account in step with the account service by passing work between the
 * main thread and the library thread. setSelf() has the services model built on the library side,
 * and onServicesModelMade() links its signals and announces readiness. A newly set account or a
 * successful deletion clears the rows and sends a request. The answer comes back as a model
 * signal, is turned into AccountDeviceCore objects on the library side and reaches the rows
 * through setDevices() on the main thread. Work asked for before readiness waits for
 * componentReady.
 */
#include "core/account/AccountDeviceList.hpp"

#include <QDebug>
#include <QQmlEngine>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountDeviceCore.hpp"
#include "core/account/AccountDeviceGui.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountDeviceModel.hpp"
#include "model/account/AccountManagerServicesModel.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountDevice.hpp>
#include <vorlane/AccountManagerServices.hpp>
#include <vorlane/AccountManagerServicesRequest.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>

namespace {
using Request = std::shared_ptr<const vorlane::AccountManagerServicesRequest>;
using RequestType = vorlane::AccountManagerServicesRequest::Type;

// Tears the link down before dropping the reference: the lambdas given to a link capture the same
// shared pointer, so a reset alone could leave it alive and connected.
template <class Link> void release(QSharedPointer<Link> &link) {
    if (link)
        link->tearDown();
    link.reset();
}
} // namespace

QSharedPointer<AccountDeviceList> AccountDeviceList::create() {
    return createLinked<AccountDeviceList>();
}

AccountDeviceList::AccountDeviceList()
    : ListProxy(nullptr) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

AccountDeviceList::~AccountDeviceList() {
    checkMainThread(QStringLiteral("~AccountDeviceList"));
    release(m_servicesConnection);
    release(m_coreConnection);
}

void AccountDeviceList::setSelf(const QSharedPointer<AccountDeviceList> &me) {
    release(m_coreConnection);
    m_coreConnection = SafeConnection<AccountDeviceList, CoreModel>::create(me, CoreModel::getInstance());
    m_me = me;
    // The local copy is captured by value, so the lambda can still answer through this link if the
    // member is replaced meanwhile.
    auto link = m_coreConnection;
    link->runOnModelSide([this, link]() {
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        // Without a library core no services model is made, so this call does not lead to
        // componentReady and waiting requests keep waiting.
        if (!core)
            return;
        auto model = Utils::makeQObject_ptr<AccountManagerServicesModel>(core->createAccountManagerServices());
        link->runOnCoreSide([this, model]() { onServicesModelMade(model); });
    });
}

void AccountDeviceList::onServicesModelMade(const std::shared_ptr<AccountManagerServicesModel> &model) {
    // The strong reference keeps the list alive during the set-up and is what the new link is
    // created from. If the list has already expired, nothing is linked.
    const auto me = m_me.toStrongRef();
    if (!me || !model)
        return;
    release(m_servicesConnection);
    m_servicesModel = model;
    m_servicesConnection = SafeConnection<AccountDeviceList, AccountManagerServicesModel>::create(me, model);
    auto link = m_servicesConnection;
    // A successful deletion brings no new list, so the devices are asked for again. Reacting to a
    // successful GetDevicesList too could make each answer start the next request. The refresh
    // goes to the core side because refreshDevices() must run on the main thread.
    link->connectModelSignal(&AccountManagerServicesModel::requestSuccessfull,
                             [this, link](const Request &request, const std::string &) {
                                 if (request && request->getType() == RequestType::DeleteDevice)
                                     link->runOnCoreSide([this]() { refreshDevices(); });
                             });
    link->connectModelSignal(
        &AccountManagerServicesModel::requestError, [this](const Request &request, int, const std::string &errorMessage,
                                                           const std::shared_ptr<const vorlane::Dictionary> &) {
            const int type = request ? static_cast<int>(request->getType()) : -1;
            qDebug().noquote() << logFormat().arg(
                QStringLiteral("REQUEST ERROR %1/%2").arg(Utils::fromCoreString(errorMessage)).arg(type));
            QString text = Utils::fromCoreString(errorMessage);
            // Only a failed list request gets the translated sentence around its message; a failed
            // deletion passes the service's own text on unchanged. A missing request is logged as
            // type -1.
            if (type == static_cast<int>(RequestType::GetDevicesList))
                //: "Error retrieving devices : %1"
                text = tr("manage_account_no_device_found_error_message").arg(text);
            emit requestError(text);
        });
    link->connectModelSignal(
        &AccountManagerServicesModel::devicesListFetched,
        [this, link](const Request &request, const std::list<std::shared_ptr<vorlane::AccountDevice>> &devices) {
            // AccountDeviceCore::create() insists on the library thread, so the cores are built
            // there and only the finished list crosses to the main thread.
            link->runOnModelSide([this, link, request, devices]() {
                if (!request || request->getType() != RequestType::GetDevicesList)
                    return;
                QList<QSharedPointer<AccountDeviceCore>> cores;
                for (const auto &device : devices)
                    cores << AccountDeviceCore::create(device);
                link->runOnCoreSide([this, cores]() { setDevices(cores); });
            });
        });
    // Set before the signal, so that a handler of componentReady which calls back into the list
    // already finds it ready.
    m_ready = true;
    emit componentReady();
}

void AccountDeviceList::setAccount(const QSharedPointer<AccountCore> &account) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Shared pointers are compared, so setting the same core again neither clears the rows nor
    // sends a request; refreshDevices() is the way to force both.
    if (m_account == account)
        return;
    m_account = account;
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set account model")) << account.get();
    if (m_account)
        refreshDevices();
}

void AccountDeviceList::refreshDevices() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Cleared before the request goes out, so the former rows are not shown while the answer is
    // awaited. If the request fails, no rows come back by themselves.
    resetData();
    if (!m_account)
        return;
    // requestDevices() reads m_account when it runs, so a request that waited for readiness asks
    // for the account set by then, not the one set when it was queued.
    if (m_ready)
        requestDevices();
    else
        connect(this, &AccountDeviceList::componentReady, this, &AccountDeviceList::requestDevices,
                Qt::SingleShotConnection);
}

void AccountDeviceList::requestDevices() {
    if (!m_servicesConnection || !m_account)
        return;
    // The account's model is fetched here and captured, so the lambda does not touch m_account
    // from the library thread. The identity address is read inside, where library objects may be
    // used.
    m_servicesConnection->runOnModelSide([this, model = m_account->getAccountModel()]() {
        const auto address = identityAddress(model);
        if (!address)
            return;
        qDebug().noquote() << "[AccountDeviceList] request devices for address"
                           << Utils::fromCoreString(address->asStringUriOnly());
        m_servicesModel->requestDevicesList(address);
    });
}

// Walks from model to library account to parameters to address, and gives null as soon as one of
// them is missing. Callers must check the result before sending a request.
std::shared_ptr<const vorlane::Address> AccountDeviceList::identityAddress(const std::shared_ptr<AccountModel> &model) {
    const auto libraryAccount = model ? model->getLibraryObject() : nullptr;
    const auto params = libraryAccount ? libraryAccount->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

void AccountDeviceList::setDevices(const QList<QSharedPointer<AccountDeviceCore>> &devices) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    add<AccountDeviceCore>(devices);
    qDebug().noquote() << logFormat().arg(QStringLiteral("Add %1 devices").arg(devices.size()));
    // Also emitted for an empty answer, which lets a view tell an account without devices from one
    // whose answer is still on its way.
    emit devicesSet();
}

// Takes the shared core out of the handle at once: QML owns the handle and may collect it before a
// waiting deletion runs, while the captured core keeps the device's model available.
void AccountDeviceList::deleteDevice(AccountDeviceGui *device) {
    const auto core = device ? device->getSharedCore() : nullptr;
    if (!core)
        return;
    if (m_ready)
        deleteOnModelSide(core);
    else
        connect(
            this, &AccountDeviceList::componentReady, this, [this, core]() { deleteOnModelSide(core); },
            Qt::SingleShotConnection);
}

void AccountDeviceList::deleteOnModelSide(const QSharedPointer<AccountDeviceCore> &device) {
    if (!m_servicesConnection || !m_account)
        return;
    // Model and name are copied out here, so the library thread does not need the core itself. No
    // row is removed at this point; the list changes once the service reports success and
    // refreshDevices() runs.
    auto model = device->getModel();
    const QString name = device->getDeviceName();
    m_servicesConnection->runOnModelSide([this, model, name, account = m_account->getAccountModel()]() {
        const auto address = identityAddress(account);
        if (!address || !model)
            return;
        qDebug().noquote() << "[AccountDeviceList] delete device" << name << "of address"
                           << Utils::fromCoreString(address->asStringUriOnly());
        m_servicesModel->requestDeleteDevice(address, model->getDevice());
    });
}

QVariant AccountDeviceList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto core = getAt<AccountDeviceCore>(index.row());
    // The engine collects handles on its own, so each read needs a fresh one; handles of the same
    // row share one core.
    return core ? QVariant::fromValue(new AccountDeviceGui(core)) : QVariant();
}
