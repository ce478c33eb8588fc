// Wiring of AccountCore to its AccountModel and CoreModel, save and undo.
#include "core/account/AccountCore.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>

// Makes the connection to AccountModel first, because both install methods attach their handlers
// to it and would otherwise dereference a null pointer. The CoreModel connection comes after them
// and serves a single signal.
void AccountCore::setSelf(const QSharedPointer<AccountCore> &me) {
    // Stops for a null pointer, for a value copy that has no model, and for an object already
    // wired. Without the last test a second call would replace the connection that the handlers
    // run through and install them all again.
    if (!me || !m_accountModel || m_accountModelConnection)
        return;
    m_accountModelConnection = SafeConnection<AccountCore, AccountModel>::create(me, m_accountModel);
    installModelHandlers();
    installRequestHandlers();
    m_coreModelConnection = SafeConnection<AccountCore, CoreModel>::create(me, CoreModel::getInstance());
    // The local shared pointer is captured in place of this, so the handler owns a reference to
    // the model it calls.
    auto model = m_accountModel;
    // The room is not examined: a read in any chat room makes this account's model refresh its
    // counts, even if the room belongs to another account.
    m_coreModelConnection->connectModelSignal(
        &CoreModel::messageReadInChatRoom,
        [model](const std::shared_ptr<vorlane::ChatRoom> &) { model->refreshUnreadNotifications(); });
    // Nothing is stored for a failure, so the text is passed on each time, even when the same
    // error comes twice in a row.
    m_accountModelConnection->connectModelSignal(&AccountModel::setValueFailed, [this](QString error) {
        m_accountModelConnection->runOnCoreSide([this, error]() { emit setValueFailed(error); });
    });
}

// Stores a value reported by the model on the UI thread, notifying when it differs.
#define ACCOUNT_FOLLOW(Signal, Type, member, changed)                                                                  \
    m_accountModelConnection->connectModelSignal(&AccountModel::Signal, [this](Type value) {                           \
        m_accountModelConnection->runOnCoreSide([this, value]() {                                                      \
            if (member == value)                                                                                       \
                return;                                                                                                \
            member = value;                                                                                            \
            emit changed();                                                                                            \
        });                                                                                                            \
    })

