/*
 * Declares the object that the settings page binds to for one address book. Each editable value is
 * a property with its own change signal and stays local until save() passes the whole set on.
 * Instances come from create(), which also calls setSelf(); until then the connection that save()
 * and remove() go through is null.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/thread/SafeConnection.hpp"

class CarddavModel;
namespace vorlane {
class FriendList;
} // namespace vorlane

// UI-thread side of one CardDAV address book: the values the settings page edits, and saving (which
// synchronises the book) and removal through its library-thread model.
class CarddavCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CarddavCore)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString uri READ getUri WRITE setUri NOTIFY uriChanged)
    Q_PROPERTY(QString username READ getUsername WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ getPassword WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString realm READ getRealm WRITE setRealm NOTIFY realmChanged)
    Q_PROPERTY(bool storeNewFriendsInIt READ getStoreNewFriendsInIt WRITE setStoreNewFriendsInIt NOTIFY
                   storeNewFriendsInItChanged)

public:
    // On the library thread: the core of a book (null for a new one), moved to the UI thread.
    [[nodiscard]] static QSharedPointer<CarddavCore>
    create(const std::shared_ptr<vorlane::FriendList> &carddavFriendList);
    // Reads the friend list directly, hence the library thread; a null list leaves name and
    // address empty.
    explicit CarddavCore(const std::shared_ptr<vorlane::FriendList> &carddavFriendList);
    ~CarddavCore() override;
    // Needs the shared pointer that owns this object, which does not exist yet inside the
    // constructor.
    void setSelf(const QSharedPointer<CarddavCore> &me);

    [[nodiscard]] QString getDisplayName() const { return m_displayName; }
    void setDisplayName(const QString &value);
    [[nodiscard]] QString getUri() const { return m_uri; }
    void setUri(const QString &value);
    [[nodiscard]] QString getUsername() const { return m_username; }
    void setUsername(const QString &value);
    [[nodiscard]] QString getPassword() const { return m_password; }
    void setPassword(const QString &value);
    [[nodiscard]] QString getRealm() const { return m_realm; }
    void setRealm(const QString &value);
    [[nodiscard]] bool getStoreNewFriendsInIt() const { return m_storeNewFriendsInIt; }
    void setStoreNewFriendsInIt(bool value);

    // Does not touch any list that shows the book: CarddavProxy takes the rows out itself.
    Q_INVOKABLE void remove();
    // May first complete the uri with a scheme; the outcome arrives through saved.
    Q_INVOKABLE void save();
    // Has no change signal of its own: a binding must follow displayNameChanged and uriChanged.
    [[nodiscard]] Q_INVOKABLE bool isValid() const;

signals:
    void displayNameChanged();
    void uriChanged();
    void usernameChanged();
    void passwordChanged();
    void realmChanged();
    void storeNewFriendsInItChanged();
    void saved(bool success, QString message);
    void syncStarted();

private:
    // After create() these belong to the UI thread, and save() copies them before crossing over.
    QString m_displayName, m_uri, m_username, m_password, m_realm;
    bool m_storeNewFriendsInIt = false;
    std::shared_ptr<CarddavModel> m_carddavModel;
    QSharedPointer<SafeConnection<CarddavCore, CarddavModel>> m_carddavModelConnection;
};
