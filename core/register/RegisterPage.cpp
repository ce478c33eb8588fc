/*
 * Runs account creation and code confirmation on the library thread and reports the outcome as
 * signals of the page. Each call posts a lambda to CoreModel that makes an AccountManager,
 * connects its answers to the page and starts it. The page lives on the application's thread, so
 * the answers arrive there queued, while a cancel or a newer creation releases the request on the
 * library thread; the atomic pointer in Request settles which comes first. The address and token
 * of the last conversion stay on the page for another attempt with the same address.
 */
#include "core/register/RegisterPage.hpp"

#include <QCoreApplication>
#include <QQmlEngine>
#include <atomic>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountManager.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/DialPlan.hpp>

// The manager of one request; released once, by the first handler that ends the request or by a cancel. Answers
// of a released request are dropped.
struct RegisterPage::Request {
    std::atomic<AccountManager *> manager = nullptr;
    [[nodiscard]] bool released() const { return manager.load() == nullptr; }
    void release() {
        // The exchange gives the manager to one caller only, so releases from two threads cannot
        // both schedule its deletion. deleteLater() may be called from either thread and leaves
        // the deletion to the manager's own.
        if (AccountManager *running = manager.exchange(nullptr))
            running->deleteLater();
    }
};

RegisterPage *RegisterPage::getInstance() {
    static RegisterPage *instance = [] {
        auto *page = new RegisterPage();
        if (QCoreApplication *app = QCoreApplication::instance())
            page->moveToThread(app->thread());
        // The engine would otherwise own the object that create() returns and could delete it,
        // leaving the static pointer dangling.
        QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
        return page;
    }();
    return instance;
}

RegisterPage *RegisterPage::create(QQmlEngine *, QJSEngine *) {
    return getInstance();
}

RegisterPage::RegisterPage(QObject *parent)
    : QObject(parent)
    , m_tokenPollInterval(AccountManager::kDefaultTokenPollInterval) {
    checkMainThread(QStringLiteral("RegisterPage"));
}

RegisterPage::~RegisterPage() {
    checkMainThread(QStringLiteral("~RegisterPage"));
}

QString RegisterPage::getServiceDomain() {
    return AccountManager::getServiceDomain();
}

void RegisterPage::setTokenPollInterval(int ms) {
    // Zero and negative delays become 1 ms. A creation already started keeps the interval it was
    // given.
    ms = qMax(1, ms);
    if (ms == m_tokenPollInterval)
        return;
    m_tokenPollInterval = ms;
    emit tokenPollIntervalChanged();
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
    // The remembered address, token and interval are copied here, on the calling thread: the
    // lambda runs on the library thread, while the page's handlers may change them.
    QMetaObject::invokeMethod(coreModel.get(), [this, username, password, email, countryCallingCode, phoneNumber,
                                                lastAddress = m_lastRegisterAddress, lastToken = m_lastConvertedToken,
                                                pollInterval = m_tokenPollInterval]() {
        const bool withEmail = !email.isEmpty();
        QString address = email;
        if (!withEmail) {
            const auto dialPlan = vorlane::DialPlan::byCcc(Utils::toCoreString(countryCallingCode));
            address = dialPlan
                          ? Utils::fromCoreString(dialPlan->formatPhoneNumber(Utils::toCoreString(phoneNumber), false))
                          : phoneNumber;
        }
        // One creation at a time: the one before stops here.
        if (m_running)
            m_running->release();
        auto request = std::make_shared<Request>();
        auto *manager = new AccountManager();
        manager->setTokenPollInterval(pollInterval);
        request->manager = manager;
        m_running = request;
        connect(manager, &AccountManager::newAccountCreationSucceed, this,
                [this, request, withEmail, address](const QString &sipAddress) {
                    if (request->released())
                        return;
                    request->release();
                    emit newAccountCreationSucceed(withEmail, address, sipAddress);
                });
        connect(manager, &AccountManager::registerNewAccountFailed, this, [this, request](const QString &error) {
            if (request->released())
                return;
            request->release();
            // The next attempt starts without the old token. A refused field, below, keeps it for
            // a corrected form with the same address.
            forgetToken();
            emit registerNewAccountFailed(error);
        });
        // Each refused field is one answer of the same refusal.
        connect(manager, &AccountManager::errorInField, this,
                [this, request](const QString &field, const QString &error) {
                    if (request->released())
                        return;
                    emit errorInField(field, error);
                    // Released by a queued call, behind the field errors already waiting for this
                    // thread: with two of them queued, releasing at once would drop the second.
                    QMetaObject::invokeMethod(
                        this, [request] { request->release(); }, Qt::QueuedConnection);
                });
        connect(manager, &AccountManager::phoneNumberValidationNotAvailable, this, [this, request]() {
            if (request->released())
                return;
            request->release();
            emit phoneNumberValidationNotAvailable();
        });
        connect(manager, &AccountManager::tokenConversionSucceed, this,
                [this, request, address](const QString &convertedToken) {
                    if (request->released())
                        return;
                    // Only a step on the way: the request stays open, as the result of the
                    // creation is still to come.
                    m_lastRegisterAddress = address;
                    m_lastConvertedToken = convertedToken;
                    emit tokenConversionSucceed();
                });
        // Started once all answers are connected. The earlier token goes along only if it was
        // converted for this same address; a changed e-mail or number does not get it.
        manager->registerNewAccount(username, password, withEmail ? AccountManager::Email : AccountManager::Phone,
                                    address, lastAddress == address ? lastToken : QString());
    });
}

void RegisterPage::cancelRegistration() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // Posted like the creation, so it runs after one asked for just before. Answers already queued
    // to the page then find the request released; no signal tells of the cancel.
    QMetaObject::invokeMethod(coreModel.get(), [this]() {
        if (m_running)
            m_running->release();
        m_running.reset();
    });
}

void RegisterPage::linkNewAccountUsingCode(const QString &code, bool registerWithEmail,
                                           const QString &sipIdentityAddress) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QMetaObject::invokeMethod(coreModel.get(), [this, code, registerWithEmail, sipIdentityAddress]() {
        // Not stored in m_running, so neither cancelRegistration() nor a new creation stops it:
        // its own handlers release it.
        auto request = std::make_shared<Request>();
        auto *manager = new AccountManager();
        request->manager = manager;
        connect(manager, &AccountManager::linkingNewAccountWithCodeSucceed, this, [this, request]() {
            // The token has served once the account is confirmed. After a failure it is kept.
            forgetToken();
            emit linkingNewAccountWithCodeSucceed();
            request->release();
        });
        connect(manager, &AccountManager::linkingNewAccountWithCodeFailed, this, [this, request](const QString &error) {
            emit linkingNewAccountWithCodeFailed(error);
            request->release();
        });
        manager->linkNewAccountUsingCode(code, registerWithEmail ? AccountManager::Email : AccountManager::Phone,
                                         sipIdentityAddress);
    });
}
