/*
 * Turns message timestamps into day and time labels, and delivery statuses into receipt words. A
 * text passes through parseTimestamp() first, and only a valid time goes on to dayLabel(), so a
 * bad one yields an empty label. The status methods are plain mappings that keep nothing between
 * calls.
 */
#include "service/display/MessageLabels.hpp"

#include <QLocale>
#include <QRegularExpression>

QDateTime MessageLabels::parseTimestamp(const QString &text) {
    // The fourth fraction digit and those after it are cut when a Z, an offset or the end follows:
    // ".1234567Z" becomes ".123Z", while ".12Z" stays as it is.
    static const QRegularExpression longFraction(QStringLiteral(R"((\.\d{3})\d+(?=Z|[+-]\d\d:?\d\d|$))"));
    QString value = text.trimmed();
    value.replace(longFraction, QStringLiteral("\\1"));
    QDateTime result = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!result.isValid())
        result = QDateTime::fromString(value, Qt::ISODate);
    return result;
}

QString MessageLabels::dayLabel(const QDateTime &value, const QDateTime &now) {
    // Both sides become local dates before the comparison, so a UTC time shortly before midnight
    // may already count as the next day. A future date matches neither word and shows as a date.
    const QDate day = value.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return day.toString(QStringLiteral("MM/dd/yyyy"));
}

QString MessageLabels::messageDay(const QString &value, const QDateTime &now) {
    const QDateTime time = parseTimestamp(value);
    return time.isValid() ? dayLabel(time, now) : QString();
}

QString MessageLabels::messageDate(const QString &value, const QDateTime &now) {
    const QDateTime time = parseTimestamp(value);
    if (!time.isValid())
        return QString();
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return dayLabel(time, now) + QStringLiteral(" · ") +
           english.toString(time.toLocalTime().time(), QStringLiteral("h:mm AP"));
}

QString MessageLabels::providerReceipt(const QString &status) {
    const QString key = status.trimmed().toLower();
    if (key == u"read" || key == u"seen")
        return QStringLiteral("Read");
    if (key == u"delivered")
        return QStringLiteral("Delivered");
    if (key == u"accepted" || key == u"sent" || key == u"confirmed_sent")
        return QStringLiteral("Sent");
    if (key == u"failed" || key == u"undelivered")
        return QStringLiteral("Failed");
    if (key == u"queued" || key == u"pending")
        return QStringLiteral("Pending");
    if (key == u"unknown" || key == u"unconfirmed")
        return QStringLiteral("Unconfirmed");
    return QString();
}

QString MessageLabels::receiptStatus(int status, bool sms) {
    switch (status) {
    case 99:
        return QStringLiteral("Failed");
    case 3:
        // An SMS with 3 gets an empty label here, whereas smsStatus() calls it Delivered.
        return sms ? QString() : QStringLiteral("Read");
    case 2:
        return QStringLiteral("Delivered");
    case 0:
    case 1:
        return QStringLiteral("Sent");
    default:
        return QString();
    }
}

QString MessageLabels::smsStatus(int status) {
    // 99 has to be tested first, as it would otherwise pass as 2 or above; 1, 0 and negative
    // numbers give Sent.
    if (status == 99)
        return QStringLiteral("Failed");
    return status >= 2 ? QStringLiteral("Delivered") : QStringLiteral("Sent");
}
