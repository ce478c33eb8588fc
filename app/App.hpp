#pragma once

#include <QDate>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/LaunchProfile.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/text/SystemLocale.hpp"
#include "singleapplication/SingleApplication.hpp"

class QAction;
class QCommandLineParser;
class QJSEngine;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;
class Thread;
class DefaultTranslatorCore;
class SettingsCore;
class CoreModel;
class CliModel;
class RequestDialog;
class EventCountNotifier;
class LockEventFilter;
class Notifier;
class AbstractNotificationBackend;
namespace desktop {
class StatusNotifierItem;
}
class WindowController;
class AccountList;
class CallHistoryList;
class ConferenceInfoList;
class AccountCore;
class CallList;
Q_MOC_INCLUDE("core/call/CallList.hpp")
class ChatList;
Q_MOC_INCLUDE("core/chat/ChatList.hpp")
namespace vorlane {
class AuthInfo;
class Core;
enum class AuthMethod;
} // namespace vorlane
template <class A, class B> class SafeConnection;

// The application object: single instance, command line, library thread, core start, windows.
class App : public SingleApplication, public AbstractObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppCpp)
    QML_SINGLETON
    TOLVAR_ABSTRACT_OBJECT(App)
    Q_PROPERTY(bool coreStarted READ getCoreStarted WRITE setCoreStarted NOTIFY coreStartedChanged)
    Q_PROPERTY(int coreGlobalState READ getCoreGlobalState WRITE setCoreGlobalState NOTIFY coreGlobalStateChanged)
    Q_PROPERTY(QObject *accounts READ getAccounts NOTIFY accountsChanged)
    Q_PROPERTY(QObject *currentAccount READ getCurrentAccount NOTIFY currentAccountChanged)
    Q_PROPERTY(CallList *calls READ getCalls NOTIFY callsChanged)
    Q_PROPERTY(ChatList *chats READ getChats NOTIFY chatsChanged)
    Q_PROPERTY(QString shortApplicationVersion READ getShortApplicationVersion CONSTANT)
    Q_PROPERTY(QString qtVersion READ getQtVersion CONSTANT)
    Q_PROPERTY(QString gitBranchName READ getGitBranchName CONSTANT)
    Q_PROPERTY(QString sdkVersion READ getSdkVersion CONSTANT)
    Q_PROPERTY(QObject *currentChat READ getCurrentChat WRITE setCurrentChat NOTIFY currentChatChanged)
    Q_PROPERTY(QString localeAsString READ getLocaleAsString CONSTANT)
    Q_PROPERTY(int remainingTimeBeforeOidcTimeout MEMBER m_remainingTimeBeforeOidcTimeout NOTIFY
                   remainingTimeBeforeOidcTimeoutChanged)
