#pragma once

#include "framework/time/WallClock.hpp"
#include <QDateTime>
#include <QString>

// Labels of the business views' message lists: the day and time of a message and a provider's delivery status.
// Times read in US English whatever the system locale.
class MessageLabels {
public:
    // An ISO 8601 timestamp, with a fraction of any length (kept to milliseconds) or none; a text without an
    // offset is local time. Invalid for anything else.
    [[nodiscard]] static QDateTime parseTimestamp(const QString &text);
    // "Today", "Yesterday" or "MM/dd/yyyy" by the local dates of value and now; empty for no timestamp.
    [[nodiscard]] static QString messageDay(const QString &value, const QDateTime &now = WallClock::now());
    // The day, " · " and the local time as "h:mm AP"; empty for no timestamp.
    [[nodiscard]] static QString messageDate(const QString &value, const QDateTime &now = WallClock::now());
    // "Read", "Delivered", "Sent", "Failed", "Pending" or "Unconfirmed"; empty for an unknown status.
    [[nodiscard]] static QString providerReceipt(const QString &status);
    // The receipt of a chat message's numeric status: "Failed" (99), "Read" (3, team only), "Delivered" (2) or
    // "Sent" (0 and 1); empty otherwise.
    [[nodiscard]] static QString receiptStatus(int status, bool sms);
    // The receipt of an SMS: "Failed" (99), "Delivered" (2 and above) or "Sent".
    [[nodiscard]] static QString smsStatus(int status);

private:
    static QString dayLabel(const QDateTime &value, const QDateTime &now);
};
