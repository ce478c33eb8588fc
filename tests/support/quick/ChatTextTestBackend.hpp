#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ConferenceInfoGui;
Q_MOC_INCLUDE("core/conference/ConferenceInfoGui.hpp")
class QJSEngine;
class QQmlEngine;

// Message contents for the chat text and invitation views' Qt Quick tests: text contents, and meeting invitations
// as the stand-in's scheduler sends them (a calendar content per invitation), read back as a receiver does. The
// QML singleton ChatTextTest (module "SettingsTest").
class ChatTextTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatTextTest)
    QML_SINGLETON
public:
    static ChatTextTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // A text content (a ChatMessageContentGui) of a received message.
    Q_INVOKABLE QVariant textContent(const QString &text) const;
    // The calendar content of an invitation with `subject`, read back as a ChatMessageContentGui. `meeting` holds
    // "description", "participants" (addresses), "start" (a Date), "minutes" and "state" ("new", "updated",
    // "cancelled").
    Q_INVOKABLE QVariant invitationContent(const QString &subject, const QVariantMap &meeting) const;
    // Sets the meeting's time zone by its IANA id.
    Q_INVOKABLE void setTimeZone(ConferenceInfoGui *meeting, const QString &zoneId) const;
    // The shape of the application's override cursor, -1 without one.
    Q_INVOKABLE int overrideCursorShape() const;

private:
    ChatTextTestBackend() = default;
};
