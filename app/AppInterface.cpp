// The application object's QML interface, its registrations and its reactions to the core.
#include "app/App.hpp"

#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QQmlEngine>

#include "app/cli/CliModel.hpp"
#include "app/event/EventCountNotifier.hpp"
#include "app/qml/QmlModules.hpp"
#include "core/setting/SettingsCore.hpp"
#include "core/setting/module/SettingsCppType.hpp"
#include "framework/base/BuildInfo.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/qml/Constants.hpp"
#include "framework/qml/DashRectangle.hpp"
#include "framework/qml/MaskedTextAccessibility.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/CallbackHelper.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "service/DevelopmentNetworkFactory.hpp"
#include "service/TolvarService.hpp"
#include <QQuickWindow>

#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/chat/ChatList.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "core/history/CallHistoryList.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>

namespace {
// Handed out as it stands by getSdkVersion; the library is not asked for it at run time.
constexpr const char *kSdkVersion = "5.5.17-pre.2+29c17f19ae";
// These numbers are compared with the library's GlobalState cast to int, so they have to keep that
// enum's numbering. Off also stands for a core that does not exist yet, in the first read made by
// connectCoreModel.
constexpr int kGlobalStateOff = 0;
constexpr int kGlobalStateOn = 2;
constexpr int kGlobalStateConfiguring = 4;
} // namespace

// Runs on the application's thread and acts on a real transition only: a repeated value returns
// before a list is touched. The account, call and chat lists are created at the first start and
// then kept, emptied by a stop and refilled by the next start, so pointers handed to QML stay the
// same across a core restart.
void App::setCoreStarted(bool started) {
    if (m_coreStarted == started)
        return;
    m_coreStarted = started;
    if (started) {
        if (!m_accountList) {
            setAccountList(AccountList::create());
        } else {
            // A stop cut the links from the kept list to this object, so they are made again
            // before the refill is asked for; otherwise its new rows would not reach
            // followAccountsPresence.
            connectAccountList();
            m_accountList->setInitialized(false);
            emit m_accountList->lUpdate(true);
        }
    } else if (m_accountList) {
        // With no signal and no slot named, this removes all connections from the list to the
        // application. It comes before the reset so that emptying the model neither runs
        // followAccountsPresence nor announces another current account.
        disconnect(m_accountList.get(), nullptr, this, nullptr);
        m_accountList->resetData();
    }
    if (started) {
        if (!m_callList) {
            m_callList = CallList::create();
            emit callsChanged();
        } else {
            emit m_callList->lUpdate();
        }
        // The same list object passes here at each start, so the unique connection keeps a second
        // start from handling one change twice.
        connect(m_callList.get(), &CallList::currentCallChanged, this, &App::onCurrentCallChanged,
                Qt::UniqueConnection);
        // Unlike currentCallChanged, this link is not cut when the core stops, so
        // onHaveCallChanged can still hear the list being emptied.
        connect(m_callList.get(), &CallList::haveCallChanged, this, &App::onHaveCallChanged, Qt::UniqueConnection);
    } else if (m_callList) {
        // Cut before the reset, so that the emptying does not run onCurrentCallChanged.
        disconnect(m_callList.get(), &CallList::currentCallChanged, this, &App::onCurrentCallChanged);
        m_callList->resetData();
    }
    if (started) {
        if (!m_chatList) {
            m_chatList = ChatList::create();
            // Announced at creation alone: a later start refills the same object, and the
            // property's value does not change.
            emit chatsChanged();
        } else {
            emit m_chatList->lUpdate();
        }
    } else if (m_chatList) {
        m_chatList->resetData();
    }
    // The call history is made by its first proxy; a stopped core empties it, a started one refills it.
    if (m_callHistoryList) {
        if (started)
            emit m_callHistoryList->lUpdate(true);
        else
            m_callHistoryList->resetData();
    }
    // Emitted last, so a listener finds the lists already created, or already emptied.
    emit coreStartedChanged(started);
}

