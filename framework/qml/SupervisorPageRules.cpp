/*
 * Turns a timestamp, a message text and a page width into what the page shows. The current time is
 * passed in, so a label can be worked out for a chosen moment.
 */
#include "framework/qml/SupervisorPageRules.hpp"

#include <QLocale>

SupervisorPageRules::SupervisorPageRules(QObject *parent)
    : QObject(parent) {}

QString SupervisorPageRules::timeLabel(const QString &value, const QDateTime &now) {
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!at.isValid())
        return {};
    const QDateTime local = at.toLocalTime();
    // The C locale keeps weekday names and AM/PM in English whatever the system's language.
    const QLocale c = QLocale::c();
    // Dates are compared, not 24-hour spans: 23:50 seen at 0:10 the next day is one day back. A
    // future date gives a negative count and falls through to the last format.
    const qint64 days = local.date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return c.toString(local.time(), QStringLiteral("h:mm AP"));
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days >= 2 && days <= 6)
        return c.toString(local.date(), QStringLiteral("ddd"));
    return c.toString(local.date(), QStringLiteral("M/d"));
}

QString SupervisorPageRules::escapedBody(const QString &text) {
    QString body = text;
    // The ampersand goes first, or those of the new entities would be escaped again; the line
    // breaks go last, so that their own angle brackets survive.
    body.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + body + QStringLiteral("</p>");
}

qreal SupervisorPageRules::sidebarFor(qreal pageWidth) {
    return pageWidth < kWideFrom ? kNarrowSidebar : kWideSidebar;
}
