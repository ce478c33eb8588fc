/*
 * Mirrors the library's LDAP directories as rows for the UI thread. A reload starts with
 * `lUpdate`, reads the directories and wraps them on the library thread, then crosses back to swap
 * all the rows at once. The link between the two threads needs a shared pointer to the list, so it
 * is made in setSelf and not in the constructor.
 */
#include "core/ldap/LdapList.hpp"

#include <QQmlEngine>

#include "core/ldap/LdapCore.hpp"
#include "core/ldap/LdapGui.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/RemoteContactDirectory.hpp>

QSharedPointer<LdapList> LdapList::create() {
    return createLinked<LdapList>();
}

LdapList::LdapList(QObject *parent)
    : ListProxy(parent) {
    checkMainThread(QStringLiteral("LdapList"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

LdapList::~LdapList() {
    checkMainThread(QStringLiteral("~LdapList"));
    m_modelConnection.reset();
}

void LdapList::setSelf(const QSharedPointer<LdapList> &me) {
    m_modelConnection = SafeConnection<LdapList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    link->connectCoreSignal(&LdapList::lUpdate, [this, link]() {
        link->runOnModelSide([this, link]() {
            checkLibraryThread(QStringLiteral("LdapList"));
            QList<QSharedPointer<LdapCore>> directories;
            auto coreModel = CoreModel::getInstance();
            // Without a core the collected list stays empty and is still delivered, which clears
            // the old rows.
            if (auto core = coreModel ? coreModel->getCore() : nullptr)
                for (const auto &directory : core->getRemoteContactDirectories())
                    if (directory && directory->getType() == vorlane::RemoteContactDirectory::Type::Ldap)
                        directories << LdapCore::create(directory);
            link->runOnCoreSide([this, directories]() {
                checkMainThread(QStringLiteral("LdapList"));
                resetData<LdapCore>(directories);
            });
        });
    });
    // The first load: emitted before the connection above, the signal would reach nobody.
    emit lUpdate();
}

QVariant LdapList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    // Each read allocates another handle, so two reads of one row give two objects that share a
    // core.
    auto core = getAt<LdapCore>(index.row());
    return core ? QVariant::fromValue(new LdapGui(core)) : QVariant();
}
