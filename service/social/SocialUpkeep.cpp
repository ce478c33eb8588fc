/*
 * Reloads the social page on two timers while it is visible, and turns a failed request's status
 * into page state. The timers need both a visible page and a signed-in channel, which can come in
 * either order: setVisible() starts them if the sign-in came first, started() if the page did. One
 * timer reloads the list and the open thread, the other the accounts.
 */
#include "service/social/SocialUpkeep.hpp"

#include <QGuiApplication>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "service/social/reply/SocialSender.hpp"
#include "service/social/thread/SocialThread.hpp"

namespace {
QString failureText(int status) {
    switch (status) {
    case 401:
        return QStringLiteral("Your Tolvar session expired. Sign in again.");
    case 403:
        return QStringLiteral("This account no longer has access to this conversation.");
    case 404:
        return QStringLiteral("This conversation is no longer available.");
    case 429:
        return QStringLiteral("Please wait a moment before refreshing again.");
    default:
        return QStringLiteral("Could not connect to Social. Check your connection and try again.");
    }
}
} // namespace

SocialUpkeep::SocialUpkeep(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_channel(parts.channel)
    , m_page(parts.page)
    , m_unread(parts.unread)
    , m_inbox(parts.inbox)
    , m_thread(parts.thread)
    , m_sender(parts.sender) {
    m_refreshTimer.setInterval(kRefreshIntervalMs);
    m_accountsTimer.setInterval(kAccountsIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SocialUpkeep::refreshTick);
    connect(&m_accountsTimer, &QTimer::timeout, this, &SocialUpkeep::accountsTick);
}

bool SocialUpkeep::isApplicationActive() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void SocialUpkeep::reload() {
    m_inbox.load(false);
    // History and send receipts belong to the open thread; without one only the list is loaded.
    if (!m_thread.id().isEmpty()) {
        m_thread.history(false);
        m_sender.receipts();
    }
}

void SocialUpkeep::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    // When signed out, only the visibility is remembered and the timers stay stopped; started()
    // picks it up later.
    if (m_visible && m_channel.isSignedIn()) {
        m_inbox.loadAccounts();
        refresh();
        m_refreshTimer.start();
        m_accountsTimer.start();
        return;
    }
    stop();
}

void SocialUpkeep::refresh() {
    // Clears the old error before asking again. The timer ticks call reload() directly and so skip
    // this step.
    m_page.setError(QString());
    emit upkeepChanged();
    reload();
}

void SocialUpkeep::refreshTick() {
    // The timers run on while the application is inactive; their ticks just do nothing, so
    // reloading resumes with the next tick after it becomes active.
    if (m_visible && isApplicationActive())
        reload();
}

void SocialUpkeep::accountsTick() {
    if (m_visible && isApplicationActive())
        m_inbox.loadAccounts();
}

void SocialUpkeep::stop() {
    m_refreshTimer.stop();
    m_accountsTimer.stop();
}

void SocialUpkeep::started() {
    if (!m_channel.isSignedIn())
        return;
    // The unread counts start even with the page hidden; the list, accounts and timers wait until
    // it is visible.
    m_unread.start();
    if (m_visible) {
        m_inbox.loadAccounts();
        m_inbox.load(false);
        m_refreshTimer.start();
        m_accountsTimer.start();
    }
}

void SocialUpkeep::reportFailure(int status) {
    m_page.setError(failureText(status));
    if (status == 401) {
        // Replies under way are made stale before the counts are emptied, so a late one can't fill
        // them again for an expired session.
        m_unread.invalidate();
        m_unread.clearCounts();
        m_inbox.setThreads({});
        m_page.set(QStringLiteral("accounts"), QVariantList());
        // A new sign-in finds the draft of the thread again.
        m_thread.close(true);
    } else if (status == 403 || status == 404) {
        // These statuses are taken to concern the open thread. Its id is used for the unread
        // counts and the list before close(), which ends the thread it comes from. Other statuses,
        // such as 429, change only the error text and keep what is loaded.
        m_unread.invalidate();
        m_unread.forget(m_thread.id());
        m_inbox.remove(m_thread.id());
        m_thread.close();
    }
    emit upkeepChanged();
}
