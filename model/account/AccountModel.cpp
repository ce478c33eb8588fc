/*
 * Keeps one library account in step with the Qt side: account callbacks and core events come in
 * and leave as signals about default status, unread counts, message waiting and registration.
 * Counts and parameters are read from the account when asked for, while message-waiting results
 * sit in a static map shared by the instances. Removal has two stages: a request sets a flag and
 * asks the core, and a state callback or core notification that finds the flag set then drops the
 * login data and the stored record and emits removed().
 */
#include "model/account/AccountModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountUserData.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/MessageWaitingIndication.hpp>

// The key is an owning pointer, so an entry keeps its account alive until removeUserData() erases
// it. There is no lock: the map belongs to the library thread, which its accessors check.
std::map<std::shared_ptr<vorlane::Account>, std::shared_ptr<AccountUserData>> AccountModel::s_userData;

AccountModel::AccountModel(const std::shared_ptr<vorlane::Account> &account, QObject *parent) {
    if (parent)
        setParent(parent);
    setLibraryObject(account);
    m_removalRequested = false;
    checkLibraryThread(QStringLiteral("AccountModel"));
    auto coreModel = CoreModel::getInstance().get();
    // Without a core model at this moment the connections are skipped for good; one created later
    // does not reach this object.
    if (coreModel) {
        connect(coreModel, &CoreModel::defaultAccountChanged, this, &AccountModel::onDefaultAccountChanged);
        connect(coreModel, &CoreModel::unreadNotificationsChanged, this, &AccountModel::emitUnreadNotifications);
        // Passing this as the context object ends the connection when the model is destroyed, so
        // the captured pointer is not used after that.
        connect(coreModel, &CoreModel::accountRemoved, this,
                [this](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &removed) {
                    onCoreAccountRemoved(removed);
                });
    }
    // The object listens to its own signal, so each defaultAccountChanged, whatever its value,
    // also re-sends picture and display name. setDisplayName() and setPictureUri() rely on this
    // chain to announce their change.
    connect(this, &AccountModel::defaultAccountChanged, this, &AccountModel::announceDefaultAccount);
}

AccountModel::~AccountModel() {
    checkLibraryThread(QStringLiteral("~AccountModel"));
}

// Gives null while no core model exists, so each caller tests the result.
std::shared_ptr<vorlane::Core> AccountModel::core() const {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

void AccountModel::onRemoveListener() {
    setListener(nullptr);
}

// --- Default account ---------------------------------------------------------------------

void AccountModel::onDefaultAccountChanged() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto c = core();
    // Compares pointers, so only the very same account object counts as the default; with no core
    // the answer is false.
    emit defaultAccountChanged(c && c->getDefaultAccount() == getLibraryObject());
}

// Missing parameters or a missing identity are sent as empty strings, so that receivers clear an
// old value instead of keeping it.
void AccountModel::announceDefaultAccount() {
    const auto params = getLibraryObject()->getParams();
    const auto identity = params ? params->getIdentityAddress() : nullptr;
    emit pictureUriChanged(params ? Utils::fromCoreString(params->getPictureUri()) : QString());
    emit displayNameChanged(identity ? Utils::fromCoreString(identity->getDisplayName()) : QString());
}

void AccountModel::setDefault() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (auto c = core())
        c->setDefaultAccount(getLibraryObject());
}

// --- Counts ------------------------------------------------------------------------------

int AccountModel::getMissedCallsCount() const {
    return getLibraryObject()->getMissedCallsCount();
}

int AccountModel::getUnreadMessagesCount() const {
    return getLibraryObject()->getUnreadChatMessageCount();
}

std::list<std::shared_ptr<vorlane::ChatRoom>> AccountModel::getChatRooms() const {
    return getLibraryObject()->getChatRooms();
}

// Stays silent unless the account is registered at this moment.
void AccountModel::emitUnreadNotifications() {
    if (getLibraryObject()->getState() == vorlane::RegistrationState::Ok)
        emit unreadNotificationsChanged(getUnreadMessagesCount(), getMissedCallsCount());
}

void AccountModel::refreshUnreadNotifications() {
    emitUnreadNotifications();
}

// The reset comes before the counts are read, so the signal carries the number after it. Unlike
// emitUnreadNotifications(), this one reports in any registration state.
void AccountModel::resetMissedCallsCount() {
    getLibraryObject()->resetMissedCallsCount();
    emit unreadNotificationsChanged(getUnreadMessagesCount(), getMissedCallsCount());
}

// --- Per-account settings ----------------------------------------------------------------

std::string AccountModel::getConfigAccountUiSection() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto params = getLibraryObject()->getParams();
    const auto identity = params ? params->getIdentityAddress() : nullptr;
    // An identity of sip:user@host gives the section "ui_sip:user@host"; an account without an
    // identity gets plain "ui_". The name follows the identity, so settings stored under an
    // earlier address are not found under a new one.
    return "ui_" + (identity ? identity->asStringUriOnly() : std::string());
}

bool AccountModel::getNotificationsAllowed() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto c = getLibraryObject()->getCore();
    // A key that was never written, or an account without a core, counts as allowed.
    return c ? c->getConfig()->getBool(getConfigAccountUiSection(), "notifications_allowed", true) : true;
}

void AccountModel::setNotificationsAllowed(bool value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (auto c = core())
        c->getConfig()->setBool(getConfigAccountUiSection(), "notifications_allowed", value);
    emit notificationsAllowedChanged(value);
}

