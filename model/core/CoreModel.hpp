/*
 * Gives the rest of the program one object through which to create, reach and hear the library
 * core. create() and then start() must come before getCore() is useful. Core callbacks arrive in
 * the protected overrides, and listeners hear of them through the signals; some signals have no
 * matching override and are raised by other objects instead. The private part holds the core, the
 * timer that drives it and what must be remembered between callbacks.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>

#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class Account;
class Call;
class CallLog;
class CallStats;
class ChatMessage;
class ChatMessageReaction;
class ChatRoom;
class Conference;
class ConferenceInfo;
class EventLog;
class Friend;
class FriendList;
} // namespace vorlane
// Named here only through pointers, so a change to one of these classes does not rebuild every
// file that includes this header.
class FriendListRelay;
class LoggerModel;
class MagicSearchModel;
class OIDCModel;
class QThread;
class QTimer;

// Owner of the library core on the library thread; re-emits the core's callbacks as signals.
class CoreModel : public ::Listener<vorlane::Core, vorlane::CoreListener>,
                  public vorlane::CoreListener,
                  public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CoreModel)
public:
    // Use create() instead, which also calls setSelf() and stores the shared instance. A model
    // built directly still makes parent the library thread, but getInstance() will not return it.
    CoreModel(const QString &configPath, QThread *parent);
    ~CoreModel() override;

    // The first call builds the model; later calls return it and ignore their arguments. A new one
    // can be made after the library thread has finished, since the shared instance is released
    // then.
    static std::shared_ptr<CoreModel> create(const QString &configPath, QThread *parent);
    // Null before create() and after the library thread has finished. Keep the returned pointer
    // for the length of the work, since the shared instance can be released meanwhile.
    [[nodiscard]] static std::shared_ptr<CoreModel> getInstance();
    // The network and clock of the library cores started from then on: the library's defaults (the process's
    // switchboard and the steady clock) unless a test sets others.
    static void setCoreEnvironment(const vorlane::CoreEnvironment &environment);

    // For use on the library thread; a call from elsewhere is reported through
    // checkLibraryThread(). Null until start() has created the core, so test the result.
    [[nodiscard]] std::shared_ptr<vorlane::Core> getCore();
    [[nodiscard]] std::shared_ptr<LoggerModel> getLogger();

    // Separate from create() because it must run on the library thread, which the model joins at
    // the end of its constructor. Calling it again builds a new core, iteration timer and search
    // model, so pointers taken earlier refer to the old ones.
    void start();
    [[nodiscard]] bool isStarted() const;
    // Takes the folder from the settings object if there is one, else the default, and adds a
    // trailing separator if needed. setFactoryPaths() sets only the default directory, so the
    // user's own folder takes effect through this call.
    void setDownloadPath();
    // A directory search of the core's contact search model; its results raise magicSearchResultReceived.
    void searchInMagicSearch(QString filter, int sourceFlags, int aggregation, int maxResults);
    // Null until start() is nearly done. A later start() puts a new model here, so do not keep the
    // pointer across a restart.
    [[nodiscard]] std::shared_ptr<MagicSearchModel> getMagicSearchModel() const { return m_magicSearch; }

    // The chat room the tools created last, until the conversation list takes it.
    [[nodiscard]] std::shared_ptr<vorlane::ChatRoom> getLastCreatedChatRoom() const { return m_lastCreatedChatRoom; }
    // The model shares ownership, so the room stays alive at least until another is stored; pass
    // null to let go of it.
    void setLastCreatedChatRoom(const std::shared_ptr<vorlane::ChatRoom> &room) { m_lastCreatedChatRoom = room; }

    // Skipped, with an empty message, until the first report. Both are remembered for objects that
    // connect too late to see configuringStatus.
    [[nodiscard]] vorlane::ConfiguringState getConfiguringState() const;
    [[nodiscard]] QString getConfiguringMessage() const;

signals:
    // A receiver on another thread gets these signals queued, with copies of the arguments. The
    // copied shared_ptr keeps a library object alive, but the object still belongs to the library
    // thread and is to be used there.
    void globalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                            const std::string &message);
    void configuringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState status,
                           const std::string &message);
    // filter is the last search as the search model reports it, which lets a receiver tell whether
    // the results are for the text it asked about.
    void magicSearchResultReceived(QString filter);
    // Sound devices, followed by the settings object.
    void audioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &core);
    void audioDeviceChanged(const std::shared_ptr<vorlane::Core> &core,
                            const std::shared_ptr<vorlane::AudioDevice> &device);

    // --- Core events (CoreModelEvents.cpp) ---------------------------------------------
    void callStateChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                          vorlane::CallState state, const std::string &message);
    void callLogUpdated(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::CallLog> &callLog);
    // Unlike callStateChanged this carries no core; a slot on the library thread can get it from
    // getCore().
    void callCreated(const std::shared_ptr<vorlane::Call> &call);
    void dtmfReceived(const std::shared_ptr<vorlane::Core> &lc, const std::shared_ptr<vorlane::Call> &call, int dtmf);
    void callEncryptionChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                               bool on, const std::string &authenticationToken);
    void transferStateChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                              vorlane::CallState state);
    void callStatsUpdated(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                          const std::shared_ptr<const vorlane::CallStats> &stats);
    void firstCallStarted();
    void lastCallEnded();
    void friendListCreated(const std::shared_ptr<vorlane::Core> &core,
                           const std::shared_ptr<vorlane::FriendList> &friendList);
    void friendListRemoved(const std::shared_ptr<vorlane::Core> &core,
                           const std::shared_ptr<vorlane::FriendList> &friendList);
    // No override in this class matches these three friend signals. Qt signals are public members,
    // so another object that learns of a contact change can raise them on the shared instance.
    void friendCreated(const std::shared_ptr<vorlane::Friend> &f);
    void friendRemoved(const std::shared_ptr<vorlane::Friend> &f);
    void friendUpdated(const std::shared_ptr<vorlane::Friend> &f);
    void logCollectionUploadStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                         vorlane::Core::LogCollectionUploadState state, const std::string &info);
    // Both values are unsigned integers, so convert before computing a ratio: 50 / 200 is 0 in
    // integer arithmetic. Test total for zero first.
    void logCollectionUploadProgressIndication(const std::shared_ptr<vorlane::Core> &core, size_t offset, size_t total);
    void accountRegistrationStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                         const std::shared_ptr<vorlane::Account> &account,
                                         vorlane::RegistrationState state, const std::string &message);
    void defaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                               const std::shared_ptr<vorlane::Account> &account);
    void accountAdded(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Account> &account);
    void accountRemoved(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Account> &account);
    // Carries no count and has no matching callback below; receivers have to fetch the number
    // themselves.
    void unreadNotificationsChanged();
    // Emitted on the UI thread after every call-state change: Busy while a call exists, else Online.
    // Each account object turns it into its presence request (automatic, not user initiated).
    void accountsPresenceRequested(VorlaneEnums::Presence presence);
    // Emitted on the application's thread after an incoming call was answered automatically.
    void callAutoAnswered(const QString &callId);

    // --- Chat events (CoreModelChat.cpp) -------------------------------------------------
    void messageReceived(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &room,
                         const std::shared_ptr<vorlane::ChatMessage> &message);
    void messagesReceived(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &room,
                          const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages);
    void newMessageReaction(const std::shared_ptr<vorlane::Core> &core,
                            const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                            const std::shared_ptr<vorlane::ChatMessage> &message,
                            const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction);
    // Carries an address where newMessageReaction carries the reaction itself, so a receiver has
    // to find its entry by the message and that address.
    void reactionRemoved(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                         const std::shared_ptr<vorlane::ChatMessage> &message,
                         const std::shared_ptr<const vorlane::Address> &address);
    void chatRoomRead(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &chatRoom);
    // A room muted or unmuted through one of its models: every model of the room tells its core.
    void chatRoomMutedChanged(const std::shared_ptr<vorlane::ChatRoom> &chatRoom, bool muted);
    // Tells only which room is concerned, not who is writing or whether someone still is; that has
    // to be asked of the room.
    void isComposingReceived(const std::shared_ptr<vorlane::Core> &core,
                             const std::shared_ptr<vorlane::ChatRoom> &room);
    void chatRoomStateChanged(const std::shared_ptr<vorlane::Core> &core,
                              const std::shared_ptr<vorlane::ChatRoom> &chatRoom, vorlane::ChatRoomState state);
    // Emitted by the conversation object for a message it sent.
    void messageSent(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &room,
                     const std::shared_ptr<const vorlane::EventLog> &message);
    // Emitted by a message model after it marked its message read.
    void messageReadInChatRoom(const std::shared_ptr<vorlane::ChatRoom> &chatRoom);

    // --- Conference events (CoreModelConferences.cpp) -------------------------------------
    void conferenceStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                const std::shared_ptr<vorlane::Conference> &conference,
                                vorlane::Conference::State state);
    // A meeting received in a chat invitation, or one of ours that the scheduler has just placed.
    void conferenceInfoReceived(const std::shared_ptr<vorlane::Core> &core,
                                const std::shared_ptr<const vorlane::ConferenceInfo> &conferenceInfo);

    // Authentication requests, remote provisioning, version check and configuration migration.
public:
    void refreshOidcRemainingTime();
    void useFetchConfig(QString filePath, bool askForConfirmation);
    bool setFetchConfig(QString filePath);
    void checkForUpdate(const std::string &applicationVersion, bool requestedByUser);
    // start() calls this between m_core->start() and setPathsAfterStart(). The core is there by
    // then, but on a first start the iteration timer and the search model are not.
    void migrate();
    // Sign-ins still in progress, by "user@realm server".
    [[nodiscard]] QList<OIDCModel *> getOidcModels() const;
    [[nodiscard]] bool isCheckForUpdateRequestedByUser() const;
signals:
    void authenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                 const std::shared_ptr<vorlane::AuthInfo> &authInfo, vorlane::AuthMethod method);
    void timeoutTimerStarted();
    void timeoutTimerStopped();
    void oidcRequestFailed(QString error);
    void oidcRemainingTimeBeforeTimeoutChanged(int remainingTime);
    void forceOidcTimeout();
    void requestFetchConfig(QString path, bool askForConfirmation);
    void fetchConfigFailed(QString message);
    void requestRestart();
    void bearerAccountAdded();
    void versionUpdateCheckResultReceived(const std::shared_ptr<vorlane::Core> &core,
                                          vorlane::VersionUpdateCheckResult result, const std::string &version,
                                          const std::string &url, bool checkRequestedByUser);

protected:
    // The overrides are protected: the core calls them through CoreListener, and C++ judges access
    // by the type used for the call, so code holding a CoreModel cannot trigger them directly.
    void onAuthenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                   const std::shared_ptr<vorlane::AuthInfo> &authInfo,
                                   vorlane::AuthMethod method) override;
    void onVersionUpdateCheckResultReceived(const std::shared_ptr<vorlane::Core> &core,
                                            vorlane::VersionUpdateCheckResult result, const std::string &version,
                                            const std::string &url) override;

private:
    // The destructor calls this in every case, so it has to cope with a model that was never
    // started.
    void clearOidcModels();
    // A QPointer turns null when its OIDCModel is destroyed and does not own it. An entry can
    // therefore outlast its sign-in and must be tested before use.
    QMap<QString, QPointer<OIDCModel>> m_openIdConnections;
    // The library's result callback does not say who asked for the check, while
    // versionUpdateCheckResultReceived passes it on, so the answer has to be kept here between
    // request and result.
    bool m_checkVersionRequestedByUser = false;

protected:
    void onGlobalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                              const std::string &message) override;
    void onConfiguringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState status,
                             const std::string &message) override;
    // Tells the user, once, of a damaged store moved aside or of a store that cannot write.
    void onStorageProblem(const std::shared_ptr<vorlane::Core> &core, vorlane::StorageProblem problem,
                          const std::string &store, const std::string &detail) override;
    // Tells the user that nothing reaches this device while the SIP port cannot be listened on, and when it can.
    void onNetworkListeningChanged(const std::shared_ptr<vorlane::Core> &core, bool listening,
                                   const std::string &detail) override;
    void onAudioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &core) override;
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Core> &core,
                              const std::shared_ptr<vorlane::AudioDevice> &device) override;

    // --- Core events (CoreModelEvents.cpp) ---------------------------------------------
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                            vorlane::CallState state, const std::string &message) override;
    void onCallLogUpdated(const std::shared_ptr<vorlane::Core> &core,
                          const std::shared_ptr<vorlane::CallLog> &callLog) override;
    // callCreated, firstCallStarted and lastCallEnded have no core parameter, so the core received
    // here and in the two matching call overrides below is not passed on to listeners.
    void onCallCreated(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call) override;
    void onDtmfReceived(const std::shared_ptr<vorlane::Core> &lc, const std::shared_ptr<vorlane::Call> &call,
                        int dtmf) override;
    void onCallEncryptionChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                                 bool on, const std::string &authenticationToken) override;
    void onTransferStateChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                                vorlane::CallState state) override;
    void onCallStatsUpdated(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                            const std::shared_ptr<const vorlane::CallStats> &stats) override;
    void onFirstCallStarted(const std::shared_ptr<vorlane::Core> &core) override;
    void onLastCallEnded(const std::shared_ptr<vorlane::Core> &core) override;
    void onFriendListCreated(const std::shared_ptr<vorlane::Core> &core,
                             const std::shared_ptr<vorlane::FriendList> &friendList) override;
    void onFriendListRemoved(const std::shared_ptr<vorlane::Core> &core,
                             const std::shared_ptr<vorlane::FriendList> &friendList) override;
    void onLogCollectionUploadStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                           vorlane::Core::LogCollectionUploadState state,
                                           const std::string &info) override;
    void onLogCollectionUploadProgressIndication(const std::shared_ptr<vorlane::Core> &core, size_t offset,
                                                 size_t total) override;
    void onAccountRegistrationStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                           const std::shared_ptr<vorlane::Account> &account,
                                           vorlane::RegistrationState state, const std::string &message) override;
    void onDefaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                                 const std::shared_ptr<vorlane::Account> &account) override;
    void onAccountAdded(const std::shared_ptr<vorlane::Core> &core,
                        const std::shared_ptr<vorlane::Account> &account) override;
    void onAccountRemoved(const std::shared_ptr<vorlane::Core> &core,
                          const std::shared_ptr<vorlane::Account> &account) override;

    // --- Chat events (CoreModelChat.cpp) -------------------------------------------------
    void onMessageReceived(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &room,
                           const std::shared_ptr<vorlane::ChatMessage> &message) override;
    // Takes several messages of one room in a single call, where onMessageReceived takes one; a
    // listener interested in both forms connects to both signals.
    void onMessagesReceived(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::ChatRoom> &room,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) override;
    void onNewMessageReaction(const std::shared_ptr<vorlane::Core> &core,
                              const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                              const std::shared_ptr<vorlane::ChatMessage> &message,
                              const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction) override;
    void onReactionRemoved(const std::shared_ptr<vorlane::Core> &core,
                           const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                           const std::shared_ptr<vorlane::ChatMessage> &message,
                           const std::shared_ptr<const vorlane::Address> &address) override;
    void onChatRoomRead(const std::shared_ptr<vorlane::Core> &core,
                        const std::shared_ptr<vorlane::ChatRoom> &chatRoom) override;
    void onIsComposingReceived(const std::shared_ptr<vorlane::Core> &core,
                               const std::shared_ptr<vorlane::ChatRoom> &room) override;
    void onChatRoomStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                const std::shared_ptr<vorlane::ChatRoom> &chatRoom,
                                vorlane::ChatRoomState state) override;

    // --- Conference events (CoreModelConferences.cpp) -------------------------------------
    void onConferenceStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                  const std::shared_ptr<vorlane::Conference> &conference,
                                  vorlane::Conference::State state) override;
    // The record is const, while ConferenceSchedulerModel::setInfo() and cancelConference() take a
    // non-const one, so it cannot be handed to them as it stands.
    void onConferenceInfoReceived(const std::shared_ptr<vorlane::Core> &core,
                                  const std::shared_ptr<const vorlane::ConferenceInfo> &conferenceInfo) override;

private:
    // The settings turn the chat feature off.
    [[nodiscard]] bool isChatDisabled() const;
    void runIncomingCallCommand(const std::shared_ptr<vorlane::Call> &call);

    void setFactoryPaths();
    // Uses m_core without a null test, so it may be called only once start() has created the core.
    void setPathsAfterStart();
    // Arms the iteration timer for when the core next has work.
    void scheduleIteration();

    vorlane::ConfiguringState m_lastConfiguringStatus = vorlane::ConfiguringState::Skipped;
    QString m_lastConfiguringMessage;
    // Created by start() and stopped, but not released, when the library thread finishes. Others
    // can share it through getCore(), which is why the wake-up callback that captures this model
    // is removed before the model goes.
    std::shared_ptr<vorlane::Core> m_core;
    std::shared_ptr<LoggerModel> m_logger;
    QString m_configPath;
    // A child of the model, so Qt deletes it along with the model. Qt timers can be started and
    // stopped only on their own thread, which is why start() creates it and not the constructor.
    QTimer *m_iterateTimer = nullptr;
    // True from the first wake-up until the queued call runs on the library thread, so at most one
    // such call is waiting. Atomic because the wake-up may come from another thread.
    std::atomic<bool> m_wakePending{false};
    // The iteration step while the core has work, in milliseconds.
    int m_iterationMs = 20;
    // Members are destroyed in reverse order, so this reference is released while m_core is still
    // held.
    std::shared_ptr<MagicSearchModel> m_magicSearch;
    // Listens to every friend list for the contacts their synchronisation changes.
    std::shared_ptr<FriendListRelay> m_friendListRelay;
    bool m_started = false;
    // Holds the room even when nobody else does, and as the last member it is let go before the
    // core.
    std::shared_ptr<vorlane::ChatRoom> m_lastCreatedChatRoom;
};
