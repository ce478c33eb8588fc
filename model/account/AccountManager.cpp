/*
 * Signs existing accounts in and registers new ones through the account services, on the library
 * thread. login loads a template into the core configuration, builds the account and adds it;
 * onRegistrationStateChanged then either makes it the default account or removes it and puts the
 * old configuration values back. Registration is a chain of service requests in which the success
 * handler of one sends the next, until a code has been sent that linkNewAccountUsingCode confirms.
 * One sign-in is pending at a time, and a new registration or link call drops the handlers and the
 * timer of the one before.
 */
#include "model/account/AccountManager.hpp"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QScopedPointer>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include "framework/qml/AccessibilityHelper.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountManagerServicesModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountListener.hpp>
#include <vorlane/AccountManagerServices.hpp>
#include <vorlane/AccountManagerServicesRequest.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Dictionary.hpp>
#include <vorlane/Factory.hpp>

namespace {

constexpr const char *kServiceDomain = "sip.tolvar.net";
constexpr const char *kTemplateFolder = "://data/templates/";
constexpr const char *kAppTemplate = "use-app-sip-account.rc";
constexpr const char *kOtherTemplate = "use-other-sip-account.rc";
constexpr const char *kCreationAlgorithm = "SHA-256";

using RequestType = vorlane::AccountManagerServicesRequest::Type;

// Forwards the registration callbacks of the account under sign-in to its manager, while it lives.
class SignInWatch : public vorlane::AccountListener {
public:
    using Handler =
        std::function<void(const std::shared_ptr<vorlane::Account> &, vorlane::RegistrationState, const std::string &)>;
    explicit SignInWatch(Handler handler)
        : m_handler(std::move(handler)) {}
    void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                    const std::string &message) override {
        m_handler(account, state, message);
    }

private:
    Handler m_handler;
};

// The core's reading of a text as an address, with a second attempt through the "sip" scheme.
std::shared_ptr<vorlane::Address> interpretUrl(const QString &text) {
    // Null is a normal result here: for empty text, before the core exists, or when both readings
    // fail. Callers must be ready for it.
    if (text.isEmpty())
        return nullptr;
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    if (!core)
        return nullptr;
    if (auto address = core->interpretUrl(Utils::toCoreString(text), false))
        return address;
    // A bare name such as "bob" can fail the first reading; it is tried again as "sip:bob".
    return core->interpretUrl(Utils::toCoreString(QStringLiteral("sip:") + text), false);
}

QString requestTypeName(RequestType type) {
    return QString::number(static_cast<int>(type));
}

} // namespace

AccountManager::AccountManager(QObject *parent)
    : QObject(parent) {
    checkLibraryThread(QStringLiteral("AccountManager"));
    // Default way to open the validation page. setUrlOpener replaces it, and onCreationSuccess
    // calls the one that is set without testing it, so the opener must not be empty.
    m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

AccountManager::~AccountManager() {
    checkLibraryThread(QStringLiteral("~AccountManager"));
    // The account is shared with the core and can outlive this object, so the listener must not
    // stay registered on it.
    if (m_accountUnderSignIn && m_signInWatch)
        m_accountUnderSignIn->removeListener(m_signInWatch);
}

QString AccountManager::getServiceDomain() {
    return QString::fromLatin1(kServiceDomain);
}

void AccountManager::setTokenPollInterval(int ms) {
    // Zero and negative values become 1 ms. A timer already running keeps its interval; the new
    // one is read when the next request token arrives.
    m_tokenPollInterval = qMax(1, ms);
}

void AccountManager::setUrlOpener(std::function<void(const QUrl &)> opener) {
    m_openUrl = std::move(opener);
}

std::shared_ptr<vorlane::Account> AccountManager::createAccount(const QString &assistantFile) {
    checkLibraryThread(Q_FUNC_INFO);
    // The template is merged into the live configuration of the core, not into a private copy. The
    // order is therefore fixed: save the old values, load the file, then create the account
    // parameters.
    auto core = CoreModel::getInstance()->getCore();
    auto config = core->getConfig();
    const QString path = QString::fromLatin1(kTemplateFolder) + assistantFile;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Set config on assistant: `%1`.").arg(path));

    // Remember what the template replaces, so that a failed sign-in can put it back.
    m_templateBackup.clear();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&file);
        std::string section;
        // atEnd() is true after a parse error as well, so a malformed file ends the loop with the
        // entries read so far.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"section") {
                section = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
            } else if (xml.name() == u"entry" && !section.empty()) {
                SavedEntry entry;
                entry.section = section;
                entry.key = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
                // An absent key and a key with an empty value both read as "", so existed has to
                // be noted apart: on restore the first is deleted and the second written back.
                entry.existed = config->hasEntry(entry.section, entry.key) != 0;
                entry.value = config->getString(entry.section, entry.key, "");
                m_templateBackup.push_back(std::move(entry));
            }
        }
    }

    // The path names a Qt resource, which code outside Qt cannot open through the file system, so
    // a real file is written for the library to read.
    QScopedPointer<QTemporaryFile> copy(QTemporaryFile::createNativeFile(path));
    if (copy)
        config->loadFromXmlFile(Utils::toCoreString(copy->fileName()));
    else
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot read the assistant file `%1`.").arg(path));
    // The copy is removed here: the configuration has read it.
    return core->createAccount(core->createAccountParams());
}

