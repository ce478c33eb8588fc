// The application object's care of the accounts: automatic presence, missed-call reset, unread badge.
#include "app/App.hpp"

#include <QEvent>
#include <QPointer>
#include <QQuickWindow>

#include "app/event/EventCountNotifier.hpp"
#include "core/account/AccountCore.hpp"
#include "core/account/AccountList.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Core.hpp>

void App::connectAccountsPresence() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // Posted to the application object after each call-state change: Busy while a call exists, else Online.
    connect(coreModel.get(), &CoreModel::accountsPresenceRequested, this, [this](VorlaneEnums::Presence presence) {
        m_busyWithCalls = presence == VorlaneEnums::Presence::Busy;
        if (!m_accountList)
            return;
        // Without calls the presence follows the windows again: each later state of an ended call asks for Online
        // once more, which would undo the Away of a user who left the application meanwhile.
        if (presence == VorlaneEnums::Presence::Online && m_mainWindow && !applicationWindowInUse())
            presence = VorlaneEnums::Presence::Away;
        for (const auto &account : m_accountList->getSharedList<AccountCore>())
            if (account)
                emit account->lSetPresence(presence, false, false);
    });
}

void App::handleAppActivity() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    updateNotificationView();
    const auto applyToAll = [this] {
        if (!m_accountList)
            return;
        for (const auto &account : m_accountList->getSharedList<AccountCore>())
            applyActivityPresence(account);
    };
    if (m_accountList)
        applyToAll();
    else
        connect(this, &App::accountsChanged, this, applyToAll, Qt::SingleShotConnection);
}

void App::followAccountsPresence() {
    if (!m_accountList)
        return;
    // An account listed after the windows' activity last changed takes it up as it is listed.
    for (const auto &account : m_accountList->getSharedList<AccountCore>()) {
        if (!account)
            continue;
        connect(account.get(), &AccountCore::presenceChanged, this, &App::onAccountPresenceChanged,
                Qt::UniqueConnection);
        applyActivityPresence(account);
    }
}

void App::onAccountPresenceChanged() {
    // The presence read when a window's activity changed may be the one before a request still under way (Away asked
    // as the window was left, read as Online when it was entered again): it is checked again once it arrives.
    const auto *changed = qobject_cast<AccountCore *>(sender());
    if (!changed || !m_accountList)
        return;
    for (const auto &account : m_accountList->getSharedList<AccountCore>())
        if (account.get() == changed)
            applyActivityPresence(account);
}

bool App::applicationWindowInUse() const {
    return (m_mainWindow && m_mainWindow->isActive() && m_mainWindow->isVisible()) ||
           (m_callsWindow && m_callsWindow->isActive() && m_callsWindow->isVisible());
}

void App::applyActivityPresence(const QSharedPointer<AccountCore> &account) const {
    // During a call the calls decide (Busy): the account's presence read here may not show that yet.
    if (!account || !m_mainWindow || m_busyWithCalls)
        return;
    const bool mainActive = m_mainWindow->isActive();
    const bool callsActive = m_callsWindow && m_callsWindow->isActive();
    const auto presence = account->getPresence();
    if ((mainActive || callsActive) && presence == VorlaneEnums::Presence::Away) {
        emit account->lSetPresence(VorlaneEnums::Presence::Online, false, false);
    } else if (!applicationWindowInUse() && presence == VorlaneEnums::Presence::Online) {
        emit account->lSetPresence(VorlaneEnums::Presence::Away, false, false);
    }
}

bool App::notify(QObject *receiver, QEvent *event) {
    if (event->type() != QEvent::MouseButtonPress)
        return SingleApplication::notify(receiver, event);
    // The dispatch may delete the receiver (a press that closes a popup): it is read afterwards only if alive.
    QPointer<QObject> target(receiver);
    const bool result = SingleApplication::notify(receiver, event);
    if (target)
        resetMissedCallsOnPress(target);
    return result;
}

void App::resetMissedCallsOnPress(QObject *receiver) const {
    // A press reaches the window first and then each item that takes it: the window's own delivery counts once.
    if (!receiver->isWindowType() || receiver != m_mainWindow || !m_accountList)
        return;
    const auto account = m_accountList->getDefaultAccountCore();
    if (account && account->getUnreadCallNotifications() > 0 && m_settings && m_settings->getLastActiveTabIndex() == 0)
        emit account->lResetMissedCalls();
}

void App::markAllAsRead() {
    qDebug() << "Mark all as read";
    if (m_accountList) {
        m_accountList->resetMissedCalls();
        m_accountList->resetUnreadMessages();
    }
    // The badge counts the core's own missed calls too: marking everything read clears them as well.
    if (m_coreModelConnection)
        m_coreModelConnection->runOnModelSide([] {
            auto coreModel = CoreModel::getInstance();
            if (auto core = coreModel->getCore())
                core->resetMissedCallsCount();
            emit coreModel->unreadNotificationsChanged();
        });
}

void App::recountUnreadEvents() {
    qDebug() << "unreadNotificationsChanged of AccountList";
    auto link = m_coreModelConnection;
    if (!link)
        return;
    link->runOnModelSide([this, link] {
        const int count = m_eventCountNotifier ? m_eventCountNotifier->getCurrentEventCount() : 0;
        link->runOnCoreSide([this, count] {
            if (m_eventCountNotifier)
                m_eventCountNotifier->notifyEventCount(count);
        });
    });
}
