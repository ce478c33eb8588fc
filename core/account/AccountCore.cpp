/*
 * Keeps one account's state and parameters as plain members, so that the interface can read them
 * without calling the library. create() fills the object on the library thread and moves it to the
 * application's thread, where the destructor expects to run. Later changes come in through the
 * state setters, the registration callback, or the parameter setters, which pass through edit()
 * and clear the saved flag. The parameter setters change only this object and announce it by
 * signals.
 */
#include "core/account/AccountCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/DialPlan.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/NatPolicy.hpp>

namespace {

// Used for the contact and identity addresses, while fullText() serves the server and service
// addresses. Both turn a null address into an empty string, so callers need no test.
QString uriText(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

QString fullText(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asString()) : QString();
}

} // namespace

// Has to be called on the library thread, which the constructor checks. Qt lets an object be moved
// only from the thread it lives in, so the move happens here, right after construction. setSelf()
// takes the shared pointer, which does not exist yet inside the constructor.
QSharedPointer<AccountCore> AccountCore::create(const std::shared_ptr<vorlane::Account> &account) {
    QSharedPointer<AccountCore> core(new AccountCore(account), &deleteSharedLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    core->setSelf(core);
    return core;
}

// Members are assigned directly rather than through the setters, so loading emits none of their
// change signals and does not count as an edit. With a null account only the transports and the
// blank dial plan are filled in.
AccountCore::AccountCore(const std::shared_ptr<vorlane::Account> &account) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("AccountCore"));
    m_transports = {QStringLiteral("UDP"), QStringLiteral("TCP"), QStringLiteral("TLS"), QStringLiteral("DTLS")};
    m_dialPlans << Utils::makeFlagTextMap(QString(), QStringLiteral(" "));
    m_dialPlan = m_dialPlans.first().toMap();
    if (!account)
        return;
    // The CoreModel's core is preferred, with the account's own as fallback. The result can still
    // be null, which the uses below test for.
    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : account->getCore();
    if (!core)
        core = account->getCore();
    m_contactAddress = uriText(account->getContactAddress());
    auto params = account->getParams()->clone();
    auto identity = params->getIdentityAddress();
    m_identityAddress = uriText(identity);
    m_pictureUri = Utils::fromCoreString(params->getPictureUri());
    // The casts through int keep the number, so the enumerators of VorlaneEnums must have the same
    // values as the library's. The transport below relies on this too.
    m_registrationState = VorlaneEnums::RegistrationState(int(account->getState()));
    m_isDefaultAccount = core && core->getDefaultAccount() == account;
    m_unreadNotifications = account->getMissedCallsCount() + account->getUnreadChatMessageCount();
    m_displayName = identity ? Utils::fromCoreString(identity->getDisplayName()) : QString();
    m_publishEnabled = params->publishEnabled();
    // An account without a display name gets the one ToolModel finds for its identity. The name
    // goes into a clone of the identity, then into the cloned parameters, and reaches the account
    // only through setParams().
    if (m_displayName.isEmpty() && identity) {
        m_displayName = ToolModel::getDisplayName(identity);
        auto named = identity->clone();
        named->setDisplayName(Utils::toCoreString(m_displayName));
        params->setIdentityAddress(named);
        account->setParams(params);
    }
    m_registerEnabled = params->registerEnabled();
    m_mwiServerAddress = fullText(params->getMwiServerAddress());
    m_transport = VorlaneEnums::transportToString(VorlaneEnums::TransportType(int(params->getTransport())));
    m_registrarUri = fullText(params->getServerAddress());
    const auto routes = params->getRoutesAddresses();
    m_outboundProxyUri = routes.empty() ? QString() : fullText(routes.front());
    auto policy = params->getNatPolicy();
    // Without a NAT policy of its own, the account shows the values of a newly created one, which
    // is only read here and not attached to the parameters.
    if (!policy && core)
        policy = core->createNatPolicy();
    if (policy) {
        m_stunServer = Utils::fromCoreString(policy->getStunServer());
        m_iceEnabled = policy->iceEnabled();
    }
    m_avpfEnabled = account->avpfEnabled();
    m_bundleModeEnabled = params->rtpBundleEnabled();
    m_expire = params->getExpires();
    m_conferenceFactoryAddress = fullText(params->getConferenceFactoryAddress());
    m_audioVideoConferenceFactoryAddress = fullText(params->getAudioVideoConferenceFactoryAddress());
    m_quorinServerUrl = Utils::fromCoreString(params->getQuorinServerUrl());
    m_ccmpServerUrl = Utils::fromCoreString(params->getCcmpServerUrl());

    // Made before the presence, notification and voicemail values, which are read through it
    // below.
    m_accountModel = Utils::makeQObject_ptr<AccountModel>(account);
    m_accountModel->setSelf(m_accountModel);

    if (core) {
        const std::string section = ToolModel::getAccountConfigSection(account);
        auto config = core->getConfig();
        m_explicitPresence = VorlaneEnums::presenceFromString(
            Utils::fromCoreString(config->getString(section, "explicit_presence", "")));
        m_presenceNote = Utils::fromCoreString(config->getString(section, "presence_note", ""));
        m_maxPresenceNoteSize = config->getInt(section, "max_presence_note_size", 140);
    }
    m_presence = m_accountModel->getPresence();
    m_notificationsAllowed = m_accountModel->getNotificationsAllowed();

    const std::string prefix = params->getInternationalPrefix();
    if (auto factory = vorlane::Factory::get())
        for (const auto &plan : factory->getDialPlans()) {
            // A plan with country France and calling code 33 gives the text France | +33, and a
            // prefix of 33 selects it as m_dialPlan. The loop goes on after a match, so among
            // plans sharing a code the last one listed stays. Without a match the blank entry set
            // at the start remains.
            QVariantMap entry =
                Utils::makeFlagTextMap(Utils::fromCoreString(plan->getFlag()),
                                       Utils::fromCoreString(plan->getCountry()) + QStringLiteral(" | +") +
                                           Utils::fromCoreString(plan->getCountryCallingCode()));
            m_dialPlans << entry;
            if (prefix == plan->getCountryCallingCode())
                m_dialPlan = entry;
        }

    m_voicemailAddress = fullText(params->getVoicemailAddress());
    m_voicemailCount = m_accountModel->getVoicemailCount();
    m_showMwi = m_accountModel->getShowMwi();
    m_isSaved = true;
}

