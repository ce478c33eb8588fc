// The tray icon, its menu and the session lock.
#include "app/App.hpp"

#include <QAction>
#include <QMenu>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include "app/event/LockEventFilter.hpp"
#include "core/setting/SettingsCore.hpp"

namespace {
const QString kTrayIcon = QStringLiteral(":/data/image/zarnith-app-icon.svg");
}

void App::setSessionLocked(bool locked) {
    if (locked == m_sessionLocked)
        return;
    m_sessionLocked = locked;
    emit sessionLockedChanged();
}

bool App::getExitOnClose() const {
    return m_settings && m_settings->getExitOnClose();
}

bool App::quitsOnLastWindowClosed() const {
    return getExitOnClose() || !QSystemTrayIcon::isSystemTrayAvailable();
}

void App::applyQuitOnLastWindowClosed() {
    const bool quits = quitsOnLastWindowClosed();
    if (quits && !getExitOnClose())
        qInfo() << "No system tray to show the window again from: closing the last window quits";
    setQuitOnLastWindowClosed(quits);
}

void App::setSysTrayIcon() {
    qDebug() << "setSysTrayIcon";
    const bool created = !m_trayIcon;
    QSystemTrayIcon *icon = m_trayIcon ? m_trayIcon : new QSystemTrayIcon();
    QQuickWindow *window = m_mainWindow;

    QAction *showHide = nullptr;
    if (!getExitOnClose() && window) {
        showHide = new QAction(window->isVisible() ? tr("hide_action") : tr("show_action"), window);
        connect(window, &QWindow::visibleChanged, showHide,
                [showHide](bool visible) { showHide->setText(visible ? tr("hide_action") : tr("show_action")); });
        connect(showHide, &QAction::triggered, window, [window] {
            if (window->isVisible())
                window->close();
            else
                window->show();
        });
    }
    auto *quit = new QAction(tr("quit_action"), window);
    connect(quit, &QAction::triggered, this, &QCoreApplication::quit);
    auto *markAllRead = new QAction(tr("mark_all_read_action"), window);
    connect(markAllRead, &QAction::triggered, this, &App::markAllAsRead);

    QMenu *menu = icon->contextMenu() ? icon->contextMenu() : new QMenu();
    menu->clear();
    menu->setTitle(QStringLiteral("Zarnith"));
    if (showHide) {
        menu->addAction(showHide);
        menu->addSeparator();
    }
    menu->addAction(markAllRead);
    menu->addAction(quit);

    if (created) {
        icon->setContextMenu(menu);
        connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && m_mainWindow)
                m_mainWindow->show();
        });
    }
    icon->setIcon(QIcon(kTrayIcon));
    icon->setToolTip(QStringLiteral("Zarnith"));
    icon->setVisible(true);
    if (created)
        m_trayIcon = icon;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qInfo() << "System tray is not available";

    if (!m_lockEventFilter) {
        m_lockEventFilter = new LockEventFilter(this);
        connect(m_lockEventFilter, &LockEventFilter::sessionLockedChanged, this, &App::setSessionLocked);
    }
    installNativeEventFilter(m_lockEventFilter);
}