void AccountManager::restoreTemplateValues() {
    // An empty backup means there is nothing to undo, for example because the values were already
    // restored or a successful sign-in has accepted them.
    if (m_templateBackup.empty())
        return;
    auto config = CoreModel::getInstance()->getCore()->getConfig();
    // Later entries of a key were applied last; undo in reverse order.
    for (auto it = m_templateBackup.rbegin(); it != m_templateBackup.rend(); ++it) {
        if (it->existed)
            config->setString(it->section, it->key, it->value);
        else
            config->cleanEntry(it->section, it->key);
    }
    m_templateBackup.clear();
    config->sync();
}

// Returns true once the account has been added, which says nothing yet about the credentials: the
// outcome follows through registrationStateChanged. On a false result errorMessage holds the
// reason, except when another sign-in is pending, where it is left untouched.
bool AccountManager::login(QString username, const QString &password, const QString &displayName, QString domain,
                           vorlane::TransportType transportType, QString &errorMessage, const QString &registrarUri,
                           const QString &outboundProxyAddress, const QString &connectionId) {
    checkLibraryThread(Q_FUNC_INFO);
    auto core = CoreModel::getInstance()->getCore();
    auto factory = vorlane::Factory::get();

    const bool appService = domain.isEmpty() || domain.compare(getServiceDomain(), Qt::CaseInsensitive) == 0;
    auto account = createAccount(QString::fromLatin1(appService ? kAppTemplate : kOtherTemplate));
    auto params = account->getParams()->clone();
    auto identity = params->getIdentityAddress() ? params->getIdentityAddress()->clone()
                                                 : factory->createAddress("sip:user@" + std::string(kServiceDomain));

    username = Utils::getUsername(username);
    identity->setUsername(Utils::toCoreString(username));

    // createAccount has already changed the configuration, so an exit on failure has to restore
    // it; leaving through this helper does the restore and sets the message in one step.
    auto fail = [&](const QString &text) {
        errorMessage = text;
        restoreTemplateValues();
        return false;
    };

    if (m_accountUnderSignIn) {
        restoreTemplateValues();
        return false;
    }

    const auto accounts = core->getAccountList();
    // With accounts present the empty domain is filled in, because the loop below compares
    // domains. Without accounts there is nothing to compare, and the identity keeps the domain it
    // already has.
    if (domain.isEmpty() && !accounts.empty()) {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("Domain is empty, the domain of the built-in service is used by default."));
        domain = getServiceDomain();
    }
    for (const auto &existing : accounts) {
        const auto existingIdentity = existing->getParams()->getIdentityAddress();
        const QString existingUser =
            existingIdentity ? Utils::fromCoreString(existingIdentity->getUsername()) : QString();
        const QString existingDomain = Utils::fromCoreString(existing->getParams()->getDomain());
        if (existingUser.compare(username, Qt::CaseInsensitive) == 0 &&
            existingDomain.compare(domain, Qt::CaseInsensitive) == 0)
            return fail(tr("assistant_account_login_already_connected_error"));
    }

    if (!displayName.isEmpty())
        identity->setDisplayName(Utils::toCoreString(displayName));

    if (!domain.isEmpty()) {
        identity->setDomain(Utils::toCoreString(domain));
        const QString defaultDomain =
            SettingsModel::getInstance() ? SettingsModel::getInstance()->getDefaultDomain() : QString();
        // A domain other than the default does not use the server from the template: the quorin
        // URL is emptied and the server address becomes "sip:" plus the domain, with the chosen
        // transport.
        if (defaultDomain.isEmpty() || domain != defaultDomain) {
            params->setQuorinServerUrl("");
            auto server = factory->createAddress(Utils::toCoreString(QStringLiteral("sip:%1").arg(domain)));
            if (!server)
                return fail(tr("assistant_account_login_proxy_address_error"));
            server->setTransport(transportType);
            params->setServerAddress(server);
        }
    }

    if (params->setIdentityAddress(identity) != 0) {
        const QString uri = Utils::fromCoreString(identity->asStringUriOnly());
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to set identity address: `%1`.").arg(uri));
        return fail(tr("assistant_account_login_address_configuration_error").arg(uri));
    }

    // From here on explicit addresses win over what the domain gave: a registrar URI replaces the
    // server address, and the outbound proxy sets the route and becomes the server too only when
    // no registrar URI was entered.
    if (!registrarUri.isEmpty()) {
        auto registrar = factory->createAddress(Utils::toCoreString(registrarUri));
        if (!registrar)
            return fail(tr("assistant_account_login_registrar_uri_error"));
        params->setServerAddress(registrar);
    }
    if (!outboundProxyAddress.isEmpty()) {
        auto proxy = factory->createAddress(Utils::toCoreString(outboundProxyAddress));
        if (!proxy)
            return fail(tr("assistant_account_login_outbound_proxy_uri_error"));
        params->setRoutesAddresses({proxy});
        if (registrarUri.isEmpty())
            params->setServerAddress(proxy);
    }

    if (account->setParams(params) != 0)
        return fail(tr("assistant_account_login_params_configuration_error"));

    auto authInfo = factory->createAuthInfo(Utils::toCoreString(username), Utils::toCoreString(connectionId),
                                            Utils::toCoreString(password), "", "", identity->getDomain());
    core->addAuthInfo(authInfo);

    // All of this is set before addAccount, since registration callbacks can begin with that call
    // and onRegistrationStateChanged recognises the account only by m_accountUnderSignIn.
    m_accountUnderSignIn = account;
    m_signInAuthInfo = authInfo;
    m_removing = false;
    // The listener can be called after the manager is gone; QPointer is null then, and the
    // callback is dropped.
    QPointer<AccountManager> self(this);
    m_signInWatch = std::make_shared<SignInWatch>(
        [self](const std::shared_ptr<vorlane::Account> &acc, vorlane::RegistrationState state, const std::string &msg) {
            if (self)
                self->onRegistrationStateChanged(acc, state, msg);
        });
    account->addListener(m_signInWatch);

    if (core->addAccount(account) == -1) {
        core->removeAuthInfo(authInfo);
        m_signInAuthInfo.reset();
        return fail(tr("assistant_account_add_error"));
    }
    return true;
}

