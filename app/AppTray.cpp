// The tray item, its menu and the session lock.
#include "app/App.hpp"

#include <QAction>
#include <QGuiApplication>
#include <QQuickWindow>

#include "app/event/LockEventFilter.hpp"
#include "core/setting/SettingsCore.hpp"
#include "desktop/StatusNotifierItem.hpp"

namespace {
const QString kTrayIcon = QStringLiteral(":/data/image/zarnith-app-icon.svg");
}

// A repeated report of the same state stops here, so the signal marks a real change. The value is
// stored first, for slots that read it back.
void App::setSessionLocked(bool locked) {
    if (locked == m_sessionLocked)
        return;
    m_sessionLocked = locked;
    emit sessionLockedChanged();
}

bool App::getExitOnClose() const {
    return m_settings && m_settings->getExitOnClose();
}

bool App::isTrayShown() const {
    return m_trayIcon && m_trayIcon->isShownByHost();
}

// With exit-on-close off and the item shown by a host this is false, and the program lives on in
// the tray. If the host goes away it turns true.
bool App::quitsOnLastWindowClosed() const {
    return getExitOnClose() || !isTrayShown();
}

// Runs again at each hostShowsChanged, since the answer depends on the host. The log line is kept
// for the case where the missing tray decides, not the setting.
void App::applyQuitOnLastWindowClosed() {
    const bool quits = quitsOnLastWindowClosed();
    if (quits && !getExitOnClose())
        qInfo() << "No system tray to show the window again from: closing the last window quits";
    setQuitOnLastWindowClosed(quits);
}

// A further call rebuilds the menu from the current window and exit setting; the item and the lock
// filter are created once and kept.
void App::setSysTrayIcon() {
    qDebug() << "setSysTrayIcon";
    const bool created = !m_trayIcon;
    if (created) {
        // The desktop entry's name is the item's identity and its themed icon.
        m_trayIcon = new desktop::StatusNotifierItem(QGuiApplication::desktopFileName(), this);
        m_trayIcon->setTitle(QStringLiteral("Zarnith"));
        connect(m_trayIcon, &desktop::StatusNotifierItem::activated, this, [this] {
            if (m_mainWindow)
                m_mainWindow->show();
        });
        connect(m_trayIcon, &desktop::StatusNotifierItem::hostShowsChanged, this, &App::applyQuitOnLastWindowClosed);
        connect(m_trayIcon, &desktop::StatusNotifierItem::hostAnswered, this, [this](bool shown) {
            // A window started hidden shows after all where no tray could bring it back.
            if (m_waitsForTray && !shown && m_mainWindow)
                m_mainWindow->show();
            // One answer uses up the wait: a tray lost later does not bring up the window through
            // this slot.
            m_waitsForTray = false;
        });
    }
    QQuickWindow *window = m_mainWindow;

    QList<QAction *> actions;
    if (!getExitOnClose() && window) {
        auto *showHide = new QAction(window->isVisible() ? tr("hide_action") : tr("show_action"), this);
        // The action is the context object, so the connection ends when a rebuild deletes the
        // action while the window lives on.
        connect(window, &QWindow::visibleChanged, showHide,
                [showHide](bool visible) { showHide->setText(visible ? tr("hide_action") : tr("show_action")); });
        connect(showHide, &QAction::triggered, window, [window] {
            if (window->isVisible())
                window->close();
            else
                window->show();
        });
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        actions << showHide << separator;
    }
    auto *markAllRead = new QAction(tr("mark_all_read_action"), this);
    connect(markAllRead, &QAction::triggered, this, &App::markAllAsRead);
    auto *quit = new QAction(tr("quit_action"), this);
    connect(quit, &QAction::triggered, this, &QCoreApplication::quit);
    actions << markAllRead << quit;

    m_trayIcon->setActions(actions);
    // The old actions go after the item has received the new ones; the other order would leave it
    // a menu of deleted actions in between.
    qDeleteAll(m_trayActions);
    m_trayActions = actions;
    m_trayIcon->setIcon(QIcon(kTrayIcon));
    m_trayIcon->setToolTip(QStringLiteral("Zarnith"));
    m_trayIcon->show();

    if (!m_lockEventFilter) {
        m_lockEventFilter = new LockEventFilter(this);
        connect(m_lockEventFilter, &LockEventFilter::sessionLockedChanged, this, &App::setSessionLocked);
    }
    installNativeEventFilter(m_lockEventFilter);
}
