// The presence operations of AccountModel.
#include "model/account/AccountModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/AccountParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/PresenceModel.hpp>

namespace {
QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

VorlaneEnums::Presence AccountModel::getPresence() const {
    auto c = core();
    return ToolModel::toAppPresence(c ? c->getPresenceModel() : nullptr);
}

// Checks run before any write: publishing must be enabled, the core On, the presence defined and
// no explicit user choice in the way. Otherwise the method returns with nothing stored or
// published. Must be called on the library thread.
void AccountModel::setPresence(VorlaneEnums::Presence presence, bool userInitiated, bool resetToAuto,
                               const QString &note) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto account = getLibraryObject();
    if (!account->getParams()->publishEnabled()) {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("cannot set presence as publish is disabled in account params, return"));
        return;
    }
    qDebug().noquote() << logFormat().arg(QStringLiteral("presence set request to: ") +
                                          VorlaneEnums::presenceToString(presence) +
                                          QStringLiteral(" | user initiated? ") + yesNo(userInitiated) +
                                          QStringLiteral(" | reset to auto? ") + yesNo(resetToAuto));
    auto c = core();
    if (!c || c->getGlobalState() != vorlane::GlobalState::On) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set presence this time as core state is not ON"));
        return;
    }
    if (presence == VorlaneEnums::Presence::Undefined) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to set Undefined presence"));
        return;
    }
    const auto config = c->getConfig();
    const std::string section = ToolModel::getAccountConfigSection(account);
    const std::string explicitPresence = config->getString(section, "explicit_presence", "");
    // An automatic change yields to a stored explicit choice. With a choice stored, a call with
    // both flags false stops here, while userInitiated or resetToAuto gets past; an empty entry
    // means no choice was made.
    if (!userInitiated && !resetToAuto && !explicitPresence.empty()) {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("Ignoring automatic presence update, as user already set a presence explicitely : ") +
            Utils::fromCoreString(explicitPresence));
        return;
    }
    if (userInitiated) {
        config->setString(section, "explicit_presence", Utils::toCoreString(VorlaneEnums::presenceToString(presence)));
        config->sync();
    }
    // Comes after the write above, so a call with both flags set ends with the entry removed and
    // later automatic updates accepted again.
    if (resetToAuto) {
        config->cleanEntry(section, "explicit_presence");
        config->sync();
    }
    // The note is replaced on each call that gets this far, so an empty note overwrites a stored
    // one.
    config->setString(section, "presence_note", Utils::toCoreString(note));
    config->sync();

    account->setPresenceModel(ToolModel::createPresenceModel(presence, note));
    // Subscriptions follow the presence: Offline switches them off for each friend list, and
    // another value switches them on again.
    for (const auto &list : c->getFriendsLists())
        list->enableSubscriptions(presence != VorlaneEnums::Presence::Offline);

    // Offline and DoNotDisturb block notifications outright. Busy and Away ask the account's own
    // setting, which defaults to allowed, and the remaining values allow them.
    bool allowed = true;
    switch (presence) {
    case VorlaneEnums::Presence::Offline:
    case VorlaneEnums::Presence::DoNotDisturb:
        allowed = false;
        break;
    case VorlaneEnums::Presence::Busy:
        allowed = config->getBool(section, "allow_notifications_in_presence_busy", true);
        break;
    case VorlaneEnums::Presence::Away:
        allowed = config->getBool(section, "allow_notifications_in_presence_away", true);
        break;
    default:
        break;
    }
    setNotificationsAllowed(allowed);

    // While the separate do-not-disturb setting is on, ringing is left as it is. Otherwise it is
    // set on each change, so leaving DoNotDisturb turns it back on.
    if (!SettingsModel::dndEnabled(config)) {
        if (auto settings = SettingsModel::getInstance())
            settings->enableRinging(presence != VorlaneEnums::Presence::DoNotDisturb);
    }
    emit presenceChanged(presence, userInitiated);
}