// While a sign-in is pending this decides its end: Failed starts the removal and Ok keeps the
// account. Other states, and those of other accounts, only pass through to the signal.
void AccountManager::onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account,
                                                vorlane::RegistrationState state, const std::string &message) {
    checkLibraryThread(Q_FUNC_INFO);
    QString text = Utils::fromCoreString(message);
    if (m_accountUnderSignIn && m_accountUnderSignIn == account) {
        auto core = CoreModel::getInstance()->getCore();
        // After a failure the removal can run through further states. Only Cleared or None ends
        // it, and until then login refuses a new attempt.
        if (m_removing) {
            if (state == vorlane::RegistrationState::Cleared || state == vorlane::RegistrationState::None)
                onAccountRemovalDone(account);
        } else if (state == vorlane::RegistrationState::Failed) {
            text = account->getError() == vorlane::Reason::Forbidden ? tr("assistant_account_login_forbidden_error")
                                                                     : tr("assistant_account_login_error");
            AccessibilityHelper::announceMessage(text);
            // The account goes with its data and the credentials given for it.
            m_removing = true;
            // m_removing is set before this call because the removal can report states at once,
            // and a second Failed must not start it again.
            core->removeAccountWithData(account);
            if (m_signInAuthInfo)
                core->removeAuthInfo(m_signInAuthInfo);
            m_signInAuthInfo.reset();
            restoreTemplateValues();
        } else if (state == vorlane::RegistrationState::Ok) {
            core->setDefaultAccount(account);
            account->removeListener(m_signInWatch);
            m_signInWatch.reset();
            m_accountUnderSignIn.reset();
            m_signInAuthInfo.reset();
            // Dropped without being restored: after a success the template values stay in the
            // configuration.
            m_templateBackup.clear();
        }
    }
    // Sent for each state, after the handling above, so receivers find the sign-in state up to
    // date. On a failed sign-in the text is the translated message in place of the one from the
    // library.
    emit registrationStateChanged(state, account->getError(), text);
}

