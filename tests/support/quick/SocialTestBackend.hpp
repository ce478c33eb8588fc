#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class BusinessFake;
class QJSEngine;
class QQmlEngine;

// The social inbox host behind the social page's Qt Quick tests (QML singleton SocialTest, module "SettingsTest"):
// the requests it received per operation, the conversations and attachments it answers, and the service's
// read-only validation switch.
class SocialTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SocialTest)
    QML_SINGLETON
public:
    static SocialTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void useFake(BusinessFake *fake);

    // The requests of that operation received so far: the query items of a GET, the body of a POST, as a map.
    Q_INVOKABLE QVariantList requests(const QString &operation) const;
    Q_INVOKABLE void clearRequests();
    // Back to the test data set, with nothing received and nothing served.
    Q_INVOKABLE void reset();
    // The connected accounts the next accounts load answers.
    Q_INVOKABLE void setAccounts(const QVariantList &accounts);
    // The messages of a thread, oldest first, and fields added to its detail.
    Q_INVOKABLE void setConversation(const QString &threadId, const QVariantList &messages,
                                     const QVariantMap &details = {});
    // The attachment "thread/message/index" is served from a file of the test media, after `delayMs`.
    Q_INVOKABLE void serveAttachment(const QString &key, const QString &fileName, int delayMs = 0);
    // The folder of the test media as a file URL ending in "/".
    Q_INVOKABLE QString mediaFolder() const;
    // The size of a local file given as URL; -1 when there is none.
    Q_INVOKABLE qint64 fileSize(const QUrl &file) const;
    // ISO 8601 time stamp of the local day `daysAgo` days before today, at that hour.
    Q_INVOKABLE QString localTime(int daysAgo, int hour) const;
    // The uploads the signed storage took (PUTs).
    Q_INVOKABLE int uploads() const;
    // State of the send records the inbox makes from now on ("sent" after a reset; "queued" leaves them open).
    Q_INVOKABLE void setSendOutcome(const QString &state);
    // The next request of that operation is refused with that status.
    Q_INVOKABLE void refuseNext(const QString &operation, int status);
    // Requests of that operation from now on are taken and never answered.
    Q_INVOKABLE void silence(const QString &operation);
    // Leaves the open conversation of that social service, as a new sign-in would.
    Q_INVOKABLE void closeThread(QObject *service);
    // Sets or clears the service's read-only validation mode; the service reads it at its next change.
    Q_INVOKABLE void setReadOnlyValidation(bool on);

private:
    explicit SocialTestBackend(QObject *parent = nullptr);
    static QPointer<BusinessFake> s_fake;
};
