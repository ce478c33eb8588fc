// The parameter accessors of AccountModel: every change works on a copy applied in one call.
#include "model/account/AccountModel.hpp"

#include <QDebug>
#include <QFile>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/DialPlan.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/NatPolicy.hpp>

namespace {
// Accepts null because an address parameter may be unset, and turns it into an empty text. The URI
// form leaves out the display name: "Name" <sip:user@host> becomes sip:user@host.
QString uriOnly(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}
// Keeps the display name that uriOnly() drops, with the same treatment of null.
QString fullForm(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asString()) : QString();
}
} // namespace

std::shared_ptr<vorlane::Address> AccountModel::interpret(const QString &text) const {
    auto c = core();
    // A missing core also gives null, so the setters that use this then reject non-empty text in
    // the same way as text that is not an address.
    return c ? c->interpretUrl(Utils::toCoreString(text), false) : nullptr;
}

// The step at which an edited copy becomes the account's parameters. setMwiServerAddress() calls
// setParams() itself, because its signal depends on the return code.
void AccountModel::applyParams(const std::shared_ptr<vorlane::AccountParams> &params) {
    getLibraryObject()->setParams(params);
}

// --- Getters -----------------------------------------------------------------------------

QString AccountModel::getRegistrarUri() const {
    return uriOnly(getLibraryObject()->getParams()->getServerAddress());
}

vorlane::TransportType AccountModel::getTransport() const {
    return getLibraryObject()->getParams()->getTransport();
}

QString AccountModel::getOutboundProxyUri() const {
    const auto routes = getLibraryObject()->getParams()->getRoutesAddresses();
    // The list has to be tested first, since front() on an empty list is undefined behaviour.
    return routes.empty() ? QString() : uriOnly(routes.front());
}

QString AccountModel::getStunServer() const {
    const auto policy = getLibraryObject()->getParams()->getNatPolicy();
    // An account without a NAT policy reads the same as one without a STUN server.
    return policy ? Utils::fromCoreString(policy->getStunServer()) : QString();
}

bool AccountModel::getIceEnabled() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto policy = getLibraryObject()->getParams()->getNatPolicy();
    // A missing policy counts as ICE switched off.
    return policy && policy->iceEnabled();
}

bool AccountModel::getAvpfEnabled() const {
    // Any mode other than Enabled reads as false, so the result does not tell which of the others
    // is set.
    return getLibraryObject()->getParams()->getAvpfMode() == vorlane::AVPFMode::Enabled;
}

bool AccountModel::getBundleModeEnabled() const {
    return getLibraryObject()->getParams()->rtpBundleEnabled();
}

int AccountModel::getExpire() const {
    return getLibraryObject()->getParams()->getExpires();
}

QString AccountModel::getConferenceFactoryAddress() const {
    return uriOnly(getLibraryObject()->getParams()->getConferenceFactoryAddress());
}

QString AccountModel::getAudioVideoConferenceFactoryAddress() const {
    return uriOnly(getLibraryObject()->getParams()->getAudioVideoConferenceFactoryAddress());
}

QString AccountModel::getCcmpServerUrl() const {
    return Utils::fromCoreString(getLibraryObject()->getParams()->getCcmpServerUrl());
}

QString AccountModel::getQuorinServerUrl() const {
    return Utils::fromCoreString(getLibraryObject()->getParams()->getQuorinServerUrl());
}

QString AccountModel::getMwiServerAddress() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return fullForm(getLibraryObject()->getParams()->getMwiServerAddress());
}

QString AccountModel::getVoicemailAddress() const {
    return uriOnly(getLibraryObject()->getParams()->getVoicemailAddress());
}

// --- Setters -----------------------------------------------------------------------------

