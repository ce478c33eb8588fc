#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class BusinessFake;
class BusinessFakeConversationVisibility;
class QJSEngine;
class QQmlEngine;

// The messaging host behind the messaging page's Qt Quick tests (QML singleton MessagingTest, module
// "SettingsTest"): the calls it received, calls held back and answered later, pushed typing notices and new
// team messages, and the sending numbers it answers.
class MessagingTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MessagingTest)
    QML_SINGLETON
public:
    static MessagingTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void useFake(BusinessFake *fake);

    // Calls of that method received, and the parameters of the last one.
    Q_INVOKABLE int callCount(const QString &method) const;
    Q_INVOKABLE QVariantList lastParams(const QString &method) const;
    // Calls of that method wait unanswered until answerHeld(); answerHeld answers them as the host would.
    Q_INVOKABLE void hold(const QString &method);
    Q_INVOKABLE int answerHeld(const QString &method);
    // Calls of that method are never answered (the client times out) until release().
    Q_INVOKABLE void withhold(const QString &method);
    Q_INVOKABLE void release(const QString &method);
    // The time-out of one messaging call of the business singleton `service` (Tolvar), and a new one for the calls it
    // sends next, in milliseconds.
    Q_INVOKABLE int rpcTimeout(QObject *service) const;
    Q_INVOKABLE void setRpcTimeout(QObject *service, int timeoutMs);
    // A teammate types in a team room; an empty room ends it.
    Q_INVOKABLE void typing(int user, const QString &room);
    // A new message of a teammate in a team room, stored and announced.
    Q_INVOKABLE void addTeamMessage(const QString &room, const QString &id, int from, const QString &text);
    // The same for a message that takes reactions, known to the chat API's reactions host; the reactions posted
    // to that host so far.
    Q_INVOKABLE void addReactableMessage(const QString &room, const QString &id, int from, const QString &text);
    Q_INVOKABLE int reactionPosts() const;
    // The sending numbers the next directory load answers.
    Q_INVOKABLE void setSenders(const QVariantList &senders);
    // The chat API's visibility of conversations, or of messages when `messages`: the answer to the next request
    // that hides waits until releaseVisibility(), or is lost on the way (the service's own visibility queries,
    // which may come first, pass); the answers waiting and the number of requests received.
    Q_INVOKABLE void holdVisibility(bool messages);
    Q_INVOKABLE int releaseVisibility(bool messages);
    Q_INVOKABLE void loseVisibility(bool messages);
    Q_INVOKABLE int heldVisibility(bool messages) const;
    Q_INVOKABLE int visibilityRequests(bool messages) const;
    // A group room the host knows ("id", "name", "roomType" 1, "users"; listed in place of a fixture room of
    // the same id), whether its details allow renaming, and a failing group call (0: every call of it).
    Q_INVOKABLE void addGroup(const QVariantMap &room);
    Q_INVOKABLE void setGroupRenamable(bool renamable);
    Q_INVOKABLE void failGroupCall(const QString &method, int call);
    // The next directory load answers the fixture's teammates without that one; an empty id: all of them.
    Q_INVOKABLE void leaveDirectory(const QString &id);
    // The messaging connection is cut and new ones are refused while unreachable.
    Q_INVOKABLE void setReachable(bool reachable);

private:
    explicit MessagingTestBackend(QObject *parent = nullptr);
    [[nodiscard]] static BusinessFakeConversationVisibility *visibility(bool messages);
    static void addMessage(const QString &room, const QString &id, int from, const QString &text,
                           const QJsonObject &capabilities);

    static QPointer<BusinessFake> s_fake;
    QStringList m_held;
    QList<QJsonObject> m_heldFrames;
};