CallList *App::getCalls() const {
    return m_callList.get();
}

ChatList *App::getChats() const {
    return m_chatList.get();
}

// Opens the calls window for a current call that is not incoming. A null current call, as after
// the last one ended, is ignored; an automatically answered call takes the way through
// openAutoAnsweredCall instead.
void App::onCurrentCallChanged() {
    auto call = m_callList ? m_callList->getCurrentCallCore() : nullptr;
    if (!call || call->getDir() == VorlaneEnums::CallDir::Incoming)
        return;
    qDebug() << "Call created in core, get calls window";
    // The window receives this raw pointer inside a QVariant, so the handle has to outlive this
    // method. It is deleted here only when no window could be had to take it.
    auto *handle = new CallGui(call);
    QQuickWindow *window = getOrCreateCallsWindow(QVariant::fromValue(handle));
    if (!window) {
        delete handle;
        return;
    }
    Utils::showCallsWindow(window);
    if (m_mainWindow)
        Navigation::instance()->announceCallCreated();
    qDebug() << "App : call created" << handle;
}

void App::openAutoAnsweredCall(const QString &callId, bool retryAllowed) {
    auto call = m_callList ? m_callList->findCallById(callId) : nullptr;
    if (call) {
        CallGui::openCallsWindow(call);
        return;
    }
    if (retryAllowed) {
        QMetaObject::invokeMethod(this, [this, callId] { openAutoAnsweredCall(callId, false); });
        return;
    }
    qWarning() << "[CoreModel] Auto answered call" << callId << "not found in call list, no call view displayed";
}

QObject *App::getAccounts() const {
    return m_accountList.get();
}

// Null without an account list. The value depends on both the list and its default account, which
// is why setAccountList emits currentAccountChanged as well as accountsChanged.
QObject *App::getCurrentAccount() const {
    return m_accountList ? m_accountList->getDefaultAccount() : nullptr;
}

// Swaps the list in a fixed order: the old one is disconnected so that it no longer drives
// presence and badge, the new one is linked, and the change is announced once the getters already
// return the new list. Setting the same list again does nothing; null is accepted and leaves the
// application without one.
void App::setAccountList(const QSharedPointer<AccountList> &list) {
    if (m_accountList == list)
        return;
    if (m_accountList)
        disconnect(m_accountList.get(), nullptr, this, nullptr);
    m_accountList = list;
    connectAccountList();
    emit accountsChanged();
    emit currentAccountChanged();
}

// Stores and announces the list without filling it: setCoreStarted asks for its refill at the next
// start and empties it at a stop.
void App::setCallHistoryList(const QSharedPointer<CallHistoryList> &list) {
    if (m_callHistoryList == list)
        return;
    m_callHistoryList = list;
    emit callHistoryChanged();
}

void App::setConferenceInfoList(const QSharedPointer<ConferenceInfoList> &list) {
    if (m_conferenceInfoList == list)
        return;
    m_conferenceInfoList = list;
    emit conferenceInfosChanged();
}

// Called for a new list and again at each later core start, hence the unique connections. These
// work with member functions only, so a lambda in their place could not be kept from being
// connected twice.
void App::connectAccountList() {
    if (!m_accountList)
        return;
    connect(m_accountList.get(), &AccountList::defaultAccountChanged, this, &App::currentAccountChanged,
            Qt::UniqueConnection);
    connect(m_accountList.get(), &AccountList::unreadNotificationsChanged, this, &App::recountUnreadEvents,
            Qt::UniqueConnection);
    // Accounts can arrive as inserted rows or through a model reset, so both signals lead to the
    // same pass over the list.
    connect(m_accountList.get(), &QAbstractItemModel::rowsInserted, this, &App::followAccountsPresence,
            Qt::UniqueConnection);
    connect(m_accountList.get(), &QAbstractItemModel::modelReset, this, &App::followAccountsPresence,
            Qt::UniqueConnection);
    // Rows the list already holds sent their signals before these links existed, so they are
    // handled here directly.
    followAccountsPresence();
}

