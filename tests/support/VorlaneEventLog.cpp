/*
 * Turns each callback into one line and passes it through add(), which also checks that the core
 * was dispatching at that moment. A registration change can reach the log twice, through the
 * core's listener and through the account's; the words "core" and "account" keep the two apart and
 * show their order. Besides the lines, the log keeps the account's message texts and the latest
 * authentication request.
 */
#include "support/VorlaneEventLog.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/MessageWaitingIndication.hpp>

// The table is indexed by the enum's value, so its order must match the enum. A value outside 0 to
// 5 is written as its number, so 9 gives "9".
QString VorlaneEventLog::stateName(vorlane::RegistrationState state) {
    static const char *names[] = {"None", "Progress", "Ok", "Cleared", "Failed", "Refreshing"};
    const int index = static_cast<int>(state);
    return index >= 0 && index < 6 ? QString::fromLatin1(names[index]) : QString::number(index);
}

// A missing account gives "null" and an account without an identity gives "?", so a line can be
// written in both cases.
QString VorlaneEventLog::userOf(const std::shared_ptr<vorlane::Account> &account) {
    if (!account)
        return QStringLiteral("null");
    const auto identity = account->getParams()->getIdentityAddress();
    return identity ? QString::fromStdString(identity->getUsername()) : QStringLiteral("?");
}

// The flag is only ever raised here, so a single callback outside dispatch shows for good, however
// many proper ones follow. A null core counts as outside too, and the line is added in either
// case.
void VorlaneEventLog::add(const std::shared_ptr<vorlane::Core> &core, const QString &line) {
    if (!core || !vorlane::isDispatching(*core))
        outsideIterate = true;
    events << line;
}

void VorlaneEventLog::onAccountRegistrationStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                                        const std::shared_ptr<vorlane::Account> &account,
                                                        vorlane::RegistrationState state, const std::string &) {
    // The account's state already equals the reported one.
    const QString suffix = account->getState() == state ? QString() : QStringLiteral(" (stale)");
    // The line reads like "core 1001: Ok", with " (stale)" at the end when the account already
    // reports another state than the callback.
    add(core, QStringLiteral("core %1: %2%3").arg(userOf(account), stateName(state), suffix));
}

void VorlaneEventLog::onDefaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                                              const std::shared_ptr<vorlane::Account> &account) {
    // Without an account the line is "default null".
    add(core, QStringLiteral("default %1").arg(userOf(account)));
}

void VorlaneEventLog::onAccountAdded(const std::shared_ptr<vorlane::Core> &core,
                                     const std::shared_ptr<vorlane::Account> &account) {
    add(core, QStringLiteral("added %1").arg(userOf(account)));
}

void VorlaneEventLog::onAccountRemoved(const std::shared_ptr<vorlane::Core> &core,
                                       const std::shared_ptr<vorlane::Account> &account) {
    // The state is read during the callback, so the line shows how far the account had got when it
    // was removed.
    add(core, QStringLiteral("removed %1 in %2").arg(userOf(account), stateName(account->getState())));
}

void VorlaneEventLog::onAuthenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                                const std::shared_ptr<vorlane::AuthInfo> &info,
                                                vorlane::AuthMethod method) {
    lastAuthRequest = info;
    // Every method other than Bearer is written as "digest".
    add(core, QStringLiteral("auth %1 %2")
                  .arg(QString::fromStdString(info->getUsername()),
                       method == vorlane::AuthMethod::Bearer ? "bearer" : "digest"));
}

void VorlaneEventLog::onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account,
                                                 vorlane::RegistrationState state, const std::string &message) {
    // The core's callback for the same change leaves its text out, so the list holds one entry for
    // each account callback.
    messages << QString::fromStdString(message);
    const QString suffix = account->getState() == state ? QString() : QStringLiteral(" (stale)");
    // This callback brings no core, so the check in add() uses the one the account names.
    add(account->getCore(), QStringLiteral("account %1: %2%3").arg(userOf(account), stateName(state), suffix));
}

void VorlaneEventLog::onMessageWaitingIndicationChanged(
    const std::shared_ptr<vorlane::Account> &account,
    const std::shared_ptr<const vorlane::MessageWaitingIndication> &mwi) {
    // The line ends with the flag as 1 or 0 and the new messages of the last summary, or 0 without
    // summaries: "mwi 1001 1 3".
    const auto summaries = mwi->getSummaries();
    add(account->getCore(), QStringLiteral("mwi %1 %2 %3")
                                .arg(userOf(account))
                                .arg(mwi->hasMessageWaiting())
                                .arg(summaries.empty() ? 0 : summaries.back()->getNbNew()));
}