void AccountManager::onAccountRemovalDone(const std::shared_ptr<vorlane::Account> &account) {
    account->removeListener(m_signInWatch);
    m_signInWatch.reset();
    m_accountUnderSignIn.reset();
    m_removing = false;
}

// ---- account creation ----

void AccountManager::ensureServicesModel() {
    // One services model serves all flows and keeps its signals, which is why a flow first drops
    // the connections of the one before.
    if (m_servicesModel)
        return;
    auto core = CoreModel::getInstance()->getCore();
    m_servicesModel = Utils::makeQObject_ptr<AccountManagerServicesModel>(core->createAccountManagerServices());
}

// Without this, a second registerNewAccount would leave two handlers on the same signal, and a
// reply would send the next request twice.
void AccountManager::disconnectFlow() {
    // Only the latest flow of this manager handles outcomes.
    for (const auto &connection : m_flowConnections)
        disconnect(connection);
    m_flowConnections.clear();
}

void AccountManager::registerNewAccount(const QString &username, const QString &password, RegisterType type,
                                        const QString &registerAddress, const QString &lastToken) {
    checkLibraryThread(Q_FUNC_INFO);
    ensureServicesModel();
    disconnectFlow();
    m_tokenTimer.stop();
    // The replies come later and are handled in onCreationSuccess, which needs these values for
    // its next steps, so they are kept in members.
    m_username = username;
    m_password = password;
    m_registerType = type;
    m_registerAddress = registerAddress;
    m_flowConnections.push_back(connect(m_servicesModel.get(), &AccountManagerServicesModel::requestSuccessfull, this,
                                        &AccountManager::onCreationSuccess));
    m_flowConnections.push_back(connect(m_servicesModel.get(), &AccountManagerServicesModel::requestError, this,
                                        &AccountManager::onCreationError));
    // A token left from an earlier attempt skips the web page and the polling. It is announced
    // again, so the receiver gets the token on either path.
    if (lastToken.isEmpty()) {
        m_servicesModel->requestAccountCreationRequestToken();
    } else {
        emit tokenConversionSucceed(lastToken);
        m_servicesModel->requestNewAccountUsingToken(Utils::toCoreString(username), Utils::toCoreString(password),
                                                     Utils::toCoreString(lastToken), kCreationAlgorithm);
    }
}

