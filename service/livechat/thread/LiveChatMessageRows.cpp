/*
 * Turns message and conversation JSON into the maps and label/value rows the page shows. rows() is
 * the entry for the message list: it reuses earlier results where it can and calls row() for the
 * rest, which in turn builds the summary with contextLine(). details() works separately from a
 * context map and keeps no state. Throughout, a missing or malformed value becomes an empty string
 * and is then left out of joined lines and dialog rows. The cache members belong together: the
 * rows in them hold for the stored name and e-mail only.
 */
#include "service/livechat/thread/LiveChatMessageRows.hpp"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>

#include "service/display/MessageLabels.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

namespace {
const QString kSeparator = QStringLiteral(" · ");
constexpr qint64 kLongestVisitTime = 86400;

QString contextSummary(const QString &mode) {
    if (mode == QLatin1String("offline_message"))
        return QStringLiteral("Offline message");
    if (mode == QLatin1String("live_chat"))
        return QStringLiteral("Live chat");
    return QString();
}

// The time before the visitor's first message as the details dialog shows it; empty unless a JSON number
// holding a whole number of seconds up to a day.
QString threadVisitTime(const QJsonValue &value) {
    if (!value.isDouble())
        return QString();
    const double number = value.toDouble();
    // Rejects fractions such as 12.5, and checks the range before the cast below, since converting
    // a double that does not fit qint64 is undefined. The upper limit is included: 86400 gives "24
    // hr 0 min".
    if (number != std::floor(number) || number < 0 || number > kLongestVisitTime)
        return QString();
    const qint64 seconds = qint64(number);
    if (seconds < 60)
        return QStringLiteral("%1 sec").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 sec").arg(seconds / 60).arg(seconds % 60);
    // Seconds are dropped from an hour up: 3725 gives 3725 / 3600 = 1 and 125 / 60 = 2, so "1 hr 2
    // min".
    return QStringLiteral("%1 hr %2 min").arg(seconds / 3600).arg((seconds % 3600) / 60);
}
} // namespace

// Collects the parts that have a value and joins them at the end, so a gap never leaves a doubled
// separator: mode "live_chat", name "Ann" and language "en" alone give "Live chat · Ann · en".
// Name and e-mail come from the caller, not from the context.
QString LiveChatMessageRows::contextLine(const QJsonObject &context, const QString &name, const QString &email) {
    QStringList parts;
    const QString summary = contextSummary(string(context, QLatin1String("mode")));
    if (!summary.isEmpty())
        parts.append(summary);
    if (!name.isEmpty())
        parts.append(name);
    if (!email.isEmpty())
        parts.append(email + QStringLiteral(" (unverified)"));
    const QJsonObject country = context.value(QLatin1String("country")).toObject();
    const QString code = string(country, QLatin1String("code"));
    if (!code.isEmpty())
        parts.append(code + kSeparator + string(country, QLatin1String("name")) + QStringLiteral(" (approx.)"));
    for (const QLatin1String key :
         {QLatin1String("website"), QLatin1String("pageUrl"), QLatin1String("referrerOrigin")}) {
        const QString shown = displayUrl(string(context, key));
        if (!shown.isEmpty())
            parts.append(shown);
    }
    const QJsonObject device = context.value(QLatin1String("device")).toObject();
    QStringList reported;
    for (const QLatin1String key : {QLatin1String("browser"), QLatin1String("os"), QLatin1String("type")}) {
        const QString value = string(device, key);
        if (!value.isEmpty())
            reported.append(value);
    }
    // The device values are joined first so that the note stands once behind the group, as in
    // "Firefox · Linux · desktop (browser-reported)".
    if (!reported.isEmpty())
        parts.append(reported.join(kSeparator) + QStringLiteral(" (browser-reported)"));
    for (const QLatin1String key : {QLatin1String("language"), QLatin1String("timezone")}) {
        const QString value = string(context, key);
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(kSeparator);
}

// Starts from all the message's own fields and inserts the derived ones over any of the same name.
// A message without a visitor context gives empty objects here, so the derived keys are still
// present, as empty strings, an empty map or false.
QVariantMap LiveChatMessageRows::row(const QJsonObject &message, const QString &name, const QString &email) {
    QVariantMap row = message.toVariantMap();
    const QJsonObject context =
        message.value(QLatin1String("content_attributes")).toObject().value(QLatin1String("visitorContext")).toObject();
    const QJsonObject country = context.value(QLatin1String("country")).toObject();
    const bool incoming = message.value(QLatin1String("direction")) == QJsonValue(QStringLiteral("incoming"));
    row.insert(QStringLiteral("contextLine"), incoming ? contextLine(context, name, email) : QString());
    row.insert(QStringLiteral("hasCountry"), !string(country, QLatin1String("code")).isEmpty());
    row.insert(QStringLiteral("context"), context.toVariantMap());
    // Goes from the narrowest to the widest and skips what is unknown, so a country without a city
    // or region gives just its name.
    QStringList place;
    for (const QLatin1String key : {QLatin1String("city"), QLatin1String("region"), QLatin1String("name")}) {
        const QString part = string(country, key);
        if (!part.isEmpty())
            place.append(part);
    }
    row.insert(QStringLiteral("location"), place.join(QStringLiteral(", ")));
    row.insert(QStringLiteral("countryFlag"), string(country, QLatin1String("flag")));
    row.insert(QStringLiteral("contextSummary"), contextSummary(string(context, QLatin1String("mode"))));
    row.insert(QStringLiteral("ipAddress"), string(context, QLatin1String("ipAddress")));
    if (string(message, QLatin1String("createdAt")).isEmpty()) {
        // A message without a time of its own has none: the epoch would read as a date of 1970.
        const qint64 seconds = integer(message.value(QLatin1String("created_at")));
        // Only reached when the message has no createdAt text. created_at counts seconds, so 86400
        // becomes "1970-01-02T00:00:00Z"; zero or less becomes an empty string.
        row.insert(QStringLiteral("createdAt"),
                   seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate) : QString());
    }
    return row;
}

