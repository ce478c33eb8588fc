#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class MeetingAccount;
class QJSEngine;
class QQmlEngine;

// Stored meetings for the Qt Quick tests under the real application object: the default account "sip:me@<domain>"
// on a domain that serves meetings, and meetings imported into the application's core as if it had received them.
// The QML singleton MeetingTest (module "SettingsTest").
class MeetingTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeetingTest)
    QML_SINGLETON
public:
    static MeetingTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~MeetingTestBackend() override;

    // Makes the default account and waits until it is registered; false when it does not register.
    Q_INVOKABLE bool signIn();
    // "sip:<user>@<domain>".
    Q_INVOKABLE [[nodiscard]] QString address(const QString &user) const;
    // Imports meetings at once, each {"id", "subject", "start" (date), "duration" (minutes), "organizer" (a user,
    // the account when empty), "participants" (users), "cancelled"}.
    Q_INVOKABLE void addMeetings(const QVariantList &meetings);
    // Points the account at its domain's conference factory, or at an address that serves no meetings (the
    // scheduler then fails).
    Q_INVOKABLE void setFactoryAvailable(bool available);

private:
    MeetingTestBackend();

    std::unique_ptr<MeetingAccount> m_account;
};