void AccountManager::onCreationSuccess(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                                       const std::string &data) {
    checkLibraryThread(Q_FUNC_INFO);
    const QString text = Utils::fromCoreString(data);
    switch (request->getType()) {
    case RequestType::AccountCreationRequestToken: {
        const QUrl page(text);
        // Logged without its last segment: that is the request token.
        qInfo().noquote() << "[AccountManager] request token succeed" << page.adjusted(QUrl::RemovePath).toString();
        // The text comes from the service and goes to the opener, which by default lets the
        // desktop start the program registered for the scheme, so only web addresses pass.
        if (!page.isValid() || (page.scheme() != u"https" && page.scheme() != u"http")) {
            qWarning().noquote() << "[AccountManager] the validation page is no web address";
            emit registerNewAccountFailed(text);
            return;
        }
        m_openUrl(page);
        // The request token is the last path segment: "x/y/abc" gives "abc".
        m_requestToken = text.section(QLatin1Char('/'), -1);
        // One shot at a time: the next poll starts only after onCreationError has seen the reply
        // to this one, so requests do not pile up behind a slow service.
        m_tokenTimer.setSingleShot(true);
        m_tokenTimer.setInterval(m_tokenPollInterval);
        // The timer outlives a flow, so its older connection has to go, or a timeout would send
        // two requests.
        disconnect(m_tokenTimerConnection);
        m_tokenTimerConnection = connect(&m_tokenTimer, &QTimer::timeout, this, [this] {
            m_servicesModel->requestAccountCreationTokenFromRequestToken(Utils::toCoreString(m_requestToken));
        });
        m_tokenTimer.start();
        break;
    }
    case RequestType::AccountCreationTokenFromAccountCreationRequestToken:
        qInfo().noquote() << "[AccountManager] request token conversion succeed";
        emit tokenConversionSucceed(text);
        m_tokenTimer.stop();
        m_servicesModel->requestNewAccountUsingToken(Utils::toCoreString(m_username), Utils::toCoreString(m_password),
                                                     data, kCreationAlgorithm);
        break;
    case RequestType::CreateAccountUsingToken: {
        // Kept until the code has been sent, as newAccountCreationSucceed reports it only then.
        m_createdAccountAddress = text;
        auto address = interpretUrl(text);
        auto core = CoreModel::getInstance()->getCore();
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo(Utils::toCoreString(m_username), "",
                                                                  Utils::toCoreString(m_password), "", "",
                                                                  address ? address->getDomain() : std::string()));
        // The password is not needed after this step; registerNewAccount sets it again for the
        // next flow.
        m_password.clear();
        if (m_registerType == Email) {
            qInfo().noquote() << "[AccountManager] creation succeed, email verification" << m_registerAddress;
            m_servicesModel->requestEmailLinkingCodeByEmail(address, Utils::toCoreString(m_registerAddress));
        } else {
            qInfo().noquote() << "[AccountManager] creation succeed, sms verification" << m_registerAddress;
            m_servicesModel->requestPhoneNumberLinkingCodeBySms(address, Utils::toCoreString(m_registerAddress));
        }
        break;
    }
    case RequestType::SendEmailLinkingCodeByEmail:
    case RequestType::SendPhoneNumberLinkingCodeBySms: {
        qInfo().noquote() << (request->getType() == RequestType::SendEmailLinkingCodeByEmail
                                  ? "[AccountManager] send email succeed, link account using code"
                                  : "[AccountManager] send phone number succeed, link account using code");
        // Copied and cleared before the signal, so a slot that starts another registration does
        // not have its state wiped afterwards.
        const QString address = m_createdAccountAddress;
        m_createdAccountAddress.clear();
        emit newAccountCreationSucceed(address, m_registerType, m_registerAddress);
        break;
    }
    default:
        break;
    }
}

void AccountManager::reportFieldErrors(const std::shared_ptr<const vorlane::Dictionary> &parameterErrors,
                                       const QString &errorMessage) {
    // Each field named gets the same message: keys "username" and "password" give two errorInField
    // signals. Without keys the failure is reported once for the whole request.
    if (parameterErrors && !parameterErrors->getKeys().empty()) {
        for (const auto &key : parameterErrors->getKeys())
            emit errorInField(Utils::fromCoreString(key), errorMessage);
    } else {
        emit registerNewAccountFailed(errorMessage);
    }
}