void App::setCoreGlobalState(int state) {
    if (m_coreGlobalState == state)
        return;
    m_coreGlobalState = state;
    emit coreGlobalStateChanged(state);
}

void App::setCurrentChat(QObject *chat) {
    if (m_currentChat == chat)
        return;
    // Held through a QPointer and not owned: if the chat is destroyed elsewhere the member becomes
    // null by itself, without currentChatChanged being emitted.
    m_currentChat = chat;
    emit currentChatChanged();
}

QString App::getShortApplicationVersion() {
    return BuildInfo::version();
}
QString App::getQtVersion() {
    // The version of the Qt library loaded at run time, which can differ from the one the program
    // was built with.
    return QLatin1String(qVersion());
}
QString App::getGitBranchName() {
    return BuildInfo::branch();
}
QString App::getSdkVersion() {
    return QLatin1String(kSdkVersion);
}
// Language and territory joined by an underscore, such as fr_FR.
QString App::getLocaleAsString() const {
    return m_locale.name();
}

// Must be called on the main thread; does nothing before the core model and its connection exist.
// The answer does not come back here but through versionUpdateCheckResultReceived, which carries
// requestedByUser along to onVersionUpdateCheckResult.
void App::checkForUpdate(bool requestedByUser) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!CoreModel::getInstance() || !m_coreModelConnection)
        return;
    // Read and copied here, so that the task on the library thread does not touch the application
    // object.
    const std::string version = applicationVersion().toStdString();
    m_coreModelConnection->runOnModelSide([version, requestedByUser] {
        checkLibraryThread(QStringLiteral("[App]: checkForUpdate"));
        CoreModel::getInstance()->checkForUpdate(version, requestedByUser);
    });
}

// Turns the library's state into the two properties. State 2 starts the lists, while any other
// value counts as not started: 4, for example, empties them if they were running and then clears
// the component cache.
void App::applyCoreGlobalState(int state, bool initial) {
    if (initial) {
        setCoreGlobalState(state);
        setCoreStarted(state == kGlobalStateOn);
    } else {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Core global state changed : %1").arg(state));
        // On a change the lists are brought up to date first, so listeners of
        // coreGlobalStateChanged already see them in step with the new state. The first read above
        // does it the other way round.
        setCoreStarted(state == kGlobalStateOn);
        setCoreGlobalState(state);
        // Components loaded after this are read again rather than taken from the cache; objects
        // that already exist are not affected.
        if (state == kGlobalStateConfiguring && m_engine)
            m_engine->clearComponentCache();
    }
    // Also reached by a first read without a core, since that reports Off too; hence the check for
    // a null core inside the task.
    if (state == kGlobalStateOff && m_coreModelConnection)
        m_coreModelConnection->runOnModelSide([] {
            if (auto core = CoreModel::getInstance()->getCore())
                core->stopHidDevicesDetection();
        });
}

// Main thread only. The work goes to the library thread to stop the core, then returns here to
// empty the interface, and ends with restartCoreRequested. The restarting flag outlives this
// method: it is lowered when the next configuring status arrives.
void App::restartCore() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!m_coreModelConnection)
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Restarting core"));
    // A second request during a restart does not announce it again, though the core is still asked
    // to stop.
    if (!m_isRestarting) {
        m_isRestarting = true;
        emit isRestartingChanged(true);
    }
    // The tasks capture this copy, which keeps the connection alive until the last of them has
    // run.
    auto link = m_coreModelConnection;
    link->runOnModelSide([link] {
        FriendsManager::getInstance()->clearMaps();
        if (auto core = CoreModel::getInstance()->getCore())
            core->stop();
        // Posted after stop() has returned, so the lists are emptied once the core no longer runs.
        link->runOnCoreSide([] {
            App *app = App::getInstance();
            // The application-wide lists are emptied here once they exist.
            if (app->m_callList)
                app->m_callList->resetData();
            // The calls are emptied first because a close asked while a call is still listed is
            // put off until the list is empty.
            app->closeCallsWindow();
            // The core's own state change may already have done this, in which case the call
            // returns at once. The restart signal follows it, so whoever starts the core again
            // finds the lists emptied.
            app->setCoreStarted(false);
            emit app->restartCoreRequested();
        });
    });
}

