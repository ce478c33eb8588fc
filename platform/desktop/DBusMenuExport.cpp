/*
 * Answers a menu host's queries from a live list of actions and turns its clicks back into
 * triggers. An item's id is its position in m_actions plus one; id 0 is the root that holds the
 * items. Properties are read from the actions at each query, not stored, and a change to an action
 * raises the revision and emits LayoutUpdated so that hosts ask again. The actions belong to
 * others and may be destroyed at any time, which leaves a null entry in the list.
 */
#include "desktop/DBusMenuExport.hpp"

#include <QAction>
#include <QGuiApplication>
#include <QRegularExpression>

namespace desktop {

namespace {
// The menu's texts mark mnemonics with "&"; dbusmenu with "_".
QString label(QString text) {
    // Literal underscores are doubled first, so that those put in for mnemonics below stay single:
    // "&Save_as" becomes "&Save__as", then "_Save__as".
    text.replace(QLatin1Char('_'), QStringLiteral("__"));
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    text.replace(mnemonic, QStringLiteral("_"));
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}
} // namespace

DBusMenuExport::DBusMenuExport(QObject *parent)
    : QObject(parent) {
    // Qt can pass the structures used by the slots over D-Bus only once their types are
    // registered.
    registerStatusItemTypes();
}

void DBusMenuExport::setActions(const QList<QAction *> &actions) {
    // Actions that are also in the new list are disconnected too; otherwise they would be
    // connected twice and raise the revision twice for one change.
    for (const QPointer<QAction> &action : std::as_const(m_actions))
        if (action)
            disconnect(action, nullptr, this, nullptr);
    m_actions.clear();
    for (QAction *action : actions) {
        m_actions.append(action);
        connect(action, &QAction::changed, this, &DBusMenuExport::onActionChanged);
    }
    onActionChanged();
}

void DBusMenuExport::onActionChanged() {
    emit LayoutUpdated(++m_revision, 0);
}

QString DBusMenuExport::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

QVariantMap DBusMenuExport::itemProperties(int id) const {
    if (id == 0)
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    // Id 1 is at index 0. A destroyed action is treated like an id out of range: no properties.
    const QAction *action = id > 0 && id <= m_actions.size() ? m_actions.at(id - 1).data() : nullptr;
    if (!action)
        return {};
    if (action->isSeparator())
        return {{QStringLiteral("type"), QStringLiteral("separator")}};
    QVariantMap properties{{QStringLiteral("label"), label(action->text())}};
    // Only false is sent for "enabled" and "visible": dbusmenu takes a missing one as true.
    if (!action->isEnabled())
        properties.insert(QStringLiteral("enabled"), false);
    if (!action->isVisible())
        properties.insert(QStringLiteral("visible"), false);
    return properties;
}

QVariantMap DBusMenuExport::filtered(const QVariantMap &properties, const QStringList &names) {
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names)
        if (properties.contains(name))
            kept.insert(name, properties.value(name));
    return kept;
}

uint DBusMenuExport::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                               DBusMenuLayoutItem &layout) {
    layout = {parentId, filtered(itemProperties(parentId), propertyNames), {}};
    // Depth 0 asks for the item alone and -1 for all levels; as the items have no children, each
    // depth but 0 gives the same result. Destroyed actions are left out without renumbering the
    // others: if the second of three is gone, ids 1 and 3 remain.
    if (parentId == 0 && recursionDepth != 0)
        for (int id = 1; id <= m_actions.size(); ++id)
            if (m_actions.at(id - 1))
                layout.children.append({id, filtered(itemProperties(id), propertyNames), {}});
    return m_revision;
}

QList<DBusMenuItem> DBusMenuExport::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames) {
    QList<DBusMenuItem> items;
    for (int id : ids)
        items.append({id, filtered(itemProperties(id), propertyNames)});
    return items;
}

QDBusVariant DBusMenuExport::GetProperty(int id, const QString &name) {
    return QDBusVariant(itemProperties(id).value(name));
}

void DBusMenuExport::trigger(int id) {
    if (id > 0 && id <= m_actions.size())
        if (QAction *action = m_actions.at(id - 1); action && action->isEnabled())
            action->trigger();
}

void DBusMenuExport::Event(int id, const QString &eventId, const QDBusVariant &, uint) {
    if (eventId == QLatin1String("clicked"))
        // After the host's call returns: the action may quit the program or rebuild the menu.
        QMetaObject::invokeMethod(
            this, [this, id] { trigger(id); }, Qt::QueuedConnection);
}

QList<int> DBusMenuExport::EventGroup(const QList<DBusMenuEvent> &events) {
    QList<int> unknown;
    for (const DBusMenuEvent &event : events) {
        // Id 0, the root, is accepted as known, though trigger() does nothing for it.
        if (event.id < 0 || event.id > m_actions.size())
            unknown.append(event.id);
        else
            Event(event.id, event.eventId, event.data, event.timestamp);
    }
    return unknown;
}

bool DBusMenuExport::AboutToShow(int) {
    // False tells the host that its layout needs no refresh before showing; changes are announced
    // by LayoutUpdated as they happen.
    return false;
}

QList<int> DBusMenuExport::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors) {
    for (int id : ids)
        if (id < 0 || id > m_actions.size())
            idErrors.append(id);
    return {};
}

} // namespace desktop