public:
    // Contained unless told otherwise: a run registers with the desktop only when its program asks.
    App(int &argc, char *argv[], const LaunchProfile &profile = LaunchProfile::contained());
    ~App() override;

    [[nodiscard]] static App *getInstance();
    // The QML singleton AppCpp: the application object, owned by the program.
    static App *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    [[nodiscard]] Thread *getLibraryThread() const;
    [[nodiscard]] QQmlApplicationEngine *getEngine() const;
    [[nodiscard]] QQuickWindow *getMainWindow() const;
    // The main window or the calls window is shown and active: what the accounts' presence follows.
    [[nodiscard]] bool applicationWindowInUse() const;
    // The window that receives the application's requests (the loaded main window; another one in tests).
    void setMainWindow(QQuickWindow *window);
    [[nodiscard]] QSharedPointer<SettingsCore> getSettings() const;
    [[nodiscard]] QCommandLineParser *getParser() const;
    [[nodiscard]] const LaunchProfile &getLaunchProfile() const;
    // Registers the bundled font faces (":/font/" and the like) that the system lacks with the font database.
    static void loadFonts();

    void initCore();
    void prepareConnections(const QSharedPointer<App> &self);
    // False when a secondary instance could not deliver a text to the primary.
    bool forwardCommands(bool forward);
    // Runs the event loop a last time for `shutdownGraceMs` (the launch profile's, 500 by default) so that deferred
    // work ends, then stops the library thread.
    void shutdownApplication();
    // The launch profile's grace, for a test run that creates the application itself.
    void setShutdownGraceMs(int ms) { m_profile.setShutdownGraceMs(ms); }
    void setAutoStartEnabled(bool enabled);

    [[nodiscard]] QQuickWindow *getLastActiveWindow() const;
    void setLastActiveWindow(QQuickWindow *window);
    QQuickWindow *getOrCreateCallsWindow(const QVariant &call);
    void closeCallsWindow();
    // The applied (saved) value of the keep-calls-window-in-background setting; false without settings.
    [[nodiscard]] bool keepCallsWindowInBackground() const;

    void setLocale(const QString &locale);
    [[nodiscard]] QString getLocale() const;

    // Scale of the interface, set by the style; the dashed frame's line width follows it.
    Q_INVOKABLE void setScreenRatio(float ratio) { m_screenRatio = ratio; }
    [[nodiscard]] float getScreenRatio() const { return m_screenRatio; }

    // QML interface.
    [[nodiscard]] bool getCoreStarted() const { return m_coreStarted; }
    void setCoreStarted(bool started);
    [[nodiscard]] int getCoreGlobalState() const { return m_coreGlobalState; }
    void setCoreGlobalState(int state);
    // The application-wide lists come with their subsystems; until then they are null.
    Q_INVOKABLE QObject *getAccounts() const;
    Q_INVOKABLE CallList *getCalls() const;
    [[nodiscard]] QSharedPointer<CallList> getCallList() const { return m_callList; }
    [[nodiscard]] ChatList *getChats() const;
    [[nodiscard]] QSharedPointer<ChatList> getChatList() const { return m_chatList; }
    [[nodiscard]] QObject *getCurrentAccount() const;
    [[nodiscard]] QSharedPointer<AccountList> getAccountList() const { return m_accountList; }
    void setAccountList(const QSharedPointer<AccountList> &list);
    void connectAccountList();
    // The call list's current call changed: an outgoing one opens the calls window.
    void onCurrentCallChanged();
    // After an automatic answer: shows the calls window on that call once the call list has it.
    void openAutoAnsweredCall(const QString &callId, bool retryAllowed);
    [[nodiscard]] QSharedPointer<CallHistoryList> getCallHistoryList() const { return m_callHistoryList; }
    void setCallHistoryList(const QSharedPointer<CallHistoryList> &list);
    [[nodiscard]] QSharedPointer<ConferenceInfoList> getConferenceInfoList() const { return m_conferenceInfoList; }
    void setConferenceInfoList(const QSharedPointer<ConferenceInfoList> &list);
    [[nodiscard]] QObject *getCurrentChat() const { return m_currentChat; }
    void setCurrentChat(QObject *chat);
    [[nodiscard]] static QString getShortApplicationVersion();
    [[nodiscard]] static QString getQtVersion();
    [[nodiscard]] static QString getGitBranchName();
    [[nodiscard]] static QString getSdkVersion();
    [[nodiscard]] QString getLocaleAsString() const;
    [[nodiscard]] bool getSessionLocked() const { return m_sessionLocked; }
    // Stores a lock or unlock of the session and announces a change.
    void setSessionLocked(bool locked);
    [[nodiscard]] Notifier *getNotifier() const;
    [[nodiscard]] AbstractNotificationBackend *getNotificationBackend() const;
    // What the notifier reads of the interface from the library thread, kept current on the UI thread.
    struct NotificationView {
        QString currentChatIdentifier; // the room of the conversation shown, empty without one
        bool mainWindowActive = false;
        QSharedPointer<ChatList> chatList;
    };
    [[nodiscard]] NotificationView getNotificationView() const;
    [[nodiscard]] EventCountNotifier *getEventCountNotifier() const { return m_eventCountNotifier; }
    [[nodiscard]] desktop::StatusNotifierItem *getSystemTrayIcon() const { return m_trayIcon; }
    // The tray menu's entries, in their order.
    [[nodiscard]] QList<QAction *> getTrayActions() const { return m_trayActions; }
    // Whether a tray shows the program's item, so that a closed window can be shown again from it.
    [[nodiscard]] bool isTrayShown() const;
    Q_INVOKABLE void handleAppActivity();
    Q_INVOKABLE void checkForUpdate(bool requestedByUser = false);
    // The tray's action: missed calls and unread messages of every account are reset.
    void markAllAsRead();
    // Dispatches as usual; a mouse press in the main window on the calls tab resets the missed calls.
    bool notify(QObject *receiver, QEvent *event) override;

    // Applies a global state of the core: from a change (logged, cache cleared on Configuring) or the first read.
    void applyCoreGlobalState(int state, bool initial);
    // Stops the core on the library thread, empties the lists, then starts it again (restartCoreRequested).
    void restartCore();
    void onFetchConfigRequested(const QString &path, bool askForConfirmation);
    // Library thread: asks the user for the password of a matching account (digest requests).
    void onAuthenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                   const std::shared_ptr<vorlane::AuthInfo> &authInfo, vorlane::AuthMethod method);
    void onVersionUpdateCheckResult(int result, const QString &version, const QString &url, bool requestedByUser);
    // Registers the program's singletons and types for QML.
    void initCppInterfaces();
    // Builds or refreshes the tray icon and its menu.
    void setSysTrayIcon();
    [[nodiscard]] bool getExitOnClose() const;
    // True when closing the last window ends the program: the setting asks for it, or there is no system tray to
    // bring a hidden window back from.
    [[nodiscard]] bool quitsOnLastWindowClosed() const;
    void applyQuitOnLastWindowClosed();