// QObject cannot be copied, so the base parts are built afresh and no parent, signal connection or
// m_accountModel comes from other. The members are listed by hand: a new one has to be added here
// if copies should carry it.
AccountCore::AccountCore(const AccountCore &other)
    : QObject()
    , AbstractObject() {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_contactAddress = other.m_contactAddress;
    m_identityAddress = other.m_identityAddress;
    m_pictureUri = other.m_pictureUri;
    m_displayName = other.m_displayName;
    m_dialPlans = other.m_dialPlans;
    m_dialPlan = other.m_dialPlan;
    m_registerEnabled = other.m_registerEnabled;
    m_isDefaultAccount = other.m_isDefaultAccount;
    m_registrationState = other.m_registrationState;
    m_unreadNotifications = other.m_unreadNotifications;
    m_unreadCallNotifications = other.m_unreadCallNotifications;
    m_unreadMessageNotifications = other.m_unreadMessageNotifications;
    m_devices = other.m_devices;
    m_notificationsAllowed = other.m_notificationsAllowed;
    m_mwiServerAddress = other.m_mwiServerAddress;
    m_voicemailAddress = other.m_voicemailAddress;
    m_transport = other.m_transport;
    m_transports = other.m_transports;
    m_registrarUri = other.m_registrarUri;
    m_outboundProxyUri = other.m_outboundProxyUri;
    m_stunServer = other.m_stunServer;
    m_iceEnabled = other.m_iceEnabled;
    m_avpfEnabled = other.m_avpfEnabled;
    m_bundleModeEnabled = other.m_bundleModeEnabled;
    m_expire = other.m_expire;
    m_conferenceFactoryAddress = other.m_conferenceFactoryAddress;
    m_audioVideoConferenceFactoryAddress = other.m_audioVideoConferenceFactoryAddress;
    m_quorinServerUrl = other.m_quorinServerUrl;
    m_ccmpServerUrl = other.m_ccmpServerUrl;
    // The copied values are the baseline for the copy's own edits, whatever other.m_isSaved holds.
    m_isSaved = true;
}

AccountCore::~AccountCore() {
    checkMainThread(QStringLiteral("~AccountCore"));
    // The model is null in a copy and in an object built from a null account. The signal has to go
    // out while the pointer is still held, so the reset comes last.
    if (m_accountModel)
        emit m_accountModel->removeListener();
    m_coreModelConnection.reset();
    m_accountModelConnection.reset();
    m_accountModel.reset();
}

// --- Texts, colours and icons -------------------------------------------------------------------------

namespace {
// The state comes from an integer cast, so a number outside the enum is possible and gives a
// single space. Having no default label lets the compiler warn about an enumerator left out.
QString registrationStateText(VorlaneEnums::RegistrationState state) {
    switch (state) {
    case VorlaneEnums::RegistrationState::None:
    case VorlaneEnums::RegistrationState::Cleared:
        return AccountCore::tr("drawer_menu_account_connection_status_cleared");
    case VorlaneEnums::RegistrationState::Progress:
        return AccountCore::tr("drawer_menu_account_connection_status_progress");
    case VorlaneEnums::RegistrationState::Ok:
        return AccountCore::tr("drawer_menu_account_connection_status_connected");
    case VorlaneEnums::RegistrationState::Failed:
        return AccountCore::tr("drawer_menu_account_connection_status_failed");
    case VorlaneEnums::RegistrationState::Refreshing:
        return AccountCore::tr("drawer_menu_account_connection_status_refreshing");
    }
    return QStringLiteral(" ");
}
} // namespace

