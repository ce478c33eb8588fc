#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class BusinessFake;
class QJSEngine;
class QQmlEngine;

// The assistant host behind the assistant page's Qt Quick tests (QML singleton AssistantTest, module
// "SettingsTest"): the requests it received, the conversations and unread state it answers, and a message refusal
// that pauses the supervisor's outbox.
class AssistantTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AssistantTest)
    QML_SINGLETON
public:
    static AssistantTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void useFake(BusinessFake *fake);

    // The JSON bodies of the requests of that route ("history:list", "chat", …) received so far.
    Q_INVOKABLE QVariantList requests(const QString &route) const;
    Q_INVOKABLE void clearRequests();
    // Back to the fixtures, with nothing received.
    Q_INVOKABLE void reset();
    // A conversation listed first from the next list request on; `updatedAt` in ISO 8601.
    Q_INVOKABLE void addConversation(const QString &id, const QString &title, const QString &channel,
                                     const QString &updatedAt);
    // Unread replies per conversation id, as the next notification status reports them.
    Q_INVOKABLE void setUnread(const QVariantMap &conversations);
    // The next request of the route is refused with that status and error text.
    Q_INVOKABLE void refuseNext(const QString &route, int status, const QString &error);
    // Media the assistant's storage serves for an attachment id ("image", "video", "audio" or "pdf"), and under a
    // shared-media link (the link's address); the size in bytes of the image, and the link.
    Q_INVOKABLE qint64 serveMedia(const QString &id, const QString &kind);
    Q_INVOKABLE QString servePublicMedia(const QString &hex);
    // A file of that kind ("image", "video", "audio" or "pdf") written under that name in a folder of the test; its
    // address.
    Q_INVOKABLE QUrl writeFile(const QString &name, const QString &kind);
    // Requests of the route wait until released.
    Q_INVOKABLE void hold(const QString &route);
    Q_INVOKABLE void release(const QString &route);
    // A text message appended to a conversation ("user" or "assistant"), created now; and the messages a read
    // page holds.
    Q_INVOKABLE void appendMessage(const QString &conversationId, const QString &id, const QString &role,
                                   const QString &text);
    Q_INVOKABLE void setReadPageSize(int size);
    // The media conversation of the developer's fake, added and listed first; its id.
    Q_INVOKABLE QString addMediaConversation();
    // Whether the page last told the supervisor it is shown, and whether its consent is still being saved.
    Q_INVOKABLE bool shown(QObject *supervisor) const;
    Q_INVOKABLE bool consentSaving(QObject *supervisor) const;
    // The voice state a running session would show: its phase, the microphone muted, a start under way.
    Q_INVOKABLE void setVoiceState(QObject *supervisor, const QString &phase, bool muted, bool starting);

private:
    explicit AssistantTestBackend(QObject *parent = nullptr);
    [[nodiscard]] static QByteArray mediaOf(const QString &kind, QByteArray *type);
    QTemporaryDir m_files;
    static QPointer<BusinessFake> s_fake;
};