bool AccountModel::getForwardToVoicemailInDndPresence() const {
    auto c = core();
    // This key lives in the section named by ToolModel, not in the one from
    // getConfigAccountUiSection(), so code that writes it has to use the same section.
    return c ? c->getConfig()->getBool(ToolModel::getAccountConfigSection(getLibraryObject()),
                                       "forward_to_voicemail_in_dnd_presence", false)
             : false;
}

bool AccountModel::getShowMwi() const {
    const auto data = getUserData(getLibraryObject());
    // No record, as before the first message-waiting callback, reads as nothing waiting.
    return data ? data->showMwi : false;
}

int AccountModel::getVoicemailCount() const {
    const auto data = getUserData(getLibraryObject());
    return data ? data->voicemailCount : 0;
}

std::shared_ptr<AccountUserData> AccountModel::getUserData(const std::shared_ptr<vorlane::Account> &account) {
    checkLibraryThread(staticLogFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Uses find() because operator[] would add a null record for each account merely asked about.
    const auto it = s_userData.find(account);
    return it == s_userData.end() ? nullptr : it->second;
}

void AccountModel::setUserData(const std::shared_ptr<vorlane::Account> &account,
                               const std::shared_ptr<AccountUserData> &data) {
    checkLibraryThread(staticLogFormat().arg(QLatin1String(Q_FUNC_INFO)));
    s_userData[account] = data;
}

void AccountModel::removeUserData(const std::shared_ptr<vorlane::Account> &account) {
    checkLibraryThread(staticLogFormat().arg(QLatin1String(Q_FUNC_INFO)));
    s_userData.erase(account);
}

// --- Account callbacks -------------------------------------------------------------------

void AccountModel::onMessageWaitingIndicationChanged(
    const std::shared_ptr<vorlane::Account> &account,
    const std::shared_ptr<const vorlane::MessageWaitingIndication> &mwi) {
    // An existing record is updated in place, so anyone already holding the shared pointer sees
    // the new values.
    auto data = getUserData(account);
    if (!data)
        data = std::make_shared<AccountUserData>();
    data->showMwi = mwi->hasMessageWaiting();
    for (const auto &summary : mwi->getSummaries()) {
        qInfo().noquote() << QStringLiteral("[MWI] new %1 new+urgent %2 old %3 old+urgent %4")
                                 .arg(summary->getNbNew())
                                 .arg(summary->getNbNewUrgent())
                                 .arg(summary->getNbOld())
                                 .arg(summary->getNbOldUrgent());
        data->voicemailCount = static_cast<int>(summary->getNbNew());
        emit voicemailCountChanged(static_cast<int>(summary->getNbNew()));
    }
    // Stored before showMwiChanged goes out, so a receiver that calls getShowMwi() reads the new
    // value.
    setUserData(account, data);
    emit showMwiChanged(mwi->hasMessageWaiting());
}

void AccountModel::onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account,
                                              vorlane::RegistrationState state, const std::string &message) {
    // The flag separates a requested removal from an ordinary unregistration, which passes through
    // the same states; without it, merely switching registration off would delete the login data.
    if (m_removalRequested &&
        (state == vorlane::RegistrationState::Cleared || state == vorlane::RegistrationState::None)) {
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Account removed on state [%1]").arg(static_cast<int>(state)));
        completeRemoval(QStringLiteral("Removing authinfo"));
    } else if (state == vorlane::RegistrationState::Ok &&
               getLibraryObject()->getState() == vorlane::RegistrationState::Ok) {
        // Both the reported state and the account's present state are Ok here, so a callback
        // already overtaken by a newer state sends no counts.
        emit unreadNotificationsChanged(getUnreadMessagesCount(), getMissedCallsCount());
    }
    // Sent in every case, and therefore after removed() when this callback has completed a
    // removal.
    emit registrationStateChanged(account, state, message);
}

void AccountModel::onConferenceInformationUpdated(const std::shared_ptr<vorlane::Account> &account,
                                                  const std::list<std::shared_ptr<vorlane::ConferenceInfo>> &infos) {
    emit conferenceInformationUpdated(account, infos);
}

// --- Removal -----------------------------------------------------------------------------

void AccountModel::removeAccount() {
    const auto account = getLibraryObject();
    const auto params = account ? account->getParams() : nullptr;
    const auto identity = params ? params->getIdentityAddress() : nullptr;
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Removing account [%1]")
            .arg(identity ? Utils::fromCoreString(identity->asString()) : QStringLiteral("Null")));
    // Set before the core is asked, because a callback arriving during that call would be ignored
    // without the flag.
    m_removalRequested = true;
    if (account)
        if (auto c = core())
            c->removeAccountWithData(account);
}

// Each model connected to the core model hears of each removed account, so this filters for its
// own account and a removal asked for here. It finishes accounts already in state None; one in
// another state is finished by onRegistrationStateChanged() when it reaches Cleared or None.
void AccountModel::onCoreAccountRemoved(const std::shared_ptr<vorlane::Account> &account) {
    if (account != getLibraryObject() || !m_removalRequested || account->getState() != vorlane::RegistrationState::None)
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Disabled account removed"));
    completeRemoval(QStringLiteral("Removing authinfo for disabled account"));
}

// Common end of both removal routes; the text only labels the log line. An account without login
// data skips straight to the record.
void AccountModel::completeRemoval(const QString &text) {
    const auto account = getLibraryObject();
    if (const auto authInfo = account->findAuthInfo()) {
        qInfo().noquote() << logFormat().arg(text);
        if (auto c = core())
            c->removeAuthInfo(authInfo);
    }
    // Erased before removed() is emitted, so receivers no longer find a record. The local pointer
    // keeps the account alive even if the map's key was another owner.
    removeUserData(account);
    emit removed();
}