// Each handler passes its storing and emitting to runOnCoreSide(), because QML reads these members
// on the UI thread. The closures take their values by copy, since the arguments of the model's
// signal may be gone when the UI step runs.
void AccountCore::installModelHandlers() {
    auto &link = m_accountModelConnection;
    link->connectModelSignal(&AccountModel::registrationStateChanged,
                             [this](const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                    const std::string &message) {
                                 // The copied shared pointer keeps the account alive until the UI
                                 // step has used it, even if the library drops it meanwhile.
                                 m_accountModelConnection->runOnCoreSide([this, account, state, message]() {
                                     onRegistrationStateChanged(account, state, message);
                                 });
                             });
    link->connectModelSignal(
        &AccountModel::conferenceInformationUpdated,
        [this](const std::shared_ptr<vorlane::Account> &, const std::list<std::shared_ptr<vorlane::ConferenceInfo>> &) {
            m_accountModelConnection->runOnCoreSide([this]() { emit conferenceInformationUpdated(); });
        });
    // Written out instead of using ACCOUNT_FOLLOW because defaultAccountChanged carries the new
    // value, while the macro emits a signal without arguments.
    link->connectModelSignal(&AccountModel::defaultAccountChanged, [this](bool isDefault) {
        m_accountModelConnection->runOnCoreSide([this, isDefault]() {
            if (m_isDefaultAccount == isDefault)
                return;
            m_isDefaultAccount = isDefault;
            emit defaultAccountChanged(isDefault);
        });
    });
    // With ACCOUNT_FOLLOW the comparison runs in the UI step, against the member as it is at that
    // moment. A report that differs replaces what the member holds, an edit not yet saved
    // included.
    ACCOUNT_FOLLOW(pictureUriChanged, QString, m_pictureUri, pictureUriChanged);
    // The two counts travel together in one step, so that setUnread() sees a matching pair.
    link->connectModelSignal(&AccountModel::unreadNotificationsChanged, [this](int messages, int calls) {
        m_accountModelConnection->runOnCoreSide([this, messages, calls]() { setUnread(messages, calls); });
    });
    ACCOUNT_FOLLOW(displayNameChanged, QString, m_displayName, displayNameChanged);
    link->connectModelSignal(&AccountModel::dialPlanChanged, [this](int index) {
        // dialPlans never changes after construction: read without detaching it.
        const QVariantList &plans = m_dialPlans;
        // Adding one maps the model's index to the list position. With three plans, index -1 gives
        // entry 0 and index 1 gives entry 2, while index 2 asks for position 3 and yields an empty
        // map.
        const QVariantMap entry =
            (index + 1 >= 0 && index + 1 < plans.size()) ? plans.at(index + 1).toMap() : QVariantMap();
        m_accountModelConnection->runOnCoreSide([this, entry]() {
            if (m_dialPlan == entry)
                return;
            m_dialPlan = entry;
            emit dialPlanChanged();
        });
    });
    ACCOUNT_FOLLOW(registerEnabledChanged, bool, m_registerEnabled, registerEnabledChanged);
    ACCOUNT_FOLLOW(notificationsAllowedChanged, bool, m_notificationsAllowed, notificationsAllowedChanged);
    ACCOUNT_FOLLOW(mwiServerAddressChanged, QString, m_mwiServerAddress, mwiServerAddressChanged);
    ACCOUNT_FOLLOW(voicemailAddressChanged, QString, m_voicemailAddress, voicemailAddressChanged);
    // The enum becomes text before the change of thread, so the UI step compares strings. The cast
    // through int requires both TransportType enums to number their values alike.
    link->connectModelSignal(&AccountModel::transportChanged, [this](vorlane::TransportType transport) {
        const QString value = VorlaneEnums::transportToString(VorlaneEnums::TransportType(int(transport)));
        m_accountModelConnection->runOnCoreSide([this, value]() {
            if (m_transport == value)
                return;
            m_transport = value;
            emit transportChanged();
        });
    });
    ACCOUNT_FOLLOW(registrarUriChanged, QString, m_registrarUri, registrarUriChanged);
    ACCOUNT_FOLLOW(outboundProxyUriChanged, QString, m_outboundProxyUri, outboundProxyUriChanged);
    ACCOUNT_FOLLOW(stunServerChanged, QString, m_stunServer, stunServerChanged);
    ACCOUNT_FOLLOW(iceEnabledChanged, bool, m_iceEnabled, iceEnabledChanged);
    ACCOUNT_FOLLOW(avpfEnabledChanged, bool, m_avpfEnabled, avpfEnabledChanged);
    ACCOUNT_FOLLOW(bundleModeEnabledChanged, bool, m_bundleModeEnabled, bundleModeEnabledChanged);
    ACCOUNT_FOLLOW(expireChanged, int, m_expire, expireChanged);
    ACCOUNT_FOLLOW(conferenceFactoryAddressChanged, QString, m_conferenceFactoryAddress,
                   conferenceFactoryAddressChanged);
    // Takes the shared method instead of ACCOUNT_FOLLOW, so a report is handled exactly as the
    // value read back by undo().
    link->connectModelSignal(&AccountModel::audioVideoConferenceFactoryAddressChanged, [this](QString value) {
        m_accountModelConnection->runOnCoreSide([this, value]() { applyAudioVideoConferenceFactoryAddress(value); });
    });
    ACCOUNT_FOLLOW(quorinServerUrlChanged, QString, m_quorinServerUrl, quorinServerUrlChanged);
    ACCOUNT_FOLLOW(ccmpServerUrlChanged, QString, m_ccmpServerUrl, ccmpServerUrlChanged);
    link->connectModelSignal(&AccountModel::removed,
                             [this]() { m_accountModelConnection->runOnCoreSide([this]() { emit removed(); }); });
    link->connectModelSignal(&AccountModel::presenceChanged,
                             [this](VorlaneEnums::Presence presence, bool userInitiated) {
                                 m_accountModelConnection->runOnCoreSide([this, presence, userInitiated]() {
                                     // Both members are set before the one signal that notifies
                                     // them. Online chosen by the user gives Online in both;
                                     // Online set automatically clears the explicit presence to
                                     // Undefined. There is no test for equality, so a report that
                                     // changes just the userInitiated flag still gets through.
                                     m_explicitPresence = userInitiated ? presence : VorlaneEnums::Presence::Undefined;
                                     m_presence = presence;
                                     emit presenceChanged();
                                 });
                             });
    // Emits on every report without comparing: a count of 2 reported twice notifies QML twice. The
    // showMwi handler below does the same.
    link->connectModelSignal(&AccountModel::voicemailCountChanged, [this](int count) {
        m_accountModelConnection->runOnCoreSide([this, count]() {
            m_voicemailCount = count;
            emit voicemailCountChanged();
        });
    });
    link->connectModelSignal(&AccountModel::showMwiChanged, [this](bool show) {
        m_accountModelConnection->runOnCoreSide([this, show]() {
            m_showMwi = show;
            emit showMwiChanged();
        });
    });
}