QString AccountCore::getHumaneReadableRegistrationState() const {
    return registrationStateText(m_registrationState);
}

// None is left out because it shares its text with Cleared, which would otherwise appear twice.
QStringList AccountCore::registrationStateTexts() const {
    QStringList texts;
    for (const auto state : {VorlaneEnums::RegistrationState::Cleared, VorlaneEnums::RegistrationState::Progress,
                             VorlaneEnums::RegistrationState::Ok, VorlaneEnums::RegistrationState::Failed,
                             VorlaneEnums::RegistrationState::Refreshing})
        texts.append(registrationStateText(state));
    return texts;
}

// Progress and Refreshing have no explanation and give a single space, as does a value outside the
// enum.
QString AccountCore::getHumaneReadableRegistrationStateExplained() const {
    switch (m_registrationState) {
    case VorlaneEnums::RegistrationState::None:
    case VorlaneEnums::RegistrationState::Cleared:
        return tr("manage_account_status_cleared_summary");
    case VorlaneEnums::RegistrationState::Ok:
        return tr("manage_account_status_connected_summary");
    case VorlaneEnums::RegistrationState::Failed:
        return tr("manage_account_status_failed_summary");
    case VorlaneEnums::RegistrationState::Progress:
    case VorlaneEnums::RegistrationState::Refreshing:
        break;
    }
    return QStringLiteral(" ");
}

QColor AccountCore::getRegistrationColor() const {
    checkMainThread(logFormat().arg(QStringLiteral("QColor AccountCore::getRegistrationColor() const")));
    switch (m_registrationState) {
    case VorlaneEnums::RegistrationState::None:
    case VorlaneEnums::RegistrationState::Cleared:
        return Utils::getDefaultStyleColor(QStringLiteral("warning_600"));
    case VorlaneEnums::RegistrationState::Progress:
    case VorlaneEnums::RegistrationState::Refreshing:
        return Utils::getDefaultStyleColor(QStringLiteral("main2_500_main"));
    case VorlaneEnums::RegistrationState::Ok:
        return Utils::getDefaultStyleColor(QStringLiteral("success_500_main"));
    case VorlaneEnums::RegistrationState::Failed:
        return Utils::getDefaultStyleColor(QStringLiteral("danger_500_main"));
    }
    return QColor();
}

QUrl AccountCore::getRegistrationIcon() const {
    checkMainThread(logFormat().arg(QStringLiteral("QUrl AccountCore::getRegistrationIcon() const")));
    return Utils::getRegistrationStateIcon(m_registrationState);
}

QColor AccountCore::getPresenceColor() const {
    return Utils::getPresenceColor(m_presence);
}

QUrl AccountCore::getPresenceIcon() const {
    return Utils::getPresenceIcon(m_presence);
}

QString AccountCore::getPresenceStatus() const {
    return Utils::getPresenceStatus(m_presence);
}

// --- Members written by QML or the model --------------------------------------------------------------

void AccountCore::setDevices(const QVariantList &devices) {
    if (m_devices == devices)
        return;
    m_devices = devices;
    emit devicesChanged();
}

void AccountCore::setExplicitPresence(VorlaneEnums::Presence presence) {
    if (m_explicitPresence == presence)
        return;
    m_explicitPresence = presence;
    emit presenceChanged();
}

// The note is stored before the signal, so a receiver can already read it. The second argument is
// true when an explicit presence is set, that is, when it differs from Undefined.
void AccountCore::setPresenceNote(const QString &note) {
    if (m_presenceNote == note)
        return;
    m_presenceNote = note;
    emit lSetPresence(m_presence, m_explicitPresence != VorlaneEnums::Presence::Undefined, false);
}

void AccountCore::setVoicemailCount(int count) {
    if (m_voicemailCount == count)
        return;
    m_voicemailCount = count;
    emit voicemailCountChanged();
}

void AccountCore::setShowMwi(bool show) {
    if (m_showMwi == show)
        return;
    m_showMwi = show;
    emit showMwiChanged();
}

