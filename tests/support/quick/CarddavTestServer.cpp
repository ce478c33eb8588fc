/*
 * Starts a radicale server when QML first asks for the singleton, hands out its address and
 * credentials, and links it to the application's library core. A failed start still yields the
 * object, so a test should look at `error` before using the rest.
 */
#include "support/quick/CarddavTestServer.hpp"

#include <QQmlEngine>

#include "model/setting/SettingsModel.hpp"
#include "support/RadicaleServer.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>

CarddavTestServer *CarddavTestServer::create(QQmlEngine *, QJSEngine *) {
    // One instance serves every engine in the process; C++ ownership keeps an engine from deleting
    // it along with the running server.
    static CarddavTestServer *instance = new CarddavTestServer();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

CarddavTestServer::CarddavTestServer()
    : m_server(std::make_unique<RadicaleServer>()) {
    if (!m_server->start())
        m_error = m_server->error();
}

CarddavTestServer::~CarddavTestServer() = default;

QString CarddavTestServer::getBookUrl() const {
    return m_server->bookUrl();
}

QString CarddavTestServer::getUser() const {
    return QString::fromLatin1(RadicaleServer::kUser);
}

QString CarddavTestServer::getPassword() const {
    return QString::fromLatin1(RadicaleServer::kPassword);
}

QString CarddavTestServer::getRealm() const {
    return QString::fromLatin1(RadicaleServer::kRealm);
}

bool CarddavTestServer::trustServer() const {
    return LibraryThreadCalls::trustCertificateAuthority(m_server->caFilePath().toStdString());
}

QString CarddavTestServer::newFriendsStore() const {
    QString store;
    LibraryThreadCalls::run([&store] {
        // The name is copied out inside the lambda, so the friend list is used on the library
        // thread only.
        if (const auto list = SettingsModel::getCardDAVListForNewFriends())
            store = QString::fromStdString(list->getDisplayName());
    });
    return store;
}
