// The core listener callbacks of CoreModel: each is re-emitted as a signal, a few do more.
#include "model/core/CoreModel.hpp"
#include "model/core/FriendListRelay.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/IncomingNotifier.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/FriendList.hpp>

namespace {
// Wait between a friend list callback and the signals it leads to, for creation and removal alike.
// The list's friends are read when the time is up, not when the callback comes.
constexpr int kFriendListDelayMs = 500;

// Replaces "$1" and "$2" in one pass, so that a caller value is never read as a placeholder.
QString substituteCallerValues(const QString &text, const QString &userName, const QString &displayName) {
    // With userName "bob" and displayName "$1", the text "$1/$2/$3$" becomes "bob/$1/$3$": the
    // inserted "$1" is not scanned again, and a "$" before another character or at the end is
    // copied as it is.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'$' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            result += text[i + 1] == u'1' ? userName : displayName;
            // Steps onto the digit, and the loop's own increment then passes it.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
} // namespace

// Handles an incoming call first, by auto answer or notification and then the configured command,
// and next updates tone and presence from the number of calls. Tone and presence are looked at on
// every state change, not just for incoming calls.
void CoreModel::onCallStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                   const std::shared_ptr<vorlane::Call> &call, vorlane::CallState state,
                                   const std::string &message) {
    qInfo().noquote() << logFormat().arg(QStringLiteral("Call state changed %1 %2")
                                             .arg(QString::asprintf("%p", static_cast<void *>(call.get())))
                                             .arg(static_cast<int>(state)));
    if (state == vorlane::CallState::IncomingReceived) {
        bool answered = false;
        auto settings = SettingsModel::getInstance();
        if (settings && settings->getAutoAnswerEnabled()) {
            auto account = ToolModel::findAccount(call->getToAddress());
            // Stays true when no account matches the called address, so such a call can still be
            // answered automatically. An account that is found can veto this through its
            // notification setting.
            bool notificationsAllowed = true;
            if (account) {
                auto accountModel = Utils::makeQObject_ptr<AccountModel>(account);
                notificationsAllowed = accountModel->getNotificationsAllowed();
            }
            if (account && !notificationsAllowed) {
                qInfo().noquote() << logFormat().arg(
                    QStringLiteral("Auto answer is enabled but notifications are disabled for the called account : "
                                   "let the account settings handle the call"));
            } else if (core->getCallsNb() <= 1) {
                qInfo().noquote() << logFormat().arg(QStringLiteral("Auto answer is enabled, accepting incoming call"));
                call->acceptWithParams(CallModel::prepareAcceptParams(call, false));
                answered = true;
                // The identifier is copied into a string here, so the queued lambda does not need
                // the call object when it runs later in the application object's thread. Without a
                // call log the string is empty and the signal is still sent.
                const auto log = call->getCallLog();
                const QString callId = log ? Utils::fromCoreString(log->getCallId()) : QString();
                if (auto *app = QCoreApplication::instance()) {
                    QPointer<CoreModel> self(this);
                    QMetaObject::invokeMethod(
                        app,
                        [self, callId] {
                            if (self)
                                emit self->callAutoAnswered(callId);
                        },
                        Qt::QueuedConnection);
                }
            } else {
                qInfo().noquote() << logFormat().arg(
                    QStringLiteral("Auto answer is enabled but another call is running : let the user choose"));
            }
        }
        // An auto-answered call skips both the notification and the warning, because the && stops
        // at the first operand. withInstalled() returning false is taken to mean that no notifier
        // is installed.
        if (!answered && !IncomingNotifier::withInstalled([&](IncomingNotifier &notifier) {
                qInfo().noquote() << logFormat().arg(QStringLiteral("Incoming received, display call notification"));
                notifier.notifyReceivedCall(call);
            }))
            qWarning().noquote() << logFormat().arg(
                QStringLiteral("App notifier is null ! Cannot display call notification"));
        // Runs for auto-answered calls as well as for notified ones.
        runIncomingCallCommand(call);
    }
    // Acts when the last call is gone. If one of two calls ends, the count is 1 and the tone
    // setting is left alone until a later End finds 0.
    if (state == vorlane::CallState::End && SettingsModel::dndEnabled(core->getConfig()) && core->getCallsNb() == 0) {
        if (auto settings = SettingsModel::getInstance())
            settings->setCallToneIndicationsEnabled(false);
    }
    // The number of calls is read here, on the library thread, and carried to the UI thread.
    const auto presence = core->getCallsNb() > 0 ? VorlaneEnums::Presence::Busy : VorlaneEnums::Presence::Online;
    // Queued at every state change, even when the value is the same as before, so receivers must
    // expect repeats. The QPointer turns the lambda into a no-op if this object has been destroyed
    // meanwhile.
    if (auto *app = QCoreApplication::instance()) {
        QPointer<CoreModel> self(this);
        QMetaObject::invokeMethod(
            app,
            [self, presence] {
                if (self)
                    emit self->accountsPresenceRequested(presence);
            },
            Qt::QueuedConnection);
    }
    // Comes after the handling above, so by the time listeners hear of an incoming call, the
    // choice between auto answer and notification has been made.
    emit callStateChanged(core, call, state, message);
}

