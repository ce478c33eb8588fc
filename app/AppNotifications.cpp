// The notifier and the notification backend of the application, and what the notifier reads of the interface.
#include "app/App.hpp"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "app/notification/ChatToastShell.hpp"
#include "app/notification/NotificationBackend.hpp"
#include "app/notification/Notifier.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"

Notifier *App::getNotifier() const {
    return m_notifier;
}

AbstractNotificationBackend *App::getNotificationBackend() const {
    return m_notificationBackend;
}

void App::createNotifications() {
    if (!m_notifier && m_engine) {
        m_notifier = new Notifier(m_engine);
        IncomingNotifier::install(m_notifier);
        // The engine takes the notifier with it: the core model must not call it any more.
        connect(m_notifier, &QObject::destroyed, this, [] { IncomingNotifier::install(nullptr); });
    }
    if (!m_notificationBackend)
        m_notificationBackend = new NotificationBackend(this);
    ChatToastShell::install();
    connect(this, &App::currentChatChanged, this, &App::updateNotificationView, Qt::UniqueConnection);
    connect(this, &App::chatsChanged, this, &App::updateNotificationView, Qt::UniqueConnection);
    connect(this, &App::mainWindowChanged, this, &App::updateNotificationView, Qt::UniqueConnection);
    updateNotificationView();
}

void App::updateNotificationView() {
    NotificationView view;
    if (auto *chat = qobject_cast<ChatGui *>(m_currentChat.data()); chat && chat->getCore()) {
        view.currentChatIdentifier = chat->getCore()->getIdentifier();
        // A handle that goes away takes the conversation off the screen.
        connect(chat, &QObject::destroyed, this, &App::updateNotificationView, Qt::UniqueConnection);
    }
    view.mainWindowActive = m_mainWindow && m_mainWindow->isActive();
    view.chatList = m_chatList;
    QMutexLocker locker(&m_notificationViewMutex);
    m_notificationView = view;
}

App::NotificationView App::getNotificationView() const {
    QMutexLocker locker(&m_notificationViewMutex);
    return m_notificationView;
}
