/*
 * Mirrors one account's values for QML, so that property reads come from members while the library
 * object stays on its own thread. Values take two routes: a property written through an "l" signal
 * changes here once the model reports it back, whereas an editable parameter changes here first
 * and reaches the model with save(). Both routes run through the connections made in setSelf(), so
 * the object has to be wired before it can ask or hear anything. save() and undo() carry the
 * parameters between the threads in a temporary copy, so the library thread does not touch the
 * members that QML is reading.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"
#include <vorlane/AccountTypes.hpp>

namespace vorlane {
// A forward declaration is enough, since this header uses Account only through std::shared_ptr and
// references to it. RegistrationState is passed by value below.
class Account;
} // namespace vorlane
class AccountModel;
class CoreModel;

// UI-thread object of one SIP account as QML sees it: identity, registration state with its texts,
// presence, unread counts, voicemail indication, dial plans and the editable account parameters.
// Requests ("l" signals) reach the library-thread AccountModel; its reports come back as property
// changes. Parameter edits stay on the object until save(); undo() reads the model's values back.
class AccountCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountCore)
    Q_PROPERTY(QString contactAddress READ getContactAddress CONSTANT)
    Q_PROPERTY(QString identityAddress READ getIdentityAddress CONSTANT)
    Q_PROPERTY(QString pictureUri READ getPictureUri WRITE lSetPictureUri NOTIFY pictureUriChanged)
    Q_PROPERTY(
        VorlaneEnums::RegistrationState registrationState READ getRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(bool isDefaultAccount READ getIsDefaultAccount NOTIFY defaultAccountChanged)
    Q_PROPERTY(int unreadNotifications READ getUnreadNotifications NOTIFY unreadNotificationsChanged)
    Q_PROPERTY(int unreadCallNotifications READ getUnreadCallNotifications NOTIFY unreadCallNotificationsChanged)
    Q_PROPERTY(
        int unreadMessageNotifications READ getUnreadMessageNotifications NOTIFY unreadMessageNotificationsChanged)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE lSetDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QVariantList dialPlans READ getDialPlans CONSTANT)
    Q_PROPERTY(QVariantMap dialPlan READ getDialPlan WRITE lSetDialPlan NOTIFY dialPlanChanged)
    Q_PROPERTY(
        QString humaneReadableRegistrationState READ getHumaneReadableRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(QString humaneReadableRegistrationStateExplained READ getHumaneReadableRegistrationStateExplained NOTIFY
                   registrationStateChanged)
    Q_PROPERTY(bool registerEnabled READ getRegisterEnabled WRITE lSetRegisterEnabled NOTIFY registerEnabledChanged)
    Q_PROPERTY(QVariantList devices READ getDevices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(bool notificationsAllowed READ getNotificationsAllowed WRITE lSetNotificationsAllowed NOTIFY
                   notificationsAllowedChanged)
    Q_PROPERTY(
        QString mwiServerAddress READ getMwiServerAddress WRITE setMwiServerAddress NOTIFY mwiServerAddressChanged)
    Q_PROPERTY(QStringList transports READ getTransports CONSTANT)
    Q_PROPERTY(QString transport READ getTransport WRITE setTransport NOTIFY transportChanged)
    Q_PROPERTY(QString registrarUri READ getRegistrarUri WRITE setRegistrarUri NOTIFY registrarUriChanged)
    Q_PROPERTY(
        QString outboundProxyUri READ getOutboundProxyUri WRITE setOutboundProxyUri NOTIFY outboundProxyUriChanged)
    Q_PROPERTY(QString stunServer READ getStunServer WRITE setStunServer NOTIFY stunServerChanged)
    Q_PROPERTY(bool iceEnabled READ getIceEnabled WRITE setIceEnabled NOTIFY iceEnabledChanged)
    Q_PROPERTY(bool avpfEnabled READ getAvpfEnabled WRITE setAvpfEnabled NOTIFY avpfEnabledChanged)
    Q_PROPERTY(
        bool bundleModeEnabled READ getBundleModeEnabled WRITE setBundleModeEnabled NOTIFY bundleModeEnabledChanged)
    Q_PROPERTY(int expire READ getExpire WRITE setExpire NOTIFY expireChanged)
    Q_PROPERTY(QString conferenceFactoryAddress READ getConferenceFactoryAddress WRITE setConferenceFactoryAddress
                   NOTIFY conferenceFactoryAddressChanged)
    Q_PROPERTY(QString audioVideoConferenceFactoryAddress READ getAudioVideoConferenceFactoryAddress WRITE
                   setAudioVideoConferenceFactoryAddress NOTIFY audioVideoConferenceFactoryAddressChanged)
    Q_PROPERTY(QString quorinServerUrl READ getQuorinServerUrl WRITE setQuorinServerUrl NOTIFY quorinServerUrlChanged)
    Q_PROPERTY(bool isSaved READ getIsSaved WRITE setIsSaved NOTIFY isSavedChanged)
    Q_PROPERTY(
        QString voicemailAddress READ getVoicemailAddress WRITE setVoicemailAddress NOTIFY voicemailAddressChanged)
    Q_PROPERTY(VorlaneEnums::Presence presence READ getPresence WRITE setPresenceRequest NOTIFY presenceChanged)
    Q_PROPERTY(QColor presenceColor READ getPresenceColor NOTIFY presenceChanged)
    Q_PROPERTY(QUrl presenceIcon READ getPresenceIcon NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceStatus READ getPresenceStatus NOTIFY presenceChanged)
    Q_PROPERTY(QColor registrationColor READ getRegistrationColor NOTIFY registrationStateChanged)
    Q_PROPERTY(QUrl registrationIcon READ getRegistrationIcon NOTIFY registrationStateChanged)
    Q_PROPERTY(VorlaneEnums::Presence explicitPresence READ getExplicitPresence WRITE setExplicitPresence NOTIFY
                   presenceChanged)
    Q_PROPERTY(QString presenceNote READ getPresenceNote WRITE setPresenceNote NOTIFY presenceChanged)
    Q_PROPERTY(int maxPresenceNoteSize READ getMaxPresenceNoteSize CONSTANT)
    Q_PROPERTY(bool publishEnabled READ getPublishEnabled CONSTANT)
    Q_PROPERTY(QString ccmpServerUrl READ getCcmpServerUrl WRITE setCcmpServerUrl NOTIFY ccmpServerUrlChanged)
    Q_PROPERTY(int voicemailCount READ getVoicemailCount WRITE setVoicemailCount NOTIFY voicemailCountChanged)
    Q_PROPERTY(bool showMwi READ getShowMwi WRITE setShowMwi NOTIFY showMwiChanged)

public:
    // Builds the object on the library thread, moves it to the UI thread, then wires it.
    [[nodiscard]] static QSharedPointer<AccountCore> create(const std::shared_ptr<vorlane::Account> &account);
    explicit AccountCore(const std::shared_ptr<vorlane::Account> &account);
    // A value carrier for save and undo: no model, no connections, never shown to QML.
    AccountCore(const AccountCore &other);
    ~AccountCore() override;

    // Expects the shared pointer that owns this very object, because both connections are made
    // from it. Until it has run, save(), undo() and removeAccount() return at once and the "l"
    // signals do not reach the model. Once the connection exists, a further call changes nothing.
    void setSelf(const QSharedPointer<AccountCore> &me);
    // Hands out a reference to the member, so a closure that may run later should capture its own
    // copy of the shared pointer, as the request handlers do. The pointer is null in a value copy.
    [[nodiscard]] const std::shared_ptr<AccountModel> &getAccountModel() const { return m_accountModel; }

    [[nodiscard]] QString getContactAddress() const { return m_contactAddress; }
    [[nodiscard]] QString getIdentityAddress() const { return m_identityAddress; }
    [[nodiscard]] QString getPictureUri() const { return m_pictureUri; }
    [[nodiscard]] VorlaneEnums::RegistrationState getRegistrationState() const { return m_registrationState; }
    [[nodiscard]] bool getIsDefaultAccount() const { return m_isDefaultAccount; }
    [[nodiscard]] int getUnreadNotifications() const { return m_unreadNotifications; }
    [[nodiscard]] int getUnreadCallNotifications() const { return m_unreadCallNotifications; }
    [[nodiscard]] int getUnreadMessageNotifications() const { return m_unreadMessageNotifications; }
    [[nodiscard]] QString getDisplayName() const { return m_displayName; }
    // The list has to stay as it was built: the dialPlanChanged handler reads it on the model's
    // side without a lock, and QML is told it is constant.
    [[nodiscard]] QVariantList getDialPlans() const { return m_dialPlans; }
    [[nodiscard]] QVariantMap getDialPlan() const { return m_dialPlan; }
    // The state's texts, colour and icon have no members of their own and share
    // registrationStateChanged as their notifier. Set m_registrationState before emitting that
    // signal, or QML reads them again for the old state.
    [[nodiscard]] QString getHumaneReadableRegistrationState() const;
    // The text of each registration state, as the registration state property shows them; the account pill
    // measures the widest.
    [[nodiscard]] Q_INVOKABLE QStringList registrationStateTexts() const;
    [[nodiscard]] QString getHumaneReadableRegistrationStateExplained() const;
    [[nodiscard]] bool getRegisterEnabled() const { return m_registerEnabled; }
    [[nodiscard]] QVariantList getDevices() const { return m_devices; }
    void setDevices(const QVariantList &devices);
    [[nodiscard]] bool getNotificationsAllowed() const { return m_notificationsAllowed; }
    [[nodiscard]] QStringList getTransports() const { return m_transports; }
    [[nodiscard]] VorlaneEnums::Presence getPresence() const { return m_presence; }
    [[nodiscard]] QColor getPresenceColor() const;
    [[nodiscard]] QUrl getPresenceIcon() const;
    [[nodiscard]] QString getPresenceStatus() const;
    [[nodiscard]] QColor getRegistrationColor() const;
    [[nodiscard]] QUrl getRegistrationIcon() const;
    [[nodiscard]] VorlaneEnums::Presence getExplicitPresence() const { return m_explicitPresence; }
    void setExplicitPresence(VorlaneEnums::Presence presence);
    [[nodiscard]] QString getPresenceNote() const { return m_presenceNote; }
    void setPresenceNote(const QString &note);
    [[nodiscard]] int getMaxPresenceNoteSize() const { return m_maxPresenceNoteSize; }
    [[nodiscard]] bool getPublishEnabled() const { return m_publishEnabled; }
    [[nodiscard]] int getVoicemailCount() const { return m_voicemailCount; }
    void setVoicemailCount(int count);
    [[nodiscard]] bool getShowMwi() const { return m_showMwi; }
    void setShowMwi(bool show);

    // Editable parameters: kept here until save().
    [[nodiscard]] QString getMwiServerAddress() const { return m_mwiServerAddress; }
    void setMwiServerAddress(const QString &value);
    [[nodiscard]] QString getTransport() const { return m_transport; }
    void setTransport(const QString &value);
    [[nodiscard]] QString getRegistrarUri() const { return m_registrarUri; }
    void setRegistrarUri(const QString &value);
    [[nodiscard]] QString getOutboundProxyUri() const { return m_outboundProxyUri; }
    void setOutboundProxyUri(const QString &value);
    [[nodiscard]] QString getStunServer() const { return m_stunServer; }
    void setStunServer(const QString &value);
    [[nodiscard]] bool getIceEnabled() const { return m_iceEnabled; }
    void setIceEnabled(bool value);
    [[nodiscard]] bool getAvpfEnabled() const { return m_avpfEnabled; }
    void setAvpfEnabled(bool value);
    [[nodiscard]] bool getBundleModeEnabled() const { return m_bundleModeEnabled; }
    void setBundleModeEnabled(bool value);
    [[nodiscard]] int getExpire() const { return m_expire; }
    void setExpire(int value);
    [[nodiscard]] QString getConferenceFactoryAddress() const { return m_conferenceFactoryAddress; }
    void setConferenceFactoryAddress(const QString &value);
    [[nodiscard]] QString getAudioVideoConferenceFactoryAddress() const { return m_audioVideoConferenceFactoryAddress; }
    void setAudioVideoConferenceFactoryAddress(const QString &value);
    [[nodiscard]] QString getQuorinServerUrl() const { return m_quorinServerUrl; }
    void setQuorinServerUrl(const QString &value);
    [[nodiscard]] QString getCcmpServerUrl() const { return m_ccmpServerUrl; }
    void setCcmpServerUrl(const QString &value);
    [[nodiscard]] QString getVoicemailAddress() const { return m_voicemailAddress; }
    void setVoicemailAddress(const QString &value);
    [[nodiscard]] bool getIsSaved() const { return m_isSaved; }
    void setIsSaved(bool saved);

    Q_INVOKABLE void removeAccount();
    // The work crosses to the library thread and back. A caller that needs the outcome should
    // follow isSaved and the change signals instead of reading the values right after the call.
    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void resetToAutomaticPresence();

    // Copy steps of save and undo.
    void writeIntoModel(const std::shared_ptr<AccountModel> &model) const;
    // Meant for the temporary copy in undo(), on the library thread. Called on the object QML
    // uses, it would change members and emit signals on the wrong thread.
    void writeFromModel(const std::shared_ptr<AccountModel> &model);
    // Takes the unread counts and the editable parameters from other, and leaves the rest alone,
    // such as display name, presence and dial plan. A null other is ignored.
    void copyValuesFrom(const AccountCore *other);
    // Used by the model's report, writeFromModel() and copyValuesFrom(), so that this address is
    // stored the same way on the three paths.
    void applyAudioVideoConferenceFactoryAddress(const QString &value);
    // Called by the model handler after it has moved to the UI thread, since it updates what QML
    // reads.
    void onRegistrationStateChanged(const std::shared_ptr<vorlane::Account> &account, vorlane::RegistrationState state,
                                    const std::string &message);

signals:
    void voicemailCountChanged();
    void showMwiChanged();
    void pictureUriChanged();
    void registrationStateChanged(QString message);
    // Carries no data: the handler drops the list that the model reports, so a listener learns
    // only that something changed.
    void conferenceInformationUpdated();
    void defaultAccountChanged(bool isDefault);
    void unreadNotificationsChanged(int unread);
    void unreadCallNotificationsChanged(int unread);
    void unreadMessageNotificationsChanged(int unread);
    void displayNameChanged();
    void dialPlanChanged();
    void registerEnabledChanged();
    void devicesChanged();
    void notificationsAllowedChanged();
    void mwiServerAddressChanged();
    void transportChanged();
    void registrarUriChanged();
    void outboundProxyUriChanged();
    void stunServerChanged();
    void iceEnabledChanged();
    void avpfEnabledChanged();
    void bundleModeEnabledChanged();
    void expireChanged();
    void conferenceFactoryAddressChanged();
    void audioVideoConferenceFactoryAddressChanged();
    void quorinServerUrlChanged();
    // Follows the model's own report and is not emitted by removeAccount() itself, so a listener
    // can take it as the model's word that the account is gone.
    void removed();
    void isSavedChanged();
    void voicemailAddressChanged();
    // Notifies six properties at once: presence, its colour, icon and status text, the explicit
    // presence and the note. A change to one of them makes QML read them all again.
    void presenceChanged();
    void ccmpServerUrlChanged();
    void setValueFailed(QString error);

    // Several of these requests are the WRITE function of a property, so assigning it in QML
    // merely emits the signal. After an assignment to displayName, for instance, getDisplayName()
    // still returns the old name until the model reports the new one.
    void lSetPictureUri(QString pictureUri);
    void lSetDefaultAccount();
    void lResetMissedCalls();
    void lResetUnreadMessages();
    void lRefreshNotifications();
    void lSetDisplayName(QString displayName);
    // Takes a whole entry of dialPlans, not just a prefix. The handler finds it by equality, so a
    // map with a missing or altered key is ignored.
    void lSetDialPlan(QVariantMap internationalPrefix);
    void lSetRegisterEnabled(bool enabled);
    void lSetNotificationsAllowed(bool value);
    void lSetPresence(VorlaneEnums::Presence presence, bool userInitiated = true, bool resetToAuto = false);
    // The defaults describe a user's request; resetToAutomaticPresence() passes the opposite of
    // both, false and true.
    void lResetToAutomaticPresence(bool userInitiated = true, bool resetToAuto = false);

private:
    // An assignment to the presence property counts as the user's choice, hence userInitiated true
    // and resetToAuto false.
    void setPresenceRequest(VorlaneEnums::Presence presence) { emit lSetPresence(presence, true, false); }
    void installModelHandlers();
    void installRequestHandlers();
    // Messages come first and calls second. Both are int, so swapped arguments would compile and
    // exchange the two counts.
    void setUnread(int messages, int calls);
    // Stores an editable parameter, notifies and marks the object unsaved.
    template <class T> void edit(T &member, const T &value, void (AccountCore::*changed)());

    int m_voicemailCount = 0;
    bool m_showMwi = false;
    QString m_contactAddress;
    QString m_identityAddress;
    QString m_pictureUri;
    QString m_displayName;
    // Entry n stands for the model's dial plan index n - 1: index -1 is entry 0 and index 4 is
    // entry 5. Both directions of the wiring rely on this shift, so the first entry must stay in
    // place.
    QVariantList m_dialPlans;
    QVariantMap m_dialPlan;
    bool m_registerEnabled = false;
    bool m_isDefaultAccount = false;
    VorlaneEnums::RegistrationState m_registrationState = VorlaneEnums::RegistrationState::None;
    int m_unreadNotifications = 0;
    int m_unreadCallNotifications = 0;
    int m_unreadMessageNotifications = 0;
    QVariantList m_devices;
    bool m_notificationsAllowed = true;
    // The members from here to m_ccmpServerUrl, apart from m_transports, are the ones save()
    // writes. A new parameter needs a line in writeIntoModel(), writeFromModel() and
    // copyValuesFrom() and must be carried by the copy constructor, or save and undo will pass it
    // by.
    QString m_mwiServerAddress;
    // Kept as the text from transportToString(). writeIntoModel() turns it back into an enum
    // value, with the model's current transport as the fallback.
    QString m_transport;
    QStringList m_transports;
    QString m_registrarUri;
    QString m_outboundProxyUri;
    QString m_stunServer;
    bool m_iceEnabled = false;
    bool m_avpfEnabled = false;
    bool m_bundleModeEnabled = false;
    int m_expire = 0;
    QString m_conferenceFactoryAddress;
    QString m_audioVideoConferenceFactoryAddress;
    QString m_quorinServerUrl;
    QString m_voicemailAddress;
    QString m_ccmpServerUrl;
    VorlaneEnums::Presence m_presence = VorlaneEnums::Presence::Undefined;
    // Equals m_presence when the model reports a presence the user chose, and Undefined otherwise.
    // A Busy that was not user initiated therefore gives Busy in m_presence and Undefined here.
    VorlaneEnums::Presence m_explicitPresence = VorlaneEnums::Presence::Undefined;
    // Goes along with each presence request, copied when the request is handled. A new note must
    // be stored before the request is emitted to be sent with it.
    QString m_presenceNote;
    int m_maxPresenceNoteSize = 140;
    bool m_publishEnabled = false;
    // save() and undo() set it to true in their closing step on the UI thread. Values that merely
    // follow a model report through ACCOUNT_FOLLOW leave it as it is.
    bool m_isSaved = true;
    std::shared_ptr<AccountModel> m_accountModel;
    // Doubles as the sign that the object is wired: setSelf() refuses to run again once it is set,
    // and save(), undo() and removeAccount() do nothing while it is null.
    QSharedPointer<SafeConnection<AccountCore, AccountModel>> m_accountModelConnection;
    // Brings in the read events of chat rooms, which come from CoreModel and not from the
    // account's own model.
    QSharedPointer<SafeConnection<AccountCore, CoreModel>> m_coreModelConnection;
};