#undef ACCOUNT_FOLLOW

// Turns the "l" signals into calls on the model, made in runOnModelSide() because the model lives
// on the library thread. The closures hold the model's shared pointer, so it exists until they
// have run. Members are not changed here; the new value arrives through the model's report.
void AccountCore::installRequestHandlers() {
    auto &link = m_accountModelConnection;
    auto model = m_accountModel;
    link->connectCoreSignal(&AccountCore::lSetPictureUri, [this, model](QString uri) {
        m_accountModelConnection->runOnModelSide([model, uri]() { model->setPictureUri(uri); });
    });
    link->connectCoreSignal(&AccountCore::lSetDefaultAccount, [this, model]() {
        m_accountModelConnection->runOnModelSide([model]() { model->setDefault(); });
    });
    link->connectCoreSignal(&AccountCore::lResetMissedCalls, [this, model]() {
        m_accountModelConnection->runOnModelSide([model]() { model->resetMissedCallsCount(); });
    });
    link->connectCoreSignal(&AccountCore::lResetUnreadMessages, [this, model]() {
        m_accountModelConnection->runOnModelSide([model]() {
            // Rooms are marked one by one on the library thread, and null entries in the list are
            // skipped. The unread counts here change only when the model reports them.
            for (const auto &room : model->getChatRooms())
                if (room)
                    room->markAsRead();
        });
    });
    link->connectCoreSignal(&AccountCore::lRefreshNotifications, [this, model]() {
        m_accountModelConnection->runOnModelSide([model]() { model->refreshUnreadNotifications(); });
    });
    link->connectCoreSignal(&AccountCore::lSetDisplayName, [this, model](QString name) {
        m_accountModelConnection->runOnModelSide([model, name]() { model->setDisplayName(name); });
    });
    link->connectCoreSignal(&AccountCore::lSetDialPlan, [this, model](QVariantMap entry) {
        // The search runs before the step to the library thread and compares whole maps. If two
        // entries were equal, the first would be chosen.
        const auto position = m_dialPlans.indexOf(entry);
        // indexOf() gives -1 for an unknown entry. Going on would send -2 to the model, so the
        // request ends here and the current dial plan stays.
        if (position < 0) {
            qWarning().noquote() << logFormat().arg(QStringLiteral("Unknown dial plan ignored:")) << entry;
            return;
        }
        // Undoes the shift of the dialPlanChanged handler: entry 0 is sent as -1 and entry 5 as 4.
        // Change one side only and the plan reported back would not be the one picked.
        m_accountModelConnection->runOnModelSide([model, position]() { model->setDialPlan(int(position) - 1); });
    });
    link->connectCoreSignal(&AccountCore::lSetRegisterEnabled, [this, model](bool enabled) {
        m_accountModelConnection->runOnModelSide([model, enabled]() { model->setRegisterEnabled(enabled); });
    });
    link->connectCoreSignal(&AccountCore::lSetNotificationsAllowed, [this, model](bool value) {
        m_accountModelConnection->runOnModelSide([model, value]() { model->setNotificationsAllowed(value); });
    });
    link->connectCoreSignal(&AccountCore::lSetPresence, [this, model](VorlaneEnums::Presence presence,
                                                                      bool userInitiated, bool resetToAuto) {
        // Note and identity are copied before the change of thread, so the library side does not
        // read members that the UI thread may be writing.
        const QString note = m_presenceNote;
        const QString identity = m_identityAddress;
        m_accountModelConnection->runOnModelSide([this, model, presence, userInitiated, resetToAuto, note, identity]() {
            qInfo().noquote() << logFormat().arg(QStringLiteral("Set presence for account")) << identity
                              << VorlaneEnums::presenceToString(presence);
            model->setPresence(presence, userInitiated, resetToAuto, note);
        });
    });
    link->connectCoreSignal(
        &AccountCore::lResetToAutomaticPresence, [this, model](bool userInitiated, bool resetToAuto) {
            const QString note = m_presenceNote;
            m_accountModelConnection->runOnModelSide([model, userInitiated, resetToAuto, note]() {
                // Without a CoreModel or a core the number of calls is unknown, so the request is
                // dropped and the presence stays as it was.
                auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
                if (!core)
                    return;
                // The automatic presence depends on the calls at this moment: with one call or
                // more it is Busy, with none it is Online. The count is read on the library
                // thread, just before it is used.
                const auto presence =
                    core->getCallsNb() > 0 ? VorlaneEnums::Presence::Busy : VorlaneEnums::Presence::Online;
                model->setPresence(presence, userInitiated, resetToAuto, note);
            });
        });
}