// Works in two steps: an identical list for the same visitor returns the stored rows at once;
// otherwise each message is looked up by id and converted only if its content differs from the
// cached copy. The order of the rows follows the order of the messages.
QVariantList LiveChatMessageRows::rows(const QJsonArray &messages, const QString &name, const QString &email) {
    const bool sameVisitor = name == m_name && email == m_email;
    if (sameVisitor && messages == m_messages)
        return m_rows;
    // Built anew rather than added to m_byId, so messages that left the list also leave the cache.
    QHash<qint64, std::pair<QJsonObject, QVariant>> converted;
    QVariantList list;
    list.reserve(messages.size());
    for (const QJsonValue &value : std::as_const(messages)) {
        const QJsonObject message = value.toObject();
        const qint64 id = integer(message.value(QLatin1String("id")));
        const auto cached = m_byId.constFind(id);
        // The id alone is not enough, as an edited message keeps its id. The visitor must match
        // too, because name and e-mail are written into the cached contextLine.
        const QVariant shown = sameVisitor && cached != m_byId.cend() && cached->first == message
                                   ? cached->second
                                   : QVariant(row(message, name, email));
        converted.insert(id, {message, shown});
        list.append(shown);
    }
    // All five members are replaced together; rows stored with an older name or e-mail would be
    // returned as current on the next call.
    m_messages = messages;
    m_name = name;
    m_email = email;
    m_rows = list;
    m_byId = converted;
    return list;
}

QVariantList LiveChatMessageRows::details(const QJsonObject &conversation, const QVariantMap &contextMap,
                                          const QString &timestamp) {
    // Back to JSON so that the helpers that read message contexts can read this map as well.
    const QJsonObject context = QJsonObject::fromVariantMap(contextMap);
    const QJsonObject country = context.value(QLatin1String("country")).toObject();
    const QJsonObject device = context.value(QLatin1String("device")).toObject();
    const auto field = [&context](const char *key) { return string(context, QLatin1String(key)); };
    QVariantList rows;
    // Skips empty values, so the calls below can name every possible row and the dialog shows only
    // the known ones, in this order.
    const auto add = [&rows](const QString &label, const QString &value) {
        if (!value.isEmpty())
            rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    };
    const QString name = string(conversation, QLatin1String("name"));
    // "Website visitor" counts as no name and gives no row.
    add(QStringLiteral("Name"), name == QLatin1String("Website visitor") ? QString() : name);
    add(QStringLiteral("Email (visitor supplied)"), string(conversation, QLatin1String("email")));
    add(QStringLiteral("Time on site before first message"),
        threadVisitTime(context.value(QLatin1String("timeBeforeFirstMessageSeconds"))));
    add(QStringLiteral("IP address"), field("ipAddress"));
    add(QStringLiteral("City (approximate)"), string(country, QLatin1String("city")));
    add(QStringLiteral("State / region"), string(country, QLatin1String("region")));
    add(QStringLiteral("Country"), string(country, QLatin1String("name")));
    add(QStringLiteral("Page title"), field("pageTitle"));
    add(QStringLiteral("Website"), displayUrl(field("website")));
    add(QStringLiteral("Entry page"), displayUrl(field("entryPage")));
    add(QStringLiteral("Current page"), displayUrl(field("pageUrl")));
    add(QStringLiteral("Referring page"), displayUrl(field("referrerUrl")));
    // The origin stands in only when the context has no full referrer address. The test is on the
    // raw field, so there are never two "Referring page" rows.
    if (field("referrerUrl").isEmpty())
        add(QStringLiteral("Referring page"), displayUrl(field("referrerOrigin")));
    add(QStringLiteral("Browser"), string(device, QLatin1String("browser")));
    add(QStringLiteral("Operating system"), string(device, QLatin1String("os")));
    add(QStringLiteral("Device"), string(device, QLatin1String("type")));
    add(QStringLiteral("Language"), field("language"));
    add(QStringLiteral("Timezone"), field("timezone"));
    const QTimeZone zone(field("timezone").toUtf8());
    const QDateTime when = MessageLabels::parseTimestamp(timestamp);
    // The row needs both a time zone Qt knows and a timestamp that can be parsed. For
    // America/New_York, 18:05 UTC in July is shown as 2:05 PM. The fixed locale keeps the wording
    // independent of the operator's system settings.
    if (!field("timezone").isEmpty() && zone.isValid() && when.isValid())
        add(QStringLiteral("Visitor's time"),
            QLocale(QLocale::English, QLocale::UnitedStates)
                .toString(when.toTimeZone(zone), QStringLiteral("MM/dd/yyyy · h:mm AP t")));
    add(QStringLiteral("Version details"), string(device, QLatin1String("versionAccuracy")));
    return rows;
}
