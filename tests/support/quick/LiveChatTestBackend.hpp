#pragma once

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class BusinessFake;
class QJSEngine;
class QQmlEngine;

// The live-chat portal behind the live-chat page's Qt Quick tests (QML singleton LiveChatTest, module
// "SettingsTest"): the calls it received per operation, and the sites, conversations, messages, files and
// availability it answers.
class LiveChatTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LiveChatTest)
    QML_SINGLETON
public:
    static LiveChatTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void useFake(BusinessFake *fake);

    // The calls of that operation received so far: the query items of a GET, the body of a POST, as a map.
    Q_INVOKABLE QVariantList calls(const QString &operation) const;
    Q_INVOKABLE void clearCalls();
    // Back to the fixtures, with nothing received.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void setSites(const QVariantList &sites);
    Q_INVOKABLE void setConversations(const QVariantList &conversations);
    // The id of the first conversation of the fixtures.
    Q_INVOKABLE QString firstConversation() const;
    Q_INVOKABLE void updateConversation(const QString &id, const QVariantMap &members);
    Q_INVOKABLE void setMessages(const QString &conversationId, const QVariantList &messages);
    Q_INVOKABLE void setAvailability(const QVariantMap &availability);
    // The next request of that operation fails with that status.
    Q_INVOKABLE void failNext(const QString &operation, int status);
    // A file of that name and text in a folder of the test; its URL.
    Q_INVOKABLE QUrl writeFile(const QString &name, const QString &text);
    // A small PNG the portal serves under that file name.
    Q_INVOKABLE void servePicture(const QString &name);

private:
    explicit LiveChatTestBackend(QObject *parent = nullptr);
    static QPointer<BusinessFake> s_fake;
    QTemporaryDir m_files;
};
