#include "core/register/RegisterPage.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountManager.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/DialPlan.hpp>

namespace {
// The manager of one request; released once, by the first handler that ends the request.
struct Request {
    AccountManager *manager = nullptr;
    void release() {
        if (manager)
            manager->deleteLater();
        manager = nullptr;
    }
};
} // namespace

RegisterPage *RegisterPage::getInstance() {
    static RegisterPage *instance = [] {
        auto *page = new RegisterPage();
        if (QCoreApplication *app = QCoreApplication::instance())
            page->moveToThread(app->thread());
        QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
        return page;
    }();
    return instance;
}

RegisterPage *RegisterPage::create(QQmlEngine *, QJSEngine *) {
    return getInstance();
}

RegisterPage::RegisterPage(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("RegisterPage"));
}

RegisterPage::~RegisterPage() {
    checkMainThread(QStringLiteral("~RegisterPage"));
}

void RegisterPage::forgetToken() {
    m_lastRegisterAddress.clear();
    m_lastConvertedToken.clear();
}

void RegisterPage::registerNewAccount(const QString &username, const QString &password, const QString &email,
                                      const QString &countryCallingCode, const QString &phoneNumber) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QMetaObject::invokeMethod(coreModel.get(), [this, username, password, email, countryCallingCode, phoneNumber,
                                                lastAddress = m_lastRegisterAddress,
                                                lastToken = m_lastConvertedToken]() {
        const bool withEmail = !email.isEmpty();
        QString address = email;
        if (!withEmail) {
            const auto dialPlan = vorlane::DialPlan::byCcc(Utils::toCoreString(countryCallingCode));
            address = dialPlan ? Utils::fromCoreString(dialPlan->formatPhoneNumber(Utils::toCoreString(phoneNumber),
                                                                                   false))
                               : phoneNumber;
        }
        auto request = std::make_shared<Request>();
        auto *manager = new AccountManager();
        request->manager = manager;
        connect(manager, &AccountManager::newAccountCreationSucceed, this,
                [this, request, withEmail, address](const QString &sipAddress) {
                    emit newAccountCreationSucceed(withEmail, address, sipAddress);
                    request->release();
                });
        connect(manager, &AccountManager::registerNewAccountFailed, this, [this, request](const QString &error) {
            forgetToken();
            emit registerNewAccountFailed(error);
            request->release();
        });
        connect(manager, &AccountManager::errorInField, this,
                [this, request](const QString &field, const QString &error) {
                    emit errorInField(field, error);
                    request->release();
                });
        connect(manager, &AccountManager::phoneNumberValidationNotAvailable, this, [this, request]() {
            emit phoneNumberValidationNotAvailable();
            request->release();
        });
        connect(manager, &AccountManager::tokenConversionSucceed, this,
                [this, address](const QString &convertedToken) {
                    m_lastRegisterAddress = address;
                    m_lastConvertedToken = convertedToken;
                    emit tokenConversionSucceed();
                });
        manager->registerNewAccount(username, password, withEmail ? AccountManager::Email : AccountManager::Phone,
                                    address, lastAddress == address ? lastToken : QString());
    });
}

void RegisterPage::linkNewAccountUsingCode(const QString &code, bool registerWithEmail,
                                           const QString &sipIdentityAddress) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QMetaObject::invokeMethod(coreModel.get(), [this, code, registerWithEmail, sipIdentityAddress]() {
        auto request = std::make_shared<Request>();
        auto *manager = new AccountManager();
        request->manager = manager;
        connect(manager, &AccountManager::linkingNewAccountWithCodeSucceed, this, [this, request]() {
            forgetToken();
            emit linkingNewAccountWithCodeSucceed();
            request->release();
        });
        connect(manager, &AccountManager::linkingNewAccountWithCodeFailed, this,
                [this, request](const QString &error) {
                    emit linkingNewAccountWithCodeFailed(error);
                    request->release();
                });
        manager->linkNewAccountUsingCode(code, registerWithEmail ? AccountManager::Email : AccountManager::Phone,
                                         sipIdentityAddress);
    });
}