void AccountModel::setRegistrarUri(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Interpreted before the parameters are touched, so a failure changes nothing. Empty text is
    // not a request to clear here, unlike in the conference and voicemail setters: it goes through
    // interpretation like any other text.
    const auto address = interpret(value);
    if (!address) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set ServerAddress, failed creating address from %1").arg(value));
        // The string is a translation key, and its translated text has to contain the %1 that
        // arg() fills with the rejected input.
        emit setValueFailed(tr("set_server_address_failed_error_message").arg(value));
        return;
    }
    auto params = getLibraryObject()->getParams()->clone();
    params->setServerAddress(address);
    applyParams(params);
    emit registrarUriChanged(value);
    // A new server address brings its own transport, so receivers showing the transport are told
    // too, even if it happens to be the same.
    emit transportChanged(address->getTransport());
}

void AccountModel::setTransport(vorlane::TransportType transport, bool save) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto live = getLibraryObject()->getParams();
    // The transport is stored in the server address; with no address there is nothing to change,
    // and no signal is sent.
    if (!live->getServerAddress())
        return;
    auto params = live->clone();
    // The address is cloned apart from the parameters, because the copied parameters may still
    // share the address object. Setting the transport on a shared object would alter the live
    // account even when save is false.
    auto server = live->getServerAddress()->clone();
    server->setTransport(transport);
    params->setServerAddress(server);
    if (save)
        applyParams(params);
    emit transportChanged(transport);
    // Changing the transport can change the text of the address, so receivers of the URI are
    // informed as well.
    emit registrarUriChanged(fullForm(server));
}

void AccountModel::setOutboundProxyUri(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // An empty text clears the route; any other text must be an address.
    const auto address = value.isEmpty() ? nullptr : vorlane::Factory::get()->createAddress(Utils::toCoreString(value));
    // A null address alone is ambiguous, so the text is tested too: empty text with null is a
    // valid request to clear, while non-empty text with null is a parse failure. Parsing goes
    // through the factory instead of interpret(), so it does not depend on a core model.
    if (!value.isEmpty() && !address) {
        emit setValueFailed(tr("set_outbound_proxy_uri_failed_error_message").arg(value));
        return;
    }
    // Cloned only after the text has been accepted, so a rejected proxy leaves the existing route
    // in force.
    auto params = getLibraryObject()->getParams()->clone();
    if (address)
        params->setRoutesAddresses({address});
    else
        params->setRoutesAddresses({});
    applyParams(params);
    emit outboundProxyUriChanged(value);
}

void AccountModel::setStunServer(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    auto policy = params->getNatPolicy();
    // The policy is cloned in its own right, since the copied parameters may share it with the
    // live account. An account that has none gets a new one from its core, so the lines below have
    // an object to edit.
    policy = policy ? policy->clone() : getLibraryObject()->getCore()->createNatPolicy();
    policy->setStunServer(Utils::toCoreString(value));
    // STUN follows the text: a server name switches it on, and an empty text switches it off
    // together with clearing the name.
    policy->enableStun(!value.isEmpty());
    params->setNatPolicy(policy);
    applyParams(params);
    emit stunServerChanged(value);
}

void AccountModel::setIceEnabled(bool value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    auto policy = params->getNatPolicy();
    // Starting from the present policy keeps its other settings, such as the STUN server written
    // by setStunServer(); a blank policy in its place would lose them.
    policy = policy ? policy->clone() : getLibraryObject()->getCore()->createNatPolicy();
    policy->enableIce(value);
    // Needed even when the account had a policy, because the edited object is a clone the
    // parameters do not know yet.
    params->setNatPolicy(policy);
    applyParams(params);
    emit iceEnabledChanged(value);
}

void AccountModel::setAvpfEnabled(bool value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    // Writes one of two explicit modes, so a different mode held before is replaced even when the
    // value is false.
    params->setAvpfMode(value ? vorlane::AVPFMode::Enabled : vorlane::AVPFMode::Disabled);
    applyParams(params);
    emit avpfEnabledChanged(value);
}

void AccountModel::setBundleModeEnabled(bool value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    params->enableRtpBundle(value);
    applyParams(params);
    emit bundleModeEnabledChanged(value);
}