signals:
    void mainWindowChanged();
    void coreStartedChanged(bool coreStarted);
    void coreGlobalStateChanged(int coreGlobalState);
    void isRestartingChanged(bool restarting);
    void accountsChanged();
    void defaultAccountChanged();
    void callsChanged();
    void currentDateChanged();
    void currentChatChanged();
    void conferenceInfosChanged();
    void chatsChanged();
    void callHistoryChanged();
    void localeChanged();
    void lForceOidcTimeout();
    void remainingTimeBeforeOidcTimeoutChanged();
    void currentAccountChanged();
    void restartCoreRequested();
    void sessionLockedChanged();

private:
    void prepareApplication();
    void buildCommandLineParser();
    void installTranslators();
    void setupUi(const QSharedPointer<SettingsCore> &settings);
    void onWindowCreated(QObject *object, const QUrl &url);
    void onReceivedMessage(quint32 instanceId, const QByteArray &message);
    void showMainWindow();
    // Shows the request in the main window's confirmation popup (once the window exists).
    void showRequestDialog(RequestDialog *request);
    void onRestartCoreRequested();
    void connectCoreModel();
    // Presence of the accounts: Busy during calls, Online after; Away while no window is active.
    void connectAccountsPresence();
    void applyActivityPresence(const QSharedPointer<AccountCore> &account) const;
    // Each account's presence, once it arrives, is checked against the windows' activity again.
    void followAccountsPresence();
    void onAccountPresenceChanged();
    void resetMissedCallsOnPress(QObject *receiver) const;
    // Counts the unread events on the library thread and shows the count on the tray badge.
    void recountUnreadEvents();
    void configurationCheck();
    void createNotifications();
    void updateNotificationView();
    bool loadTranslator(DefaultTranslatorCore *translator, const QLocale &locale);

    QQmlApplicationEngine *m_engine = nullptr;
    QCommandLineParser *m_parser = nullptr;
    LaunchProfile m_profile;
    Thread *m_libraryThread = nullptr;
    QPointer<QQuickWindow> m_mainWindow;
    QPointer<QQuickWindow> m_callsWindow;
    // A close asked while the ended last call was still listed: done once the list is empty.
    void closeCallsWindowOnceEmpty();
    void forgetDeferredClose();
    QMetaObject::Connection m_deferredClose;
    QMetaObject::Connection m_deferredCloseCancel;
    // A few seconds after the last call, and once more later: the memory its burst freed goes back to the system.
    void releaseMemoryAfterCalls();
    void onHaveCallChanged();
    QTimer m_memoryReleaseTimer;
    // The calls last asked every account to be Busy: a call is in progress.
    bool m_busyWithCalls = false;
    QPointer<QQuickWindow> m_lastActiveWindow;
    QSharedPointer<SettingsCore> m_settings;
    QLocale m_locale = SystemLocale::get();
    DefaultTranslatorCore *m_systemTranslator = nullptr;
    DefaultTranslatorCore *m_defaultTranslator = nullptr;
    QTimer m_dateTimer;
    // Below zero: the launch profile's.
    QDate m_currentDate;
    bool m_firstWindow = true;
    float m_screenRatio = 1.0f;

    QSharedPointer<SafeConnection<App, CoreModel>> m_coreModelConnection;
    QSharedPointer<SafeConnection<App, CliModel>> m_cliModelConnection;
    EventCountNotifier *m_eventCountNotifier = nullptr;
    desktop::StatusNotifierItem *m_trayIcon = nullptr;
    QList<QAction *> m_trayActions;
    // Set while the first window waits, hidden, for the tray's answer.
    bool m_waitsForTray = false;
    LockEventFilter *m_lockEventFilter = nullptr;
    // Registered as the interface context of the helpers below the application while this object lives.
    std::unique_ptr<WindowController> m_windowController;
    QPointer<QObject> m_currentChat;
    bool m_coreStarted = false;
    int m_coreGlobalState = 0;
    bool m_isRestarting = false;
    // Set once the shutdown began: a core restart asked for before it makes no new engine or windows.
    bool m_shuttingDown = false;
    bool m_openMainPageOnAccount = false;
    QSharedPointer<AccountList> m_accountList;
    QSharedPointer<CallList> m_callList;
    QSharedPointer<ChatList> m_chatList;
    QSharedPointer<CallHistoryList> m_callHistoryList;
    QSharedPointer<ConferenceInfoList> m_conferenceInfoList;
    bool m_sessionLocked = false;
    QPointer<Notifier> m_notifier;
    AbstractNotificationBackend *m_notificationBackend = nullptr;
    mutable QMutex m_notificationViewMutex;
    NotificationView m_notificationView;
    int m_remainingTimeBeforeOidcTimeout = 0;
    QTimer m_oidcRefreshTimer;
};