// The total and its two parts are compared separately, since the total can stay the same while the
// parts move. Going from 2 messages and 1 call to 1 message and 2 calls keeps the total at 3:
// unreadNotificationsChanged is not sent, but the other two signals are.
void AccountCore::setUnread(int messages, int calls) {
    if (m_unreadNotifications != messages + calls) {
        m_unreadNotifications = messages + calls;
        emit unreadNotificationsChanged(m_unreadNotifications);
    }
    if (m_unreadCallNotifications != calls) {
        m_unreadCallNotifications = calls;
        emit unreadCallNotificationsChanged(calls);
    }
    if (m_unreadMessageNotifications != messages) {
        m_unreadMessageNotifications = messages;
        emit unreadMessageNotificationsChanged(messages);
    }
}

// The state is stored before the signal, so slots that ask for the text, colour or icon get the
// new one. A repeated state is announced again, with its message.
void AccountCore::onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &,
                                             vorlane::RegistrationState state, const std::string &message) {
    m_registrationState = VorlaneEnums::RegistrationState(int(state));
    qDebug().noquote() << logFormat().arg(QStringLiteral("void AccountCore::onRegistrationStateChanged()"))
                       << int(state);
    emit registrationStateChanged(Utils::fromCoreString(message));
}

// Unlike setAudioVideoConferenceFactoryAddress(), this leaves the saved flag alone. The settings
// signal is sent even when the address is unchanged.
void AccountCore::applyAudioVideoConferenceFactoryAddress(const QString &value) {
    if (m_audioVideoConferenceFactoryAddress != value) {
        m_audioVideoConferenceFactoryAddress = value;
        emit audioVideoConferenceFactoryAddressChanged();
    }
    // Its receivers read the library: the signal is emitted on the settings model's (library) thread.
    if (auto settings = SettingsModel::getInstance())
        QMetaObject::invokeMethod(settings.get(), [settings] { emit settings->disableMeetingsFeatureChanged(); });
}

// --- Editable parameters ------------------------------------------------------------------------------

template <class T> void AccountCore::edit(T &member, const T &value, void (AccountCore::*changed)()) {
    // Writing back the value already held ends here, so a QML binding neither loops nor marks the
    // account as edited. With m_expire at 600, setExpire(600) does nothing, while setExpire(3600)
    // stores the value, emits expireChanged and then clears the saved flag.
    if (member == value)
        return;
    member = value;
    emit(this->*changed)();
    setIsSaved(false);
}

// In a series of edits only the first sends isSavedChanged, until the flag is set again.
void AccountCore::setIsSaved(bool saved) {
    if (m_isSaved == saved)
        return;
    m_isSaved = saved;
    emit isSavedChanged();
}

// This setter and those below differ only in the member and signal they name. The compiler accepts
// any signal of the class without parameters, so a wrong pairing would build and leave the
// interface showing the old value.
void AccountCore::setMwiServerAddress(const QString &value) {
    edit(m_mwiServerAddress, value, &AccountCore::mwiServerAddressChanged);
}
void AccountCore::setTransport(const QString &value) {
    edit(m_transport, value, &AccountCore::transportChanged);
}
void AccountCore::setRegistrarUri(const QString &value) {
    edit(m_registrarUri, value, &AccountCore::registrarUriChanged);
}
void AccountCore::setOutboundProxyUri(const QString &value) {
    edit(m_outboundProxyUri, value, &AccountCore::outboundProxyUriChanged);
}
void AccountCore::setStunServer(const QString &value) {
    edit(m_stunServer, value, &AccountCore::stunServerChanged);
}
void AccountCore::setIceEnabled(bool value) {
    edit(m_iceEnabled, value, &AccountCore::iceEnabledChanged);
}
void AccountCore::setAvpfEnabled(bool value) {
    edit(m_avpfEnabled, value, &AccountCore::avpfEnabledChanged);
}
void AccountCore::setBundleModeEnabled(bool value) {
    edit(m_bundleModeEnabled, value, &AccountCore::bundleModeEnabledChanged);
}
void AccountCore::setExpire(int value) {
    edit(m_expire, value, &AccountCore::expireChanged);
}
void AccountCore::setConferenceFactoryAddress(const QString &value) {
    edit(m_conferenceFactoryAddress, value, &AccountCore::conferenceFactoryAddressChanged);
}
// Shares its member and signal with applyAudioVideoConferenceFactoryAddress(), but counts as an
// edit and does not send the settings signal.
void AccountCore::setAudioVideoConferenceFactoryAddress(const QString &value) {
    edit(m_audioVideoConferenceFactoryAddress, value, &AccountCore::audioVideoConferenceFactoryAddressChanged);
}
void AccountCore::setQuorinServerUrl(const QString &value) {
    edit(m_quorinServerUrl, value, &AccountCore::quorinServerUrlChanged);
}
void AccountCore::setCcmpServerUrl(const QString &value) {
    edit(m_ccmpServerUrl, value, &AccountCore::ccmpServerUrlChanged);
}
void AccountCore::setVoicemailAddress(const QString &value) {
    edit(m_voicemailAddress, value, &AccountCore::voicemailAddressChanged);
}