// Links the core model to the application. Handlers of model signals run on the library thread,
// take what they need from library objects as plain values, and post the interface's part to the
// main thread. Needs m_coreModelConnection and the core model to exist, and is meant for one call
// per connection: the links made with lambdas would otherwise be doubled.
void App::connectCoreModel() {
    auto link = m_coreModelConnection;
    link->connectModelSignal(&CoreModel::globalStateChanged, [link](const std::shared_ptr<vorlane::Core> &,
                                                                    vorlane::GlobalState state, const std::string &) {
        link->runOnCoreSide([state] { App::getInstance()->applyCoreGlobalState(int(state), false); });
    });
    link->connectModelSignal(&CoreModel::configuringStatus, [this, link](const std::shared_ptr<vorlane::Core> &,
                                                                         vorlane::ConfiguringState status,
                                                                         const std::string &message) {
        checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        const QString text = Utils::fromCoreString(message);
        link->runOnCoreSide([this, status, text] {
            // Only a failure during a restart is shown. The test has to come before the flag is
            // lowered below, which any configuring status does, whether it failed or not.
            if (m_isRestarting && status == vorlane::ConfiguringState::Failed) {
                checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                Utils::showInformationPopup(tr("info_popup_error_title"),
                                            tr("info_popup_configuration_failed_message").arg(text), false);
            }
            if (m_isRestarting) {
                m_isRestarting = false;
                emit isRestartingChanged(false);
            }
        });
    });
    // The application object is the context, so the lambda runs on its thread although the core
    // model may emit from another.
    connect(CoreModel::getInstance().get(), &CoreModel::callAutoAnswered, this,
            [this](const QString &callId) { openAutoAnsweredCall(callId, true); });
    link->connectModelSignal(&CoreModel::requestRestart,
                             [link] { link->runOnCoreSide([] { App::getInstance()->restartCore(); }); });
    link->connectModelSignal(&CoreModel::requestFetchConfig, [link](QString path, bool askForConfirmation) {
        link->runOnCoreSide(
            [path, askForConfirmation] { App::getInstance()->onFetchConfigRequested(path, askForConfirmation); });
    });
    // Not posted to the main thread: the handler walks the core's accounts, which belongs on the
    // library thread, and changes thread itself afterwards.
    link->connectModelSignal(&CoreModel::authenticationRequested,
                             [this](const std::shared_ptr<vorlane::Core> &core,
                                    const std::shared_ptr<vorlane::AuthInfo> &authInfo,
                                    vorlane::AuthMethod method) { onAuthenticationRequested(core, authInfo, method); });
    link->connectModelSignal(&CoreModel::fetchConfigFailed, [link](QString message) {
        link->runOnCoreSide([message] {
            App *app = App::getInstance();
            auto show = [message] { Utils::showInformationPopup(tr("info_popup_error_title"), message, false); };
            // A failure can be reported before the main window exists. The popup then waits for
            // the next mainWindowChanged, and the single-shot connection keeps later window
            // changes from showing it again.
            if (app->getMainWindow())
                show();
            else
                connect(app, &App::mainWindowChanged, app, show, Qt::SingleShotConnection);
        });
    });
    link->connectModelSignal(&CoreModel::accountAdded, [this, link](const std::shared_ptr<vorlane::Core> &,
                                                                    const std::shared_ptr<vorlane::Account> &account) {
        checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        // An account added by other means than a successful configuration neither reloads the
        // settings nor uses up m_openMainPageOnAccount.
        if (CoreModel::getInstance()->getConfiguringState() != vorlane::ConfiguringState::Successful)
            return;
        // Read on this thread, so that a plain bool crosses to the interface instead of the
        // library's account.
        const bool registered = account && account->getState() == vorlane::RegistrationState::Ok;
        if (m_settings)
            m_settings->reloadSettings();
        link->runOnCoreSide([this, registered] {
            checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
            if (m_openMainPageOnAccount && m_mainWindow)
                Navigation::instance()->openMainPage(registered);
            // Lowered even if there was no window to show the page in, so the accounts that follow
            // do not move the user to the main page.
            m_openMainPageOnAccount = false;
        });
    });
    // Counts on the library thread and shows the result on the main thread. The notifier is
    // checked on each side, since the second part runs later.
    const auto recount = [this, link] {
        const int count = m_eventCountNotifier ? m_eventCountNotifier->getCurrentEventCount() : 0;
        link->runOnCoreSide([this, count] {
            if (m_eventCountNotifier)
                m_eventCountNotifier->notifyEventCount(count);
        });
        return count;
    };
    link->connectModelSignal(&CoreModel::unreadNotificationsChanged, [recount] { recount(); });
    link->connectModelSignal(
        &CoreModel::defaultAccountChanged,
        [recount, link](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &) {
            // The badge's new count is posted before the signal, so it comes first on the main
            // thread.
            recount();
            link->runOnCoreSide([] { emit App::getInstance()->defaultAccountChanged(); });
        });
    link->connectModelSignal(&CoreModel::versionUpdateCheckResultReceived,
                             [this, link](const std::shared_ptr<vorlane::Core> &,
                                          vorlane::VersionUpdateCheckResult result, const std::string &version,
                                          const std::string &url, bool requestedByUser) {
                                 checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                                 const QString v = Utils::fromCoreString(version), u = Utils::fromCoreString(url);
                                 link->runOnCoreSide([result, v, u, requestedByUser] {
                                     App::getInstance()->onVersionUpdateCheckResult(int(result), v, u, requestedByUser);
                                 });
                             });
    link->connectModelSignal(&CoreModel::oidcRemainingTimeBeforeTimeoutChanged, [this, link](int remaining) {
        link->runOnCoreSide([this, remaining] {
            m_remainingTimeBeforeOidcTimeout = remaining;
            emit remainingTimeBeforeOidcTimeoutChanged();
        });
    });
    // The opposite direction to the links above: a signal of the application, handed to the
    // library thread.
    link->connectCoreSignal(&App::lForceOidcTimeout, [link] {
        qDebug() << "App: force oidc timeout";
        link->runOnModelSide([] { emit CoreModel::getInstance()->forceOidcTimeout(); });
    });
    link->connectModelSignal(&CoreModel::timeoutTimerStarted, [this, link] {
        qDebug() << "App: oidc timer started";
        // A QTimer has to be started and stopped from the thread it lives in, hence the change of
        // thread here and for the stop below.
        link->runOnCoreSide([this] { m_oidcRefreshTimer.start(); });
    });
    link->connectModelSignal(&CoreModel::timeoutTimerStopped, [this, link] {
        qDebug() << "App: oidc timer stopped";
        link->runOnCoreSide([this] { m_oidcRefreshTimer.stop(); });
    });
    // One tick per second while the timer runs. Each tick asks the library thread to refresh the
    // remaining time; the value reaches the property through the
    // oidcRemainingTimeBeforeTimeoutChanged link above.
    m_oidcRefreshTimer.setInterval(1000);
    connect(&m_oidcRefreshTimer, &QTimer::timeout, this,
            [link] { link->runOnModelSide([] { CoreModel::getInstance()->refreshOidcRemainingTime(); }); });

    // The state the core already has when the links are made.
    link->runOnModelSide([link] {
        // A core that is already On sends no further change, so without this read the lists would
        // not be created. With no core, 0 is applied and coreStarted stays false.
        auto core = CoreModel::getInstance()->getCore();
        const int state = core ? int(core->getGlobalState()) : kGlobalStateOff;
        link->runOnCoreSide([state] { App::getInstance()->applyCoreGlobalState(state, true); });
    });
}