// Starts the program configured in "command_line" with the caller's names filled in. Without
// "disable_command_line" in the configuration the command is enabled, and an empty command line
// turns it off. A call without a remote address still runs it, with an empty user name.
void CoreModel::runIncomingCallCommand(const std::shared_ptr<vorlane::Call> &call) {
    const auto config = m_core ? m_core->getConfig() : nullptr;
    if (!config || config->getBool("ui", "disable_command_line", false))
        return;
    const QString commandLine = Utils::fromCoreString(config->getString("ui", "command_line", ""));
    if (commandLine.isEmpty())
        return;
    const auto remote = call->getRemoteAddress();
    const QString userName = remote ? Utils::fromCoreString(remote->getUsername()) : QString();
    QString displayName = remote ? Utils::fromCoreString(remote->getDisplayName()) : QString();
    // For a conference call the subject replaces the display name behind "$2"; "$1" remains the
    // user name of the remote address.
    if (const auto log = call->getCallLog(); log && log->getConferenceInfo())
        displayName = Utils::fromCoreString(log->getConferenceInfo()->getSubject());
    // Never a shell: the configured program gets the caller values as parts of single arguments.
    QStringList arguments = QProcess::splitCommand(commandLine);
    // A command line of nothing but spaces is not empty above, yet splits into no parts, and
    // takeFirst() requires at least one.
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    // Substitution must follow the split: with the display name "Ann Lee", "--from=$2" stays the
    // single argument "--from=Ann Lee". Filled in earlier, the space would cut it in two. The
    // program name has been taken out already, so placeholders in it are not replaced.
    for (auto &argument : arguments)
        argument = substituteCallerValues(argument, userName, displayName);
    Utils::runCommandLine(program, arguments);
}

// A missed call also changes the unread notifications, and that signal goes out first. The log
// itself is relayed for every status, even when it is null.
void CoreModel::onCallLogUpdated(const std::shared_ptr<vorlane::Core> &core,
                                 const std::shared_ptr<vorlane::CallLog> &callLog) {
    if (callLog && callLog->getStatus() == vorlane::CallStatus::Missed)
        emit unreadNotificationsChanged();
    emit callLogUpdated(core, callLog);
}

void CoreModel::onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) {
    emit callCreated(call);
}

void CoreModel::onDtmfReceived(const std::shared_ptr<vorlane::Core> &lc, const std::shared_ptr<vorlane::Call> &call,
                               int dtmf) {
    emit dtmfReceived(lc, call, dtmf);
}

void CoreModel::onCallEncryptionChanged(const std::shared_ptr<vorlane::Core> &core,
                                        const std::shared_ptr<vorlane::Call> &call, bool on,
                                        const std::string &authenticationToken) {
    emit callEncryptionChanged(core, call, on, authenticationToken);
}

void CoreModel::onTransferStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                       const std::shared_ptr<vorlane::Call> &call, vorlane::CallState state) {
    emit transferStateChanged(core, call, state);
}