void AccountModel::setExpire(int value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    params->setExpires(value);
    applyParams(params);
    emit expireChanged(value);
}

void AccountModel::setConferenceFactoryAddress(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    std::shared_ptr<vorlane::Address> address;
    // The assignment inside the condition runs only for non-empty text, which gives three
    // outcomes. Empty text leaves the address null and goes on to clear the setting, text that can
    // be interpreted fills the address, and text that cannot ends in the failure branch.
    if (!value.isEmpty() && !(address = interpret(value))) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set ConferenceFactoryAddress address, failed creating address from %1")
                .arg(value));
        emit setValueFailed(tr("set_conference_factory_address_failed_error_message").arg(value));
        return;
    }
    auto params = getLibraryObject()->getParams()->clone();
    params->setConferenceFactoryAddress(address);
    applyParams(params);
    // The signal carries the text as entered, while the getter returns the URI of the interpreted
    // address, so the two may differ for a shortened input.
    emit conferenceFactoryAddressChanged(value);
}

void AccountModel::setAudioVideoConferenceFactoryAddress(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    std::shared_ptr<vorlane::Address> address;
    // The address starts as null and is filled only by a successful interpretation, so past this
    // block null can only mean that the text was empty.
    if (!value.isEmpty() && !(address = interpret(value))) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set AudioVideoConferenceFactoryAddress address, failed creating address from %1")
                .arg(value));
        emit setValueFailed(tr("set_audio_conference_factory_address_failed_error_message").arg(value));
        return;
    }
    auto params = getLibraryObject()->getParams()->clone();
    params->setAudioVideoConferenceFactoryAddress(address);
    applyParams(params);
    emit audioVideoConferenceFactoryAddressChanged(value);
}

void AccountModel::setCcmpServerUrl(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    // Stored as plain text: a URL is not a SIP address, so it does not pass through interpret()
    // and there is no failure signal.
    params->setCcmpServerUrl(Utils::toCoreString(value));
    applyParams(params);
    emit ccmpServerUrlChanged(value);
}

void AccountModel::setQuorinServerUrl(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    params->setQuorinServerUrl(Utils::toCoreString(value));
    applyParams(params);
    emit quorinServerUrlChanged(value);
}

void AccountModel::setMwiServerAddress(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    std::shared_ptr<vorlane::Address> address;
    // Validation precedes the comparison below, so that a null address reaching it stands for a
    // wish to clear and not for bad input.
    if (!value.isEmpty() && !(address = interpret(value))) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set MWI address, failed creating address from %1").arg(value));
        emit setValueFailed(tr("set_mwi_server_address_failed_error_message").arg(value));
        return;
    }
    const auto live = getLibraryObject()->getParams();
    const auto current = live->getMwiServerAddress();
    // The pointer test mainly covers null on both sides: clearing a setting that is already empty
    // ends here. With two addresses weakEqual() decides, and if just one side is null the change
    // goes ahead. Returning early avoids applying parameters and sending a signal when nothing
    // differs.
    if (current == address || (current && address && current->weakEqual(address)))
        return;
    auto params = live->clone();
    params->setMwiServerAddress(address);
    // Zero is taken as success, and only then is the change announced; receivers therefore do not
    // show a server the account refused.
    if (getLibraryObject()->setParams(params) == 0)
        emit mwiServerAddressChanged(value);
}

void AccountModel::setVoicemailAddress(const QString &value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    std::shared_ptr<vorlane::Address> address;
    if (!value.isEmpty() && !(address = interpret(value))) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set VoicemailAddress, failed creating address from %1").arg(value));
        emit setValueFailed(tr("set_voicemail_address_failed_error_message").arg(value));
        return;
    }
    auto params = getLibraryObject()->getParams()->clone();
    // A null address, left over from empty text, removes the voicemail address.
    params->setVoicemailAddress(address);
    applyParams(params);
    emit voicemailAddressChanged(value);
}

