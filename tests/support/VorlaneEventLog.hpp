/*
 * Declares one listener that can be added to a core and to its accounts at once, so that the
 * callbacks of both end up in a single ordered list. Tests read the public fields directly. The
 * fields have no lock, so the callbacks and their reader must share a thread.
 */
#pragma once

#include <QStringList>

#include <memory>

#include <vorlane/AccountListener.hpp>
#include <vorlane/CoreListener.hpp>

// Writes core and account callbacks as short lines, for comparing sequences in tests.
class VorlaneEventLog : public vorlane::CoreListener, public vorlane::AccountListener {
public:
    void onAccountRegistrationStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                           const std::shared_ptr<vorlane::Account> &account,
                                           vorlane::RegistrationState state, const std::string &message) override;
    void onDefaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                                 const std::shared_ptr<vorlane::Account> &account) override;
    void onAccountAdded(const std::shared_ptr<vorlane::Core> &core,
                        const std::shared_ptr<vorlane::Account> &account) override;
    void onAccountRemoved(const std::shared_ptr<vorlane::Core> &core,
                          const std::shared_ptr<vorlane::Account> &account) override;
    void onAuthenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                   const std::shared_ptr<vorlane::AuthInfo> &info, vorlane::AuthMethod method) override;
    // Called only for accounts the log was added to, unlike the core's callback above.
    void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                    const std::string &message) override;
    void
    onMessageWaitingIndicationChanged(const std::shared_ptr<vorlane::Account> &account,
                                      const std::shared_ptr<const vorlane::MessageWaitingIndication> &mwi) override;

    static QString stateName(vorlane::RegistrationState state);
    static QString userOf(const std::shared_ptr<vorlane::Account> &account);

    // One line for each callback, in order of delivery; whoever reads the list may empty it
    // between steps.
    QStringList events;
    // Filled by onRegistrationStateChanged() alone, empty texts included, so its entries do not
    // line up with those of events.
    QStringList messages;
    // Emptying events does not reset it, so it speaks for all callbacks so far.
    bool outsideIterate = false;
    // Null until a request comes; a later one replaces it.
    std::shared_ptr<vorlane::AuthInfo> lastAuthRequest;

private:
    void add(const std::shared_ptr<vorlane::Core> &core, const QString &line);
};
