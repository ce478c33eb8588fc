/*
 * Saves one CardDAV address book into the library, starts its synchronisation and removes it.
 * save() registers the credentials, creates or updates the friend list and asks for the sync; the
 * outcome arrives later in onSyncStatusChanged, which turns it into saved. The wish to store new
 * contacts in this book waits in m_storeNewFriendsInIt in between and reaches the settings once a
 * sync succeeds. Credentials meant for a plain http address end the save early, with a failed
 * saved and no sync.
 */
#include "model/carddav/CarddavModel.hpp"

#include <QDebug>
#include <QUrl>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {

const QString kPlainHttpRefused =
    QStringLiteral("Credentials are never sent over plain http: use an https address for this address book");

// The comparison covers the whole scheme, so "HTTP" matches and "https" does not.
bool isPlainHttp(const std::string &uri) {
    return QUrl(Utils::fromCoreString(uri)).scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The list may be null for a book that does not exist yet; save() then creates it. The member is
// set before storeNewFriendsInIt() is called, because that method reads it.
CarddavModel::CarddavModel(const std::shared_ptr<vorlane::FriendList> &carddavFriendList) {
    checkLibraryThread(QStringLiteral("CarddavModel"));
    m_carddavFriendList = carddavFriendList;
    m_storeNewFriendsInIt = storeNewFriendsInIt();
}

CarddavModel::~CarddavModel() {
    checkLibraryThread(QStringLiteral("~CarddavModel"));
}

// Books are matched by display name, not by pointer or uri. Without a list of its own, or without
// a configured one, the answer is false.
bool CarddavModel::storeNewFriendsInIt() const {
    if (!m_carddavFriendList)
        return false;
    auto configured = SettingsModel::getCardDAVListForNewFriends();
    return configured && configured->getDisplayName() == m_carddavFriendList->getDisplayName();
}

void CarddavModel::save(const std::string &displayName, const std::string &uri, const std::string &username,
                        const std::string &password, const std::string &realm, bool storeNewFriendsInIt) {
    checkLibraryThread(Q_FUNC_INFO);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return;
    // No request may carry credentials over plain http: neither stored nor synchronised.
    const bool refused = isPlainHttp(uri) && (!username.empty() || !password.empty());
    // Either credential is enough to refuse: a username with an empty password counts. A plain
    // http book with both empty is saved and synchronised as usual.
    if (refused) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Credentials refused for the http address book %1").arg(Utils::fromCoreString(uri)));
    } else if (!username.empty() && !realm.empty()) {
        // An entry for the same realm and username is taken out before the new one is added, so a
        // changed password replaces the old one.
        m_removedAuthInfo = core->findAuthInfo(realm, username, "");
        if (m_removedAuthInfo) {
            qWarning().noquote() << logFormat().arg(QStringLiteral("Auth info with username %1 already exists, "
                                                                   "removing it first.")
                                                        .arg(Utils::fromCoreString(username)));
            core->removeAuthInfo(m_removedAuthInfo);
        }
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Adding auth info with username %1").arg(Utils::fromCoreString(username)));
        m_addedAuthInfo = vorlane::Factory::get()->createAuthInfo(username, "", password, "", realm, "");
        core->addAuthInfo(m_addedAuthInfo);
    } else {
        qInfo().noquote() << logFormat().arg(QStringLiteral("No auth info provided upon saving."));
    }

    // Saving again reuses the list already held; creation and registration in the core happen just
    // for a new book.
    if (!m_carddavFriendList) {
        m_carddavFriendList = core->createFriendList();
        m_carddavFriendList->setType(vorlane::FriendList::Type::CardDAV);
        m_carddavFriendList->enableDatabaseStorage(true);
        core->addFriendList(m_carddavFriendList);
    }
    m_carddavFriendList->setDisplayName(displayName);
    m_carddavFriendList->setUri(uri);
    m_storeNewFriendsInIt = storeNewFriendsInIt;
    // Listeners get the same pair as in a real sync, a start and then an outcome. The book keeps
    // its new name and uri, but no request is made.
    if (refused) {
        emit syncStarted();
        emit saved(false, kPlainHttpRefused);
        return;
    }
    // The list is handed to the listener base before the sync starts; onSyncStatusChanged takes it
    // back with nullptr on success and on failure.
    setLibraryObject(m_carddavFriendList);
    m_carddavFriendList->synchronizeFriendsFromServer();
}

// The member keeps its reference after the core has dropped the list, so the uri can still be read
// for the log line.
void CarddavModel::remove() {
    checkLibraryThread(Q_FUNC_INFO);
    if (!m_carddavFriendList)
        return;
    if (auto coreModel = CoreModel::getInstance())
        if (auto core = coreModel->getCore())
            core->removeFriendList(m_carddavFriendList);
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Friend list removed: %1").arg(Utils::fromCoreString(m_carddavFriendList->getUri())));
    emit removed();
}

void CarddavModel::onSyncStatusChanged(const std::shared_ptr<vorlane::FriendList> &friendList,
                                       vorlane::FriendList::SyncStatus status, const std::string &message) {
    const QString text = Utils::fromCoreString(message);
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("carddav sync status changed : %1 %2").arg(text).arg(int(status)));
    const QString uri = m_carddavFriendList ? Utils::fromCoreString(m_carddavFriendList->getUri()) : QString();
    switch (status) {
    case vorlane::FriendList::SyncStatus::Started:
        qInfo().noquote() << logFormat().arg(QStringLiteral("Sync started"));
        emit syncStarted();
        break;
    case vorlane::FriendList::SyncStatus::Successful: {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Successfully synchronized: %1").arg(uri));
        setLibraryObject(nullptr);
        const std::string name = friendList ? friendList->getDisplayName() : std::string();
        // Written after success, so a failed sync leaves the earlier choice in the settings. With
        // the setting at "Work" and this book named "Home", an unset flag changes nothing; with
        // the setting at "Home" it is emptied.
        if (m_storeNewFriendsInIt) {
            SettingsModel::setCardDAVListForNewFriends(Utils::fromCoreString(name));
        } else {
            // Cleared only when it named this book: another book's choice stays.
            auto configured = SettingsModel::getCardDAVListForNewFriends();
            if (configured && configured->getDisplayName() == name)
                SettingsModel::setCardDAVListForNewFriends(QString());
        }
        emit saved(true, text);
        break;
    }
    case vorlane::FriendList::SyncStatus::Failure:
        qWarning().noquote() << logFormat().arg(QStringLiteral("Synchronization failure: %1").arg(uri));
        setLibraryObject(nullptr);
        emit saved(false, text);
        break;
    default:
        break;
    }
}
