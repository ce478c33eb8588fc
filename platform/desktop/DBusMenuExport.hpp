#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "desktop/DBusMenuTypes.hpp"

class QAction;

namespace desktop {

// A flat list of actions on the session bus as "com.canonical.dbusmenu", the menu a tray host shows for the
// program's status item. Items are numbered from 1 in their order; an activation ("clicked") triggers the action.
// UI thread.
class DBusMenuExport : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuExport(QObject *parent = nullptr);

    // Replaces the items; the hosts reload the layout.
    void setActions(const QList<QAction *> &actions);

    [[nodiscard]] uint version() const { return 3; }
    [[nodiscard]] QString textDirection() const;
    [[nodiscard]] QString status() const { return QStringLiteral("normal"); }
    [[nodiscard]] QStringList iconThemePath() const { return {}; }

    // The properties of one item, as a host reads them.
    [[nodiscard]] QVariantMap itemProperties(int id) const;

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                   desktop::DBusMenuLayoutItem &layout);
    QList<desktop::DBusMenuItem> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const QList<desktop::DBusMenuEvent> &events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

signals:
    void LayoutUpdated(uint revision, int parent);

private:
    void onActionChanged();
    [[nodiscard]] static QVariantMap filtered(const QVariantMap &properties, const QStringList &names);
    void trigger(int id);

    QList<QPointer<QAction>> m_actions;
    uint m_revision = 1;
};

} // namespace desktop
