#pragma once

#include <QDBusObjectPath>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "desktop/DBusMenuTypes.hpp"

class QAction;
class QDBusPendingCallWatcher;

namespace desktop {

class DBusMenuExport;

// The program's item in the desktop's tray: "org.kde.StatusNotifierItem" on the session bus, registered with the
// tray's watcher ("org.kde.StatusNotifierWatcher") and with its menu as "com.canonical.dbusmenu". Every call to the
// watcher is asynchronous: a tray that answers late, or never, holds up nothing. The item follows the watcher
// when it comes, goes or is replaced. UI thread.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<desktop::StatusIconPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(QList<desktop::StatusIconPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(QList<desktop::StatusIconPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(desktop::StatusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    // The identity: the desktop entry's name, the item's id and the themed icon's name.
    explicit StatusNotifierItem(const QString &id, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    void setTitle(const QString &title);
    void setToolTip(const QString &toolTip);
    // The themed icon's name is the identity; the pictures serve hosts whose theme lacks it.
    // A fixed icon, set once: QIcon keeps each size it scales in the process's pixmap cache.
    void setIcon(const QIcon &icon);
    // An icon drawn anew as it changes (a count's badge): scaled without that cache, so that each one leaves nothing.
    void setIcon(const QImage &image);
    void setActions(const QList<QAction *> &actions);
    // Puts the item on the bus and asks the watcher to show it; returns at once.
    void show();

    // Whether a tray host showed it, as far as the watcher said so.
    [[nodiscard]] bool isShownByHost() const { return m_hostShows; }
    [[nodiscard]] QString serviceName() const { return m_service; }

    [[nodiscard]] QString category() const { return QStringLiteral("Communications"); }
    [[nodiscard]] QString id() const { return m_id; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString status() const { return QStringLiteral("Active"); }
    [[nodiscard]] int windowId() const { return 0; }
    [[nodiscard]] QString iconName() const { return m_id; }
    [[nodiscard]] QList<StatusIconPixmap> iconPixmap() const { return m_pixmaps; }
    [[nodiscard]] QString emptyText() const { return {}; }
    [[nodiscard]] QList<StatusIconPixmap> noPixmaps() const { return {}; }
    [[nodiscard]] StatusToolTip toolTip() const;
    [[nodiscard]] bool itemIsMenu() const { return false; }
    [[nodiscard]] QDBusObjectPath menu() const;

public slots:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation);

signals:
    // A click on the item.
    void activated();
    // A host came or went.
    void hostShowsChanged(bool shown);
    // Each time the desktop told whether a host shows the item (no session bus, the watcher's reply or error).
    void hostAnswered(bool shown);

    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);

private slots:
    void onHostRegistered();
    void onHostUnregistered();

private:
    void registerWithWatcher();
    void onRegistered(QDBusPendingCallWatcher *call);
    void askHost();
    void setHostShows(bool shown);

    QString m_id;
    QString m_title;
    QString m_toolTip;
    QList<StatusIconPixmap> m_pixmaps;
    QString m_service;
    DBusMenuExport *m_menu = nullptr;
    bool m_onBus = false;
    bool m_hostShows = false;
};

} // namespace desktop
