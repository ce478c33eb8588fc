// Calls, conferences and group calls, with the call request that waits for the default account.
#include "model/tool/ToolModel.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <optional>

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>

namespace {

// The one call request that waits for the default account to register, and the account it waits for.
struct DeferredCall {
    QString address;
    QVariantMap options;
    QString transferAddress;
    QHash<QString, QString> headers;
    vorlane::MediaEncryption encryption = vorlane::MediaEncryption::None;
    // Null when the request was made while there was no default account; onDefaultAccountChanged
    // then fills it in.
    std::shared_ptr<vorlane::Account> account;
};
// Holds a value exactly while a request waits, which is what hasDeferredCall reports.
std::optional<DeferredCall> g_deferred;
// Live only while a request waits: deferCall makes the connections and dropDeferredCall ends them.
// A disconnected handle tests false, which is how deferCall knows that it must connect again.
QMetaObject::Connection g_registrationConnection, g_defaultAccountConnection;

// The one place where waiting ends, whether the request failed, was superseded or is about to be
// placed. Resetting the request and ending both connections belong together; otherwise the
// handlers would keep running with nothing to wait for.
void dropDeferredCall(const QString &why) {
    if (g_deferred)
        qInfo().noquote() << ToolModel::staticLogFormat().arg(
            QStringLiteral("Waiting call to %1 dropped: %2").arg(g_deferred->address, why));
    g_deferred.reset();
    QObject::disconnect(g_registrationConnection);
    QObject::disconnect(g_defaultAccountConnection);
}

void onDeferredRegistration(const std::shared_ptr<vorlane::Core> &core,
                            const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state) {
    // Registrations of other accounts say nothing about the waiting call, so only the current
    // default account counts. States other than Failed and Ok, such as a registration in progress,
    // leave the request waiting.
    if (!g_deferred || !core || account != core->getDefaultAccount())
        return;
    if (state == vorlane::RegistrationState::Failed) {
        dropDeferredCall(QStringLiteral("the default account failed to register"));
    } else if (state == vorlane::RegistrationState::Ok) {
        // The request is copied because dropDeferredCall destroys the stored one. It is dropped
        // before createCall runs, since createCall may defer again: a drop afterwards would throw
        // away that new request and its connections.
        const DeferredCall request = *g_deferred;
        dropDeferredCall(QString());
        // The original caller has long had its answer, so no error or waiting pointer is passed.
        // An address that cannot be interpreted is reported in the log alone at this point.
        ToolModel::createCall(request.address, request.options, request.transferAddress, request.headers,
                              request.encryption);
    }
}

void onDefaultAccountChanged(const std::shared_ptr<vorlane::Account> &account) {
    if (!g_deferred)
        return;
    // A request made before any account existed waits for the first default one.
    if (!g_deferred->account) {
        g_deferred->account = account;
        return;
    }
    // A repeated signal for the same account changes nothing. A null account differs from the
    // remembered one, so losing the default account drops the request as well.
    if (account != g_deferred->account)
        dropDeferredCall(QStringLiteral("the default account changed"));
}

// Stores the request, replacing an older one, and listens for the two signals that can settle it.
// Connections that are still live are kept when a request is replaced; connecting again would run
// the handlers twice for each signal.
void deferCall(const DeferredCall &request) {
    if (g_deferred)
        qInfo().noquote() << ToolModel::staticLogFormat().arg(
            QStringLiteral("Waiting call to %1 replaced by a call to %2").arg(g_deferred->address, request.address));
    g_deferred = request;
    // Used without a null check: createCall comes here only after getting a core through this same
    // instance.
    auto coreModel = CoreModel::getInstance();
    if (!g_registrationConnection)
        g_registrationConnection =
            QObject::connect(coreModel.get(), &CoreModel::accountRegistrationStateChanged, coreModel.get(),
                             [](const std::shared_ptr<vorlane::Core> &core,
                                const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                const std::string &) { onDeferredRegistration(core, account, state); });
    if (!g_defaultAccountConnection)
        g_defaultAccountConnection = QObject::connect(
            coreModel.get(), &CoreModel::defaultAccountChanged, coreModel.get(),
            [](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &account) {
                onDefaultAccountChanged(account);
            });
}

} // namespace

bool ToolModel::hasDeferredCall() {
    return g_deferred.has_value();
}