void CoreModel::onCallStatsUpdated(const std::shared_ptr<vorlane::Core> &core,
                                   const std::shared_ptr<vorlane::Call> &call,
                                   const std::shared_ptr<const vorlane::CallStats> &stats) {
    emit callStatsUpdated(core, call, stats);
}

void CoreModel::onFirstCallStarted(const std::shared_ptr<vorlane::Core> &) {
    emit firstCallStarted();
}

void CoreModel::onLastCallEnded(const std::shared_ptr<vorlane::Core> &) {
    emit lastCallEnded();
}

// The lambda holds shared pointers to the core and the list, which keeps both alive during the
// wait, but holds this object weakly, so nothing is emitted if it is gone by then.
void CoreModel::onFriendListCreated(const std::shared_ptr<vorlane::Core> &core,
                                    const std::shared_ptr<vorlane::FriendList> &friendList) {
    QPointer<CoreModel> self(this);
    QTimer::singleShot(kFriendListDelayMs, [self, core, friendList] {
        if (!self)
            return;
        // The list is announced before its friends, so a receiver knows the list by the time
        // friendCreated arrives. The listener is attached last, after the friends already present
        // have been announced.
        emit self->friendListCreated(core, friendList);
        for (const auto &f : friendList->getFriends())
            emit self->friendCreated(f);
        // Contacts that a synchronisation changes from now on are told one by one.
        if (!self->m_friendListRelay)
            self->m_friendListRelay = std::make_shared<FriendListRelay>(self);
        friendList->addListener(self->m_friendListRelay);
    });
}

// The listener is taken off at once, while the removal signals wait. The captured pointer keeps
// the list alive, so its friends can still be read and reported one by one after the delay.
void CoreModel::onFriendListRemoved(const std::shared_ptr<vorlane::Core> &core,
                                    const std::shared_ptr<vorlane::FriendList> &friendList) {
    if (friendList && m_friendListRelay)
        friendList->removeListener(m_friendListRelay);
    QPointer<CoreModel> self(this);
    QTimer::singleShot(kFriendListDelayMs, [self, core, friendList] {
        if (!self)
            return;
        emit self->friendListRemoved(core, friendList);
        for (const auto &f : friendList->getFriends())
            emit self->friendRemoved(f);
    });
}

void CoreModel::onLogCollectionUploadStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                                  vorlane::Core::LogCollectionUploadState state,
                                                  const std::string &info) {
    emit logCollectionUploadStateChanged(core, state, info);
}

void CoreModel::onLogCollectionUploadProgressIndication(const std::shared_ptr<vorlane::Core> &core, size_t offset,
                                                        size_t total) {
    emit logCollectionUploadProgressIndication(core, offset, total);
}

// Every registration state is relayed, failures included, with the library's message. The chat
// callbacks do not depend on this signal; they ask the account for its state themselves.
void CoreModel::onAccountRegistrationStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                                  const std::shared_ptr<vorlane::Account> &account,
                                                  vorlane::RegistrationState state, const std::string &message) {
    emit accountRegistrationStateChanged(core, account, state, message);
}

void CoreModel::onDefaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                                        const std::shared_ptr<vorlane::Account> &account) {
    emit defaultAccountChanged(core, account);
}

void CoreModel::onAccountAdded(const std::shared_ptr<vorlane::Core> &core,
                               const std::shared_ptr<vorlane::Account> &account) {
    emit accountAdded(core, account);
}

void CoreModel::onAccountRemoved(const std::shared_ptr<vorlane::Core> &core,
                                 const std::shared_ptr<vorlane::Account> &account) {
    // Promotes the first remaining account when the core has no default left. This precedes
    // accountRemoved, so its listeners already see the replacement. After the last account is
    // removed the list is empty and there is no default.
    if (!core->getDefaultAccount()) {
        const auto accounts = core->getAccountList();
        if (!accounts.empty())
            core->setDefaultAccount(accounts.front());
    }
    emit accountRemoved(core, account);
}
