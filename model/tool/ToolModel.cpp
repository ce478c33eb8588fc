/*
 * Builds the user agent text, converts presence between the application and the library, and looks
 * up accounts and audio devices. The functions are static and keep no state between calls: those
 * that need the core fetch it anew through CoreModel and return null, or a fallback name, when
 * there is none. Both presence conversions read the same constant table, so a change to a row
 * affects what is published as well as what is understood. A lookup by address text first has the
 * core interpret the text and then goes through the lookup by address object.
 */
#include "model/tool/ToolModel.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QSysInfo>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/PresenceActivity.hpp>
#include <vorlane/PresenceModel.hpp>

QString ToolModel::computeUserAgent(const std::shared_ptr<vorlane::Config> &config) {
    const QString product =
        QStringLiteral("Zarnith-Desktop").remove(u' ') + QLatin1Char('/') + QCoreApplication::applicationVersion();
    QString device = SettingsModel::getDeviceName(config);
    // The device name ends up inside a parenthesised comment, so its own parentheses are escaped:
    // "Desk (2)" becomes "Desk \(2\)". Backslashes must be doubled first; done last, that step
    // would also double the ones just added before the parentheses.
    device.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("("), QLatin1String("\\("))
        .replace(QLatin1String(")"), QLatin1String("\\)"));
    // The four values are filled in one pass, so a device name containing "%3" stays as it is.
    // Apostrophes are removed from the finished text, which covers the device and system names
    // too: "Ann's PC" becomes "Anns PC".
    return QStringLiteral("%1 (%2) %3 Qt/%4 VorlaneSDK")
        .arg(product, device, Utils::getOsProduct(), QLatin1String(qVersion()))
        .remove(u'\'');
}

std::shared_ptr<vorlane::Core> ToolModel::libraryCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

// --- Accounts and presence ---------------------------------------------------------------

namespace {
struct PresenceMapping {
    VorlaneEnums::Presence presence;
    bool hasActivity;
    vorlane::PresenceActivity::Type activity;
    const char *description;
};
// Read by presence when publishing and by activity type when receiving, so both should stay unique
// among the rows that have an activity. Online has none: its Unknown type merely fills the field
// and is never used, because hasActivity is tested first. The description is sent along but plays
// no part in reading a presence back.
constexpr PresenceMapping kPresenceMappings[] = {
    {VorlaneEnums::Presence::Online, false, vorlane::PresenceActivity::Type::Unknown, ""},
    {VorlaneEnums::Presence::Busy, true, vorlane::PresenceActivity::Type::Busy, "busy"},
    {VorlaneEnums::Presence::DoNotDisturb, true, vorlane::PresenceActivity::Type::Other, "dnd"},
    {VorlaneEnums::Presence::Offline, true, vorlane::PresenceActivity::Type::PermanentAbsence, "offline"},
    {VorlaneEnums::Presence::Away, true, vorlane::PresenceActivity::Type::Away, "away"},
};
} // namespace

std::shared_ptr<vorlane::Account> ToolModel::findAccount(const std::shared_ptr<const vorlane::Address> &address) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core || !address)
        return nullptr;
    for (const auto &account : core->getAccountList()) {
        const auto params = account->getParams();
        // An account without parameters or identity is passed over, and the search goes on with
        // the next one.
        const auto identity = params ? params->getIdentityAddress() : nullptr;
        if (identity && identity->weakEqual(address))
            return account;
    }
    return nullptr;
}

std::shared_ptr<vorlane::Account> ToolModel::findAccount(const QString &address) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return nullptr;
    // The result needs no check here, since the overload for address objects returns null for a
    // null address.
    return findAccount(core->interpretUrl(Utils::toCoreString(address), false));
}

// The index is the account's current position, found by comparing pointers: the second account
// gives "proxy_1". The name therefore follows the order of the list and can change when accounts
// are added or removed. Without a core the answer is "account", as for an unlisted account.
std::string ToolModel::getAccountConfigSection(const std::shared_ptr<vorlane::Account> &account) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (core && account) {
        int index = 0;
        for (const auto &listed : core->getAccountList()) {
            if (listed == account)
                return "proxy_" + std::to_string(index);
            ++index;
        }
    }
    return "account";
}

std::shared_ptr<vorlane::PresenceModel> ToolModel::createPresenceModel(VorlaneEnums::Presence presence,
                                                                       const QString &note) {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return nullptr;
    if (presence == VorlaneEnums::Presence::Undefined) {
        qWarning().noquote() << QStringLiteral("[ToolModel]: %1")
                                    .arg(QStringLiteral("Trying to build PresenceModel from Undefined presence "));
        return nullptr;
    }
    auto model = core->createPresenceModel();
    for (const auto &mapping : kPresenceMappings) {
        if (mapping.presence != presence)
            continue;
        // The basic status is Open for every row, Offline included, because toAppPresence reads
        // any other status as Undefined. What tells Offline apart is its PermanentAbsence
        // activity.
        model->setBasicStatus(vorlane::PresenceBasicStatus::Open);
        if (mapping.hasActivity)
            model->setActivity(mapping.activity, mapping.description);
    }
    // The note is tagged with the language part of the locale name, so "fr_FR" gives "fr". An
    // empty note is left out altogether.
    if (!note.isEmpty())
        model->addNote(Utils::toCoreString(note), Utils::toCoreString(QLocale().name().left(2)));
    return model;
}

// Reverses createPresenceModel: an open model without an activity is Online, otherwise the first
// table row with the same activity type decides. Since DoNotDisturb is published as Other, any
// activity of type Other is read as DoNotDisturb, whatever its description.
VorlaneEnums::Presence ToolModel::toAppPresence(const std::shared_ptr<const vorlane::PresenceModel> &model) {
    if (!model || model->getBasicStatus() != vorlane::PresenceBasicStatus::Open)
        return VorlaneEnums::Presence::Undefined;
    const auto activity = model->getActivity();
    if (!activity)
        return VorlaneEnums::Presence::Online;
    for (const auto &mapping : kPresenceMappings)
        if (mapping.hasActivity && mapping.activity == activity->getType())
            return mapping.presence;
    qWarning().noquote() << QStringLiteral("[ToolModel]: %1")
                                .arg(QStringLiteral("unhandled core activity type : ") +
                                     QString::number(static_cast<int>(activity->getType())));
    return VorlaneEnums::Presence::Undefined;
}

// --- Audio devices -----------------------------------------------------------------------------

QVariantMap ToolModel::audioDeviceToVariant(const std::shared_ptr<vorlane::AudioDevice> &device) {
    // Both keys are set in every case, so a reader of the map need not test for them.
    QVariantMap map;
    map[QStringLiteral("id")] = device ? Utils::fromCoreString(device->getId()) : QString();
    map[QStringLiteral("display_name")] = device
                                              ? Utils::fromCoreString(device->getDeviceName())
                                              : QCoreApplication::translate("ToolModel", "unknown_audio_device_name");
    return map;
}

std::shared_ptr<vorlane::AudioDevice> ToolModel::findAudioDevice(const QString &id,
                                                                 vorlane::AudioDevice::Capabilities capability) {
    checkLibraryThread(QStringLiteral("[ToolModel]: findAudioDevice"));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return nullptr;
    const std::string wanted = Utils::toCoreString(id);
    // A device with the wanted id but without the capability does not end the search; a later
    // entry may still match both.
    for (const auto &device : core->getExtendedAudioDevices())
        if (device && device->hasCapability(capability) && device->getId() == wanted)
            return device;
    return nullptr;
}
