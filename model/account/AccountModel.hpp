/*
 * Declares the surface through which other code handles a SIP account. Calls go down to the
 * account, while library callbacks arrive in the protected overrides and leave as signals. The
 * parameter setters answer with a signal named after the parameter, and those that parse an
 * address answer unusable text with setValueFailed instead. The instance itself holds little
 * state, since most values are read from the account on demand.
 */
#pragma once

#include <QObject>
#include <QString>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountListener.hpp>

namespace vorlane {
// Appears here only as the type inside a shared pointer, so the full definition is left to the
// files that call the core.
class Core;
} // namespace vorlane
// Left incomplete because records are passed by shared pointer; code that reads their fields has
// to include the full type.
class AccountUserData;

// Library-thread wrapper of one SIP account: its callbacks as signals, its parameters, presence and
// per-account settings. The implementation is split by area: AccountModel.cpp (life cycle, counts,
// message waiting, removal), AccountModelParams.cpp (parameters), AccountModelPresence.cpp (presence).
class AccountModel : public ::Listener<vorlane::Account, vorlane::AccountListener>,
                     public vorlane::AccountListener,
                     public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountModel)
public:
    // The account must not be null, since the getters call into it without a test. A parent, if
    // given, becomes the Qt owner of the model.
    explicit AccountModel(const std::shared_ptr<vorlane::Account> &account, QObject *parent = nullptr);
    // Checks for the library thread, so the last owner has to release the model there.
    ~AccountModel() override;

    // --- Counts, default account, removal ------------------------------------------------
    [[nodiscard]] int getMissedCallsCount() const;
    [[nodiscard]] int getUnreadMessagesCount() const;
    // Asked from the account on each call rather than cached, so two calls may give different
    // lists.
    [[nodiscard]] std::list<std::shared_ptr<vorlane::ChatRoom>> getChatRooms() const;
    // Re-sends the present counts without changing them, for a receiver that connected after the
    // last change.
    void refreshUnreadNotifications();
    void resetMissedCallsCount();
    void setDefault();
    // Only starts the removal; removed() marks its end.
    void removeAccount();

    // --- Per-account settings ------------------------------------------------------------
    [[nodiscard]] bool getNotificationsAllowed() const;
    void setNotificationsAllowed(bool value);
    [[nodiscard]] bool getForwardToVoicemailInDndPresence() const;
    [[nodiscard]] std::string getConfigAccountUiSection() const;
    [[nodiscard]] bool getShowMwi() const;
    [[nodiscard]] int getVoicemailCount() const;

    // Message-waiting records, process-wide, keyed by the library account.
    [[nodiscard]] static std::shared_ptr<AccountUserData> getUserData(const std::shared_ptr<vorlane::Account> &account);
    static void setUserData(const std::shared_ptr<vorlane::Account> &account,
                            const std::shared_ptr<AccountUserData> &data);
    static void removeUserData(const std::shared_ptr<vorlane::Account> &account);

    // --- Parameters (AccountModelParams.cpp) ---------------------------------------------
    [[nodiscard]] QString getRegistrarUri() const;
    [[nodiscard]] vorlane::TransportType getTransport() const;
    // Reports the first route only, and an empty text when there is none.
    [[nodiscard]] QString getOutboundProxyUri() const;
    [[nodiscard]] QString getStunServer() const;
    // False also when the account has no NAT policy.
    [[nodiscard]] bool getIceEnabled() const;
    [[nodiscard]] bool getAvpfEnabled() const;
    [[nodiscard]] bool getBundleModeEnabled() const;
    [[nodiscard]] int getExpire() const;
    [[nodiscard]] QString getConferenceFactoryAddress() const;
    [[nodiscard]] QString getAudioVideoConferenceFactoryAddress() const;
    [[nodiscard]] QString getCcmpServerUrl() const;
    [[nodiscard]] QString getQuorinServerUrl() const;
    // Returns the full address form, with a display name if there is one, where the other address
    // getters return the bare URI.
    [[nodiscard]] QString getMwiServerAddress() const;
    [[nodiscard]] QString getVoicemailAddress() const;

    void setRegistrarUri(const QString &value);
    // With save false the account stays as it is, and just the signals carry the new transport and
    // the address rewritten for it.
    void setTransport(vorlane::TransportType transport, bool save);
    void setOutboundProxyUri(const QString &value);
    void setStunServer(const QString &value);
    void setIceEnabled(bool value);
    void setAvpfEnabled(bool value);
    void setBundleModeEnabled(bool value);
    void setExpire(int value);
    void setConferenceFactoryAddress(const QString &value);
    void setAudioVideoConferenceFactoryAddress(const QString &value);
    void setCcmpServerUrl(const QString &value);
    void setQuorinServerUrl(const QString &value);
    void setMwiServerAddress(const QString &value);
    void setVoicemailAddress(const QString &value);
    // The index counts from 0 into the factory's list of dial plans; -1 clears the prefix and the
    // country code.
    void setDialPlan(int index);
    void setRegisterEnabled(bool value);
    // The name is stored inside the identity address, so an account without an identity ignores
    // the call.
    void setDisplayName(const QString &displayName);
    // Besides storing the new value, this deletes the previous picture file when it lies in the
    // avatars folder.
    void setPictureUri(const QString &uri);

    // --- Presence (AccountModelPresence.cpp) ---------------------------------------------
    void setPresence(VorlaneEnums::Presence presence, bool userInitiated, bool resetToAuto, const QString &note);
    [[nodiscard]] VorlaneEnums::Presence getPresence() const;

