/*
 * Carries one address book between the UI thread, where its fields are edited, and the library
 * thread, where its model works. The factory builds the object on the library thread, links it to
 * the model and then moves it to the application's thread. From then on the setters change local
 * copies, which save() hands to the model in one closure; remove() crosses over the same way. The
 * model's signals come back through the same connection and are emitted again on this side.
 */
#include "core/carddav/CarddavCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/setting/SettingsCore.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/carddav/CarddavModel.hpp"
#include <vorlane/FriendList.hpp>

QSharedPointer<CarddavCore> CarddavCore::create(const std::shared_ptr<vorlane::FriendList> &carddavFriendList) {
    QSharedPointer<CarddavCore> core(new CarddavCore(carddavFriendList), &deleteSharedLater);
    core->setSelf(core);
    // Has to happen here, on the creating thread: QObject::moveToThread can push an object away
    // from the current thread but not pull it from another.
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

CarddavCore::CarddavCore(const std::shared_ptr<vorlane::FriendList> &carddavFriendList) {
    // The shared pointers own this object; without the call, the QML engine could claim and
    // collect a parentless object that a method hands to it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("CarddavCore"));
    m_carddavModel = Utils::makeQObject_ptr<CarddavModel>(carddavFriendList);
    m_carddavModel->setSelf(m_carddavModel);
    // Stored credentials are never read back.
    if (carddavFriendList) {
        m_displayName = Utils::fromCoreString(carddavFriendList->getDisplayName());
        m_uri = Utils::fromCoreString(carddavFriendList->getUri());
    }
    // Asked of the model, so a new book without a friend list gets its starting value here too.
    m_storeNewFriendsInIt = m_carddavModel->storeNewFriendsInIt();
}

CarddavCore::~CarddavCore() {
    checkMainThread(QStringLiteral("~CarddavCore"));
    // The signal needs a living model, so the model is released after it and after the connection.
    if (m_carddavModel)
        emit m_carddavModel->removeListener();
    m_carddavModelConnection.reset();
    m_carddavModel.reset();
}

void CarddavCore::setSelf(const QSharedPointer<CarddavCore> &me) {
    m_carddavModelConnection = SafeConnection<CarddavCore, CarddavModel>::create(me, m_carddavModel);
    auto link = m_carddavModelConnection;
    link->connectModelSignal(&CarddavModel::saved, [this, link](bool success, QString message) {
        // On success the settings object announces the synchronisation before saved is emitted; a
        // failure emits saved alone, with its message.
        link->runOnCoreSide([this, success, message]() {
            if (success)
                if (auto settings = SettingsCore::getInstance())
                    emit settings->cardDAVAddressBookSynchronized();
            emit saved(success, message);
        });
    });
    link->connectModelSignal(&CarddavModel::syncStarted,
                             [this, link]() { link->runOnCoreSide([this]() { emit syncStarted(); }); });
}

void CarddavCore::setDisplayName(const QString &value) {
    if (m_displayName == value)
        return;
    m_displayName = value;
    emit displayNameChanged();
}

void CarddavCore::setUri(const QString &value) {
    if (m_uri == value)
        return;
    m_uri = value;
    emit uriChanged();
}

void CarddavCore::setUsername(const QString &value) {
    if (m_username == value)
        return;
    m_username = value;
    emit usernameChanged();
}

void CarddavCore::setPassword(const QString &value) {
    if (m_password == value)
        return;
    m_password = value;
    emit passwordChanged();
}

void CarddavCore::setRealm(const QString &value) {
    if (m_realm == value)
        return;
    m_realm = value;
    emit realmChanged();
}

void CarddavCore::setStoreNewFriendsInIt(bool value) {
    if (m_storeNewFriendsInIt == value)
        return;
    m_storeNewFriendsInIt = value;
    emit storeNewFriendsInItChanged();
}

bool CarddavCore::isValid() const {
    // Credentials and realm may stay empty. save() does not call this, so the check is up to the
    // caller.
    return !m_displayName.isEmpty() && !m_uri.isEmpty();
}

void CarddavCore::save() {
    checkMainThread(Q_FUNC_INFO);
    // Either scheme, in any letter case, is kept as typed.
    if (!m_uri.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !m_uri.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        // A typed "host/book" gains the prefix here, and the signal lets the page show the
        // completed value.
        m_uri.prepend(QStringLiteral("https://"));
        emit uriChanged();
    }
    // Copied on the UI thread, so the closure reads no member that a setter could be changing
    // meanwhile.
    const std::string displayName = Utils::toCoreString(m_displayName);
    const std::string uri = Utils::toCoreString(m_uri);
    const std::string username = Utils::toCoreString(m_username);
    const std::string password = Utils::toCoreString(m_password);
    const std::string realm = Utils::toCoreString(m_realm);
    const bool storeNewFriends = m_storeNewFriendsInIt;
    auto model = m_carddavModel;
    m_carddavModelConnection->runOnModelSide([model, displayName, uri, username, password, realm, storeNewFriends]() {
        checkLibraryThread(QStringLiteral("CarddavCore::save"));
        model->save(displayName, uri, username, password, realm, storeNewFriends);
    });
}

void CarddavCore::remove() {
    // The closure holds the model and not this core, so the model stays alive for as long as the
    // closure does.
    auto model = m_carddavModel;
    m_carddavModelConnection->runOnModelSide([model]() {
        checkLibraryThread(QStringLiteral("CarddavCore::remove"));
        model->remove();
    });
}