// False has two meanings that `waiting` tells apart: set, the request is kept and may be placed
// later; not set, the call was not made. Without a core the result is false with no error text.
// True means that the core created a call, not that anyone has answered.
bool ToolModel::createCall(const QString &sipAddress, const QVariantMap &options,
                           const QString &prepareTransfertAddress, const QHash<QString, QString> &headers,
                           vorlane::MediaEncryption mediaEncryption, QString *errorMessage, bool *waiting) {
    // Cleared before the first return, so the caller never reads a stale value.
    if (waiting)
        *waiting = false;
    qInfo().noquote() << QStringLiteral("ToolModel: create call with") << sipAddress;
    auto core = libraryCore();
    if (!core)
        return false;
    auto account = core->getDefaultAccount();
    if (!account || account->getState() != vorlane::RegistrationState::Ok) {
        // The values follow the field order of DeferredCall. The address is stored as plain text
        // and interpreted only when the call is placed, so a text that cannot be interpreted still
        // waits here and fails later. The account may be null.
        deferCall({sipAddress, options, prepareTransfertAddress, headers, mediaEncryption, account});
        if (waiting)
            *waiting = true;
        return false;
    }
    // A newer request placed at once supersedes the waiting one.
    if (g_deferred)
        dropDeferredCall(QStringLiteral("a newer call was placed"));

    // A missing "localVideoEnabled" counts as false and a missing "microEnabled" below as true, so
    // empty options place a call without video and with the microphone on.
    const bool localVideo = options.value(QStringLiteral("localVideoEnabled"), false).toBool();
    const auto address = interpretUrl(sipAddress);
    if (!address) {
        qCritical().noquote() << QStringLiteral(
                                     "[ToolModel] The calling address is not an interpretable SIP address: ") +
                                     sipAddress;
        // The address comes from outside and the message is shown as rich text, so it is escaped
        // before it goes into the translated sentence.
        if (errorMessage)
            *errorMessage = tr("call_error_uninterpretable_sip_address").arg(sipAddress.toHtmlEscaped());
        return false;
    }
    // Meetings are always end-to-end encrypted; a call asked for without encryption of its own takes the one the
    // settings give, whichever path placed it (the call views, the command line, a link).
    const auto encryption = core->findConferenceInformationFromUri(address)     ? vorlane::MediaEncryption::ZRTP
                            : mediaEncryption == vorlane::MediaEncryption::None ? core->getMediaEncryption()
                                                                                : mediaEncryption;
    if (SettingsModel::dndEnabled(core->getConfig()))
        if (auto settings = SettingsModel::getInstance())
            settings->setCallToneIndicationsEnabled(true);

    auto params = core->createCallParams(nullptr);
    params->enableVideo(localVideo);
    params->enableCamera(localVideo);
    params->setVideoDirection(localVideo ? vorlane::MediaDirection::SendRecv : vorlane::MediaDirection::RecvOnly);
    params->enableMic(options.value(QStringLiteral("microEnabled"), true).toBool());
    params->setMediaEncryption(encryption);
    // A recording path is prepared in advance, built from the captures directory and a file name
    // generated from the called user name. A path already present in the parameters is kept.
    if (params->getRecordFile().empty())
        params->setRecordFile(
            Utils::toCoreString(Paths::getCapturesDirPath() +
                                Utils::generateSavedFilename(Utils::fromCoreString(address->getUsername()), QString()) +
                                QStringLiteral(".mkv")));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        params->addCustomHeader(Utils::toCoreString(it.key()), Utils::toCoreString(it.value()));
    // Ties the call to the account whose registration was tested above.
    params->setAccount(account);
    return core->inviteAddressWithParams(address, params) != nullptr;
}

// Fills `errorMessage` only when there is no default account. A missing core or a conference the
// core does not create gives null with the text untouched, and createGroupCall counts on that to
// add a general reason.
std::shared_ptr<vorlane::Conference> ToolModel::createConference(const QString &subject, QString *errorMessage) {
    auto core = libraryCore();
    if (!core)
        return nullptr;
    auto params = core->createConferenceParams(nullptr);
    params->enableVideo(true);
    auto account = core->getDefaultAccount();
    if (!account) {
        qWarning().noquote() << staticLogFormat().arg(
            QStringLiteral("No default account found, can't create group call"));
        if (errorMessage)
            *errorMessage = tr("group_call_error_no_account");
        return nullptr;
    }
    params->setAccount(account);
    params->setSubject(Utils::toCoreString(subject));
    auto settings = SettingsModel::getInstance();
    // Without a settings object the conference falls back to the point-to-point level.
    params->setSecurityLevel(settings && settings->getCreateEndToEndEncryptedMeetingsAndGroupCalls()
                                 ? vorlane::ConferenceParams::SecurityLevel::EndToEnd
                                 : vorlane::ConferenceParams::SecurityLevel::PointToPoint);
    params->enableChat(true);
    return core->createConferenceWithParams(params);
}

// Creates the conference first and invites into it afterwards, so a failed invitation leaves a
// conference that has to be ended here.
bool ToolModel::createGroupCall(const QString &subject, const QStringList &participantAddresses,
                                QString *errorMessage) {
    auto core = libraryCore();
    auto conference = createConference(subject, errorMessage);
    if (!core || !conference) {
        qWarning().noquote() << staticLogFormat().arg(QStringLiteral("Could not create group call"));
        // A more precise reason from createConference, such as the missing account, is kept. The
        // caller should pass an empty string, because any text already in it would count as such a
        // reason.
        if (errorMessage && errorMessage->isEmpty())
            *errorMessage = tr("group_call_error_creation");
        return false;
    }
    auto params = core->createCallParams(nullptr);
    params->enableVideo(true);
    // The conference itself has video enabled, but these call parameters ask to receive video
    // without sending any.
    params->setVideoDirection(vorlane::MediaDirection::RecvOnly);
    std::list<std::shared_ptr<vorlane::Address>> addresses;
    // Texts that cannot be interpreted are left out without an error: of three entries with one
    // unreadable, two are invited.
    for (const auto &text : participantAddresses)
        if (auto address = interpretUrl(text))
            addresses.push_back(address);
    // Zero is the success value here, so any other result takes the failure path.
    if (conference->inviteParticipants(addresses, params) != 0) {
        qWarning().noquote() << staticLogFormat().arg(QStringLiteral("Failed to invite participants into group call"));
        if (errorMessage)
            *errorMessage = tr("group_call_error_participants_invite");
        // Nobody will join: the conference is given up.
        conference->terminate();
        return false;
    }
    return true;
}