// Only asks the model to remove the account. The object stays usable and emits removed() when the
// model reports it. Without wiring the call does nothing.
void AccountCore::removeAccount() {
    if (!m_accountModelConnection)
        return;
    auto model = m_accountModel;
    m_accountModelConnection->runOnModelSide([model]() { model->removeAccount(); });
}

// Passes userInitiated as false, so that the model can tell this from a presence picked by the
// user, and resetToAuto as true. The handler then works out the presence from the calls in
// progress.
void AccountCore::resetToAutomaticPresence() {
    emit lResetToAutomaticPresence(false, true);
}

// --- Save and undo ------------------------------------------------------------------------------------

void AccountCore::save() {
    checkMainThread(logFormat().arg(QStringLiteral("void AccountCore::save()")));
    if (!m_accountModel || !m_accountModelConnection)
        return;
    // The copy stays on the UI thread: read on the library thread, its deletion comes back here.
    auto *copy = new AccountCore(*this);
    auto model = m_accountModel;
    // The model is written from the copy, so edits made in QML meanwhile cannot mix into the
    // values being saved.
    m_accountModelConnection->runOnModelSide([this, copy, model]() {
        checkLibraryThread(logFormat().arg(QStringLiteral("void AccountCore::save() model side")));
        copy->writeIntoModel(model);
        copy->deleteLater();
        // Queued after the model has been written, so isSaved does not turn true before that.
        // undo() then reads the parameters back, and a value that the model adjusted or refused
        // shows as the model holds it.
        m_accountModelConnection->runOnCoreSide([this]() {
            setIsSaved(true);
            if (m_accountModel)
                undo();
        });
    });
}