signals:
    void registrationStateChanged(const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                  const std::string &message);
    void conferenceInformationUpdated(const std::shared_ptr<vorlane::Account> &account,
                                      const std::list<std::shared_ptr<vorlane::ConferenceInfo>> &infos);
    // Sent whenever the core model reports a change, even if the value stays the same: when the
    // default moves from A to B, a third account's model reports false again.
    void defaultAccountChanged(bool isDefault);
    // Follows each defaultAccountChanged, so it may repeat a value the receiver already has.
    void pictureUriChanged(QString uri);
    void displayNameChanged(QString displayName);
    void unreadNotificationsChanged(int unreadMessagesCount, int unreadCallsCount);
    void notificationsAllowedChanged(bool value);
    void voicemailCountChanged(int count);
    void showMwiChanged(bool show);
    // Belongs to removals asked for through removeAccount(); an account the core drops without
    // that request does not produce it.
    void removed();

    // Parameters.
    void registrarUriChanged(QString value);
    // Comes from setTransport() and also from setRegistrarUri(), because the transport is part of
    // the server address.
    void transportChanged(vorlane::TransportType transport);
    void outboundProxyUriChanged(QString value);
    void stunServerChanged(QString value);
    void iceEnabledChanged(bool value);
    void avpfEnabledChanged(bool value);
    void bundleModeEnabledChanged(bool value);
    void expireChanged(int value);
    void conferenceFactoryAddressChanged(QString value);
    void audioVideoConferenceFactoryAddressChanged(QString value);
    void ccmpServerUrlChanged(QString value);
    void quorinServerUrlChanged(QString value);
    void mwiServerAddressChanged(QString value);
    void voicemailAddressChanged(QString value);
    void dialPlanChanged(int index);
    void registerEnabledChanged(bool value);
    // Carries translated text for the user; the account's parameters are left as they were.
    void setValueFailed(QString errorMessage);

    // Presence.
    void presenceChanged(VorlaneEnums::Presence presence, bool userInitiated);

public slots:
    // Takes no arguments although the core model's signal carries some; it asks the core for the
    // present default itself.
    void onDefaultAccountChanged();

protected:
    void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                    const std::string &message) override;
    void
    onMessageWaitingIndicationChanged(const std::shared_ptr<vorlane::Account> &account,
                                      const std::shared_ptr<const vorlane::MessageWaitingIndication> &mwi) override;
    void onConferenceInformationUpdated(const std::shared_ptr<vorlane::Account> &account,
                                        const std::list<std::shared_ptr<vorlane::ConferenceInfo>> &infos) override;
    void onRemoveListener() override;

private:
    [[nodiscard]] std::shared_ptr<vorlane::Core> core() const;
    void emitUnreadNotifications();
    void completeRemoval(const QString &text);
    // Only a removal that is finished without a further state change ends here.
    void onCoreAccountRemoved(const std::shared_ptr<vorlane::Account> &account);
    // An address from the text through the core's interpretation; null when none results.
    [[nodiscard]] std::shared_ptr<vorlane::Address> interpret(const QString &text) const;
    void applyParams(const std::shared_ptr<vorlane::AccountParams> &params);
    void announceDefaultAccount();

    // Once set it is not reset, so it holds for the rest of the model's life.
    bool m_removalRequested = false;
    static std::map<std::shared_ptr<vorlane::Account>, std::shared_ptr<AccountUserData>> s_userData;
};