void AccountModel::setDialPlan(int index) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Both stay empty for index -1, so the common code below then clears the two parameters.
    std::string prefix, isoCode;
    if (index != -1) {
        const auto plans = vorlane::Factory::get()->getDialPlans();
        // Only -1 or an index of the list is meaningful: any other value changes nothing.
        if (index < 0 || index >= static_cast<int>(plans.size())) {
            qWarning().noquote() << logFormat().arg(QStringLiteral("Unknown dial plan index %1").arg(index));
            // Leaves before the clone, so an unknown index neither alters the account nor sends
            // dialPlanChanged.
            return;
        }
        // The check above guarantees an element at this position: with three plans, index 2
        // reaches the last one and 3 has already been turned away.
        const auto plan = *std::next(plans.begin(), index);
        prefix = plan->getCountryCallingCode();
        isoCode = plan->getIsoCountryCode();
    }
    auto params = getLibraryObject()->getParams()->clone();
    params->setInternationalPrefix(prefix);
    // The country code is stored beside the prefix because calling codes are shared: 1, for
    // example, serves both the United States and Canada, so the prefix alone could not lead back
    // to one plan.
    params->setInternationalPrefixIsoCountryCode(isoCode);
    applyParams(params);
    emit dialPlanChanged(index);
}

void AccountModel::setRegisterEnabled(bool value) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    params->enableRegister(value);
    applyParams(params);
    // The refresh has to follow applyParams(): before that, the account would still hold the
    // parameters with registration switched off. Switching off needs no refresh here.
    if (value)
        getLibraryObject()->refreshRegister();
    emit registerEnabledChanged(value);
}

void AccountModel::setDisplayName(const QString &displayName) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    const auto identity = params->getIdentityAddress();
    // Returning here discards the unused copy; nothing is applied or announced.
    if (!identity)
        return;
    // The identity is cloned before editing because the copied parameters may share the address
    // object with the live account.
    auto changed = identity->clone();
    changed->setDisplayName(Utils::toCoreString(displayName));
    params->setIdentityAddress(changed);
    applyParams(params);
    // Emits the core model's signal although the default account is unchanged. The connected
    // account models answer it in onDefaultAccountChanged() and re-send their display name, which
    // is how the new name reaches receivers.
    if (auto c = core()) {
        if (auto coreModel = CoreModel::getInstance())
            emit coreModel->defaultAccountChanged(c, c->getDefaultAccount());
    }
}

void AccountModel::setPictureUri(const QString &uri) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto params = getLibraryObject()->getParams()->clone();
    // Read before the new value is written below, since the copy is then the only place this
    // method takes the old picture from.
    const QString current = Utils::fromCoreString(params->getPictureUri());
    // An unchanged value must not pass, or the file still in use would be deleted; an empty one
    // means there is no earlier file.
    if (!current.isEmpty() && current != uri) {
        const QString avatarPrefix = QStringLiteral("image://%1/").arg(QStringLiteral("avatar"));
        const QString path =
            current.startsWith(avatarPrefix) ? Paths::getAvatarsDirPath() + current.mid(avatarPrefix.size()) : current;
        // Only files of the avatars folder are ours to delete.
        if (!Utils::isPathInside(path, Paths::getAvatarsDirPath())) {
            qWarning().noquote() << logFormat().arg(QStringLiteral("Old picture is not in the avatars folder, kept: ") +
                                                    path);
        } else if (!QFile::remove(path)) {
            // A failed deletion is only logged, as is a file that was kept, and the new picture is
            // set in either case.
            qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot delete old avatar file at ") + path);
        }
    }
    params->setPictureUri(Utils::toCoreString(uri));
    applyParams(params);
    // No picture signal is emitted directly: the core model's signal makes the account models
    // re-send their picture through announceDefaultAccount(). It has to follow applyParams(),
    // because they read the value back from the account.
    if (auto c = core()) {
        if (auto coreModel = CoreModel::getInstance())
            emit coreModel->defaultAccountChanged(c, c->getDefaultAccount());
    }
}