// Goes through three steps: copy this object on the UI thread, fill the copy from the model on the
// library thread, then take its values over on the UI thread. This object's members change in the
// last step only.
void AccountCore::undo() {
    if (!m_accountModel || !m_accountModelConnection)
        return;
    auto *copy = new AccountCore(*this);
    auto model = m_accountModel;
    m_accountModelConnection->runOnModelSide([this, copy, model]() {
        // The copy has no connections, so the signals emitted while it is filled reach nobody. The
        // real notifications come from copyValuesFrom().
        copy->writeFromModel(model);
        // The copy is needed until its values have been read here, so it is deleted in this step,
        // whereas save() is done with its copy as soon as the model is written.
        m_accountModelConnection->runOnCoreSide([this, copy]() {
            copyValuesFrom(copy);
            copy->deleteLater();
            // The edits are gone: nothing is left to save.
            setIsSaved(true);
        });
    });
}

// Hands every editable parameter to the model, whether edited or not, so the copy must hold a full
// set of values. Must run on the library thread.
void AccountCore::writeIntoModel(const std::shared_ptr<AccountModel> &model) const {
    checkLibraryThread(logFormat().arg(QStringLiteral("void AccountCore::writeIntoModel(AccountModel)")));
    model->setMwiServerAddress(m_mwiServerAddress);
    // An unknown name keeps the account's transport.
    const auto current = VorlaneEnums::TransportType(int(model->getTransport()));
    model->setTransport(vorlane::TransportType(int(VorlaneEnums::transportFromString(m_transport, current))), true);
    model->setRegistrarUri(m_registrarUri);
    model->setOutboundProxyUri(m_outboundProxyUri);
    model->setStunServer(m_stunServer);
    model->setIceEnabled(m_iceEnabled);
    model->setAvpfEnabled(m_avpfEnabled);
    model->setBundleModeEnabled(m_bundleModeEnabled);
    model->setExpire(m_expire);
    model->setConferenceFactoryAddress(m_conferenceFactoryAddress);
    model->setAudioVideoConferenceFactoryAddress(m_audioVideoConferenceFactoryAddress);
    model->setQuorinServerUrl(m_quorinServerUrl);
    model->setCcmpServerUrl(m_ccmpServerUrl);
    model->setVoicemailAddress(m_voicemailAddress);
}

namespace {

// Unlike edit(), it leaves isSaved alone, because it takes over values from the model and not from
// the user. T is deduced from both member and value, so the two must have exactly the same type.
// The signal must take no arguments; Qt declares signals public, which lets a free function emit
// one.
template <class T, class Signal> void store(AccountCore *core, T &member, const T &value, Signal changed) {
    if (member == value)
        return;
    member = value;
    emit(core->*changed)();
}

} // namespace