void AccountManager::onCreationError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                                     int statusCode, const std::string &errorMessage,
                                     const std::shared_ptr<const vorlane::Dictionary> &parameterErrors) {
    checkLibraryThread(Q_FUNC_INFO);
    const QString text = Utils::fromCoreString(errorMessage);
    const bool hasParameterErrors = parameterErrors && !parameterErrors->getKeys().empty();
    switch (request->getType()) {
    case RequestType::AccountCreationRequestToken:
        qInfo().noquote() << "[AccountManager] error creating request token :" << text;
        emit registerNewAccountFailed(text);
        break;
    case RequestType::AccountCreationTokenFromAccountCreationRequestToken:
        qInfo().noquote() << "[AccountManager] error converting token into creation token :" << text;
        // An error without parameter errors is taken to mean that the web page is not completed
        // yet: the single-shot timer is started again and the poll repeats. Parameter errors end
        // the polling and the registration.
        if (!hasParameterErrors) {
            m_tokenTimer.start();
        } else {
            m_tokenTimer.stop();
            emit registerNewAccountFailed(text);
        }
        break;
    case RequestType::CreateAccountUsingToken:
        qInfo().noquote() << "[AccountManager] error creating account :" << text;
        reportFieldErrors(parameterErrors, text);
        break;
    case RequestType::SendEmailLinkingCodeByEmail:
        qInfo().noquote() << "[AccountManager] error sending code to email" << text;
        reportFieldErrors(parameterErrors, text);
        break;
    case RequestType::SendPhoneNumberLinkingCodeBySms:
        qInfo().noquote() << "[AccountManager] error sending code to phone number" << text;
        // Status 422 is reported as phone validation not being available, ahead of field errors
        // even when there are some.
        if (statusCode == 422)
            emit phoneNumberValidationNotAvailable();
        else
            reportFieldErrors(parameterErrors, text);
        break;
    default:
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("ignored error of request type %1").arg(requestTypeName(request->getType())));
        break;
    }
}

// ---- link confirmation ----

void AccountManager::linkNewAccountUsingCode(const QString &code, RegisterType type, const QString &sipAddress) {
    checkLibraryThread(Q_FUNC_INFO);
    auto address = interpretUrl(sipAddress);
    ensureServicesModel();
    // The handlers of registerNewAccount hang on the same model and would see these replies too,
    // so they are removed first.
    disconnectFlow();
    m_tokenTimer.stop();
    m_flowConnections.push_back(connect(
        m_servicesModel.get(), &AccountManagerServicesModel::requestSuccessfull, this,
        [this](const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, const std::string &) {
            const auto type = request->getType();
            // A late reply to an earlier request can still arrive on the shared model; filtering
            // by type keeps it from being taken for a confirmation.
            if (type != RequestType::LinkEmailUsingCode && type != RequestType::LinkPhoneNumberUsingCode)
                return;
            qInfo().noquote() << (type == RequestType::LinkEmailUsingCode
                                      ? "[AccountManager] link email to account succeed"
                                      : "[AccountManager] link phone number to account succeed");
            emit linkingNewAccountWithCodeSucceed();
        }));
    m_flowConnections.push_back(
        connect(m_servicesModel.get(), &AccountManagerServicesModel::requestError, this,
                [this](const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int,
                       const std::string &errorMessage, const std::shared_ptr<const vorlane::Dictionary> &) {
                    const auto type = request->getType();
                    if (type != RequestType::LinkEmailUsingCode && type != RequestType::LinkPhoneNumberUsingCode)
                        return;
                    const QString text = Utils::fromCoreString(errorMessage);
                    qInfo().noquote() << (type == RequestType::LinkEmailUsingCode
                                              ? "[AccountManager] error linking email to account"
                                              : "[AccountManager] error linking phone number to account")
                                      << text;
                    emit linkingNewAccountWithCodeFailed(text);
                }));
    // Sent last, with both handlers connected, so no reply is missed. A type other than Email is
    // treated as a phone number.
    if (type == Email)
        m_servicesModel->requestLinkEmailToAccountUsingCode(address, Utils::toCoreString(code));
    else
        m_servicesModel->requestLinkPhoneNumberToAccountUsingCode(address, Utils::toCoreString(code));
}