// Without a main window the request is kept and runs again from the top at the next
// mainWindowChanged; if there is still no window then, it waits once more.
void App::onFetchConfigRequested(const QString &path, bool askForConfirmation) {
    if (!m_mainWindow) {
        connect(
            this, &App::mainWindowChanged, this,
            [this, path, askForConfirmation] { onFetchConfigRequested(path, askForConfirmation); },
            Qt::SingleShotConnection);
        return;
    }
    auto link = m_coreModelConnection;
    if (!askForConfirmation) {
        link->runOnModelSide([path] { CoreModel::getInstance()->setFetchConfig(path); });
        return;
    }
    // The address is shown to the user, who accepts or refuses it.
    auto *dialog = new RequestDialog(tr("remote_provisioning_dialog"), path);
    // 1 applies the configuration and 0 drops the queued command-line requests; another value just
    // closes the matter. The text is copied from the dialog here, on the main thread, because the
    // dialog may be gone when the library thread runs the task.
    connect(dialog, &RequestDialog::result, this, [link, dialog](int result) {
        if (result == 1)
            link->runOnModelSide([path = dialog->getDetails()] { CoreModel::getInstance()->setFetchConfig(path); });
        else if (result == 0)
            link->runOnModelSide([] { CliModel::getInstance()->clearQueue(); });
        // Deferred because the dialog is the sender of the signal being handled.
        dialog->deleteLater();
    });
    Navigation::instance()->showConfirmation(dialog, m_mainWindow);
}