// Replaces the copy's parameters and unread counts with the model's. Fields not listed keep what
// the copy took from the original object, and copyValuesFrom() leaves those alone too.
void AccountCore::writeFromModel(const std::shared_ptr<AccountModel> &model) {
    checkLibraryThread(logFormat().arg(QStringLiteral("void AccountCore::writeFromModel(AccountModel)")));
    // Read into named variables first, as setUnread() takes messages before calls and the two are
    // easily swapped.
    const int calls = model->getMissedCallsCount();
    const int messages = model->getUnreadMessagesCount();
    setUnread(messages, calls);
    store(this, m_mwiServerAddress, model->getMwiServerAddress(), &AccountCore::mwiServerAddressChanged);
    // Converted the same way as in the transportChanged handler, so that the comparison in
    // copyValuesFrom() sees equal texts for an equal transport.
    store(this, m_transport, VorlaneEnums::transportToString(VorlaneEnums::TransportType(int(model->getTransport()))),
          &AccountCore::transportChanged);
    store(this, m_registrarUri, model->getRegistrarUri(), &AccountCore::registrarUriChanged);
    store(this, m_outboundProxyUri, model->getOutboundProxyUri(), &AccountCore::outboundProxyUriChanged);
    store(this, m_stunServer, model->getStunServer(), &AccountCore::stunServerChanged);
    store(this, m_iceEnabled, model->getIceEnabled(), &AccountCore::iceEnabledChanged);
    store(this, m_avpfEnabled, model->getAvpfEnabled(), &AccountCore::avpfEnabledChanged);
    store(this, m_bundleModeEnabled, model->getBundleModeEnabled(), &AccountCore::bundleModeEnabledChanged);
    store(this, m_expire, model->getExpire(), &AccountCore::expireChanged);
    store(this, m_conferenceFactoryAddress, model->getConferenceFactoryAddress(),
          &AccountCore::conferenceFactoryAddressChanged);
    applyAudioVideoConferenceFactoryAddress(model->getAudioVideoConferenceFactoryAddress());
    store(this, m_quorinServerUrl, model->getQuorinServerUrl(), &AccountCore::quorinServerUrlChanged);
    store(this, m_ccmpServerUrl, model->getCcmpServerUrl(), &AccountCore::ccmpServerUrlChanged);
    store(this, m_voicemailAddress, model->getVoicemailAddress(), &AccountCore::voicemailAddressChanged);
}

// Runs on the UI thread at the end of undo() and notifies field by field, so QML refreshes only
// what differs. If a single parameter was edited, the others normally compare equal and stay
// silent.
void AccountCore::copyValuesFrom(const AccountCore *other) {
    if (!other)
        return;
    // The three counts are handled by hand because their signals carry the new number, which
    // store() cannot pass. With 3 here and 5 in other, the member becomes 5 before
    // unreadNotificationsChanged(5) goes out.
    if (m_unreadNotifications != other->m_unreadNotifications) {
        m_unreadNotifications = other->m_unreadNotifications;
        emit unreadNotificationsChanged(m_unreadNotifications);
    }
    if (m_unreadCallNotifications != other->m_unreadCallNotifications) {
        m_unreadCallNotifications = other->m_unreadCallNotifications;
        emit unreadCallNotificationsChanged(m_unreadCallNotifications);
    }
    if (m_unreadMessageNotifications != other->m_unreadMessageNotifications) {
        m_unreadMessageNotifications = other->m_unreadMessageNotifications;
        emit unreadMessageNotificationsChanged(m_unreadMessageNotifications);
    }
    store(this, m_mwiServerAddress, other->m_mwiServerAddress, &AccountCore::mwiServerAddressChanged);
    store(this, m_voicemailAddress, other->m_voicemailAddress, &AccountCore::voicemailAddressChanged);
    store(this, m_transport, other->m_transport, &AccountCore::transportChanged);
    store(this, m_registrarUri, other->m_registrarUri, &AccountCore::registrarUriChanged);
    store(this, m_outboundProxyUri, other->m_outboundProxyUri, &AccountCore::outboundProxyUriChanged);
    setStunServer(other->m_stunServer);
    store(this, m_iceEnabled, other->m_iceEnabled, &AccountCore::iceEnabledChanged);
    store(this, m_avpfEnabled, other->m_avpfEnabled, &AccountCore::avpfEnabledChanged);
    store(this, m_bundleModeEnabled, other->m_bundleModeEnabled, &AccountCore::bundleModeEnabledChanged);
    store(this, m_expire, other->m_expire, &AccountCore::expireChanged);
    store(this, m_conferenceFactoryAddress, other->m_conferenceFactoryAddress,
          &AccountCore::conferenceFactoryAddressChanged);
    applyAudioVideoConferenceFactoryAddress(other->m_audioVideoConferenceFactoryAddress);
    store(this, m_quorinServerUrl, other->m_quorinServerUrl, &AccountCore::quorinServerUrlChanged);
    store(this, m_ccmpServerUrl, other->m_ccmpServerUrl, &AccountCore::ccmpServerUrlChanged);
}