void App::onAuthenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                    const std::shared_ptr<vorlane::AuthInfo> &authInfo, vorlane::AuthMethod method) {
    if (!authInfo || !core)
        return;
    bool matched = false;
    for (const auto &account : core->getAccountList()) {
        // An account with credentials of its own is judged by these alone: if they differ, the
        // loop moves on without trying its identity. The identity comparison serves accounts
        // without credentials, so username 101 in the request's domain matches a request for 101,
        // and 102 does not.
        if (auto own = account->findAuthInfo()) {
            if (own->isEqualButAlgorithms(authInfo)) {
                matched = true;
                break;
            }
            continue;
        }
        const auto identity = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        if (identity && identity->getUsername() == authInfo->getUsername() &&
            identity->getDomain() == authInfo->getDomain()) {
            matched = true;
            break;
        }
    }
    // A request that fits no account ends here without asking the user.
    if (!matched || !m_coreModelConnection)
        return;
    auto link = m_coreModelConnection;
    link->runOnCoreSide([this, link, core, authInfo, method] {
        if (!m_mainWindow) {
            connect(
                this, &App::mainWindowChanged, this,
                [link, core, authInfo, method] {
                    // Goes back to the library thread and starts over, so the request is matched
                    // against the accounts as they are once the window exists.
                    link->runOnModelSide([core, authInfo, method] {
                        App::getInstance()->onAuthenticationRequested(core, authInfo, method);
                    });
                },
                Qt::SingleShotConnection);
            return;
        }
        // The other methods are not answered with a password, so no prompt is shown for them.
        if (method != vorlane::AuthMethod::HttpDigest)
            return;
        qInfo().noquote() << logFormat().arg(QStringLiteral("Received HttpDigest"));
        auto *callback = new CallbackHelper();
        // The helper is its own context, so the link lasts as long as the helper does. The direct
        // connection runs the handler inside the emission, and from there the password moves to
        // the library thread.
        connect(
            callback, &CallbackHelper::cb, callback,
            [link, core, authInfo](QVariant value) {
                const QString password = value.toString();
                link->runOnModelSide([core, authInfo, password] {
                    checkLibraryThread(QStringLiteral("[App] reauthenticate"));
                    // Nothing is changed for an empty entry: the stored credentials stay and no
                    // registration is tried.
                    if (password.isEmpty()) {
                        qDebug().noquote() << QStringLiteral("[App]: ERROR : empty password");
                        return;
                    }
                    qDebug().noquote() << QStringLiteral("[App]: Reset password for %1")
                                              .arg(Utils::fromCoreString(authInfo->getUsername()));
                    // The order matters: the password is set and the credentials handed to the
                    // core before the registrations are refreshed, so that the new attempt uses
                    // them.
                    authInfo->setPassword(Utils::toCoreString(password));
                    core->addAuthInfo(authInfo);
                    core->refreshRegisters();
                });
            },
            Qt::DirectConnection);
        Navigation::instance()->reauthenticate(Utils::fromCoreString(authInfo->getUsername()),
                                               Utils::fromCoreString(authInfo->getDomain()), callback);
    });
}

// The numbers are the library's result cast to int: 0 up to date, 1 new version, 2 error. An
// automatic check stays silent when nothing is new, but reports a new version and an error just
// like a requested one; unknown values are ignored.
void App::onVersionUpdateCheckResult(int result, const QString &version, const QString &url, bool requestedByUser) {
    switch (result) {
    case 0:
        if (requestedByUser)
            Utils::showInformationPopup(tr("info_popup_version_up_to_date_title"),
                                        tr("info_popup_version_up_to_date_message"), true);
        break;
    case 1: {
        const QString link = QStringLiteral("<a href='%1'><font color='DefaultStyle.main2_600'>%2</a>")
                                 .arg(url.toHtmlEscaped(), tr("info_popup_new_version_download_label"));
        // Both values go in through a single arg call, which replaces the places in one pass: a
        // sequence such as %20 in the link is not mistaken for a place to fill.
        Utils::showInformationPopup(tr("info_popup_new_version_available_title"),
                                    tr("info_popup_new_version_available_message").arg(version.toHtmlEscaped(), link),
                                    true);
        break;
    }
    case 2:
        Utils::showInformationPopup(tr("info_popup_error_title"), tr("info_popup_error_checking_update"), false);
        break;
    default:
        break;
    }
}

void App::initCppInterfaces() {
    // The QML types are declared in their modules; here only the instances they serve.
    QmlModules::link();
    VorlaneEnums::registerMetaTypes();
    MaskedTextAccessibility::install();
    // The provider looks the settings up each time it is called instead of keeping a pointer, so
    // it follows a later change of the settings object. The application keeps the ownership.
    SettingsCppType::setProvider([] { return App::getInstance()->getSettings().get(); });
    const TolvarServiceConfig business = TolvarServiceConfig::fromEnvironment();
    TolvarService::setQmlConfig(business);
    // Images the views load from a development environment's hosts take the same way as the business requests. The
    // factory outlives every engine that uses it.
    static std::unique_ptr<DevelopmentNetworkFactory> developmentNetwork;
    // Qt wants the factory set before the engine runs, so the engine has to exist when this method
    // is called and the views have to be loaded after it.
    if (m_engine && DevelopmentNetworkFactory::applies(business)) {
        developmentNetwork = std::make_unique<DevelopmentNetworkFactory>(business);
        m_engine->setNetworkAccessManagerFactory(developmentNetwork.get());
    }
}

// Called by the QML engine to obtain the singleton, so the application has to exist before QML
// first uses it. An engine made later receives the same object. Without the C++ ownership set
// here, the engine would take the application for its own and could delete it.
App *App::create(QQmlEngine *, QJSEngine *) {
    App *app = App::getInstance();
    QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
    return app;
}
