/*
 * Builds JSON rows in memory and hands them to the fake's messaging side, both as fixed results
 * keyed by method name and as histories keyed by kind and conversation. The rows refer to each
 * other by number: room members and message senders are user ids, and a history is stored under
 * the id or phone of its list row. Timestamps are worked out while the rows are built, so a test
 * should seed shortly before it reads them. The anonymous helpers serve only seed(), while the
 * builders in the namespace can also be called by tests that need the same rows.
 */
#include "support/business/MessagingPageSeed.hpp"

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include "support/business/BusinessFake.hpp"

namespace {
// Times relative to now, so that day headings read "Today" and "Yesterday".
QString ago(qint64 minutes) {
    // The UTC time is written with milliseconds and a trailing Z, so a reader need not know the
    // local zone.
    return QDateTime::currentDateTimeUtc().addSecs(-minutes * 60).toString(Qt::ISODateWithMs);
}

// Rows go from 3 minutes to 30 hours old, and room 305 comes last with no time, preview or unread
// count at all. The two-person rooms have an empty name, so a title has to come from the other
// member. Unread counts of 99 and 100 sit on either side of the step from two digits to three, and
// the line break and repeated spaces in the first preview are deliberate input.
QJsonArray rooms() {
    return {QJsonObject{{"id", 301},
                        {"name", ""},
                        {"users", QJsonArray{17, 21}},
                        {"roomType", 0},
                        {"latest", ago(3)},
                        {"lastMsg", "See you at ten,\n  and bring   the keys"},
                        {"unread", 2}},
            QJsonObject{{"id", 303},
                        {"groupName", "Harbour office"},
                        {"users", QJsonArray{17, 21, 22, 23, 24}},
                        {"roomType", 1},
                        {"latest", ago(20)},
                        {"lastMsg", "The crew starts on Monday"},
                        {"unread", 100}},
            QJsonObject{{"id", 304},
                        {"groupName", "launch team"},
                        {"users", QJsonArray{17, 22, 25}},
                        {"roomType", 1},
                        {"latest", ago(90)},
                        {"lastMsg", "Slides are ready"},
                        {"unread", 99}},
            QJsonObject{{"id", 302},
                        {"groupName", "Support desk"},
                        {"users", QJsonArray{17, 21, 22, 23}},
                        {"roomType", 1},
                        {"latest", ago(60 * 30)},
                        {"lastMsg", ""},
                        {"unread", 0}},
            QJsonObject{{"id", 305}, {"name", ""}, {"users", QJsonArray{17, 24}}, {"roomType", 0}}};
}

// Users 17 and 25 have no record, so room 304 has a member whose presence is unknown.
QJsonArray presence() {
    // 2 online, 1 offline; an online record needs a recent activity time.
    return {QJsonObject{{"user", 21}, {"stat", 2}, {"seen", ago(0)}, {"typing", 0}},
            QJsonObject{{"user", 22}, {"stat", 1}, {"seen", ago(12)}, {"typing", 0}},
            QJsonObject{{"user", 23}, {"stat", 2}, {"seen", ago(0)}, {"typing", 0}},
            QJsonObject{{"user", 24}, {"stat", 1}, {"seen", ago(60 * 5)}, {"typing", 0}}};
}

// The phones have 11, 10, 5 and 12 digits, so formatting meets several lengths. The last two rows
// leave out the unread key instead of sending 0.
QJsonArray parties() {
    return {QJsonObject{{"phone", MessagingPageSeed::kSmsParty},
                        {"latest", ago(5)},
                        {"lastMsg", "Is the unit free?"},
                        {"unread", 3}},
            QJsonObject{{"phone", "5559876543"}, {"latest", ago(300)}, {"lastMsg", "Thanks!"}, {"unread", 0}},
            QJsonObject{{"phone", "72345"}, {"latest", ago(60 * 40)}, {"lastMsg", "Your code is 4411"}},
            QJsonObject{{"phone", "447700900123"}, {"latest", ago(60 * 50)}, {"lastMsg", "Call me back"}}};
}

// Newest first: i = 0 gives s3, received 5 minutes ago and unread; i = 1 gives s2, sent 35 minutes
// ago; i = 2 gives s1, received 65 minutes ago. The newest text and time match the first row of
// parties().
QJsonArray smsHistory() {
    QJsonArray rows;
    const QStringList texts{"Is the unit free?", "Yes, from Monday.", "Hello, I saw your listing."};
    for (int i = 0; i < texts.size(); ++i)
        rows.append(QJsonObject{{"id", QStringLiteral("s%1").arg(texts.size() - i)},
                                {"phone", MessagingPageSeed::kSmsParty},
                                {"did", "15550102000"},
                                {"dir", i == 1 ? "o" : "i"},
                                {"msg", texts.at(i)},
                                {"files", ""},
                                {"time", ago(5 + i * 30)},
                                {"status", 2},
                                {"unread", i == 0}});
    return rows;
}
} // namespace

// The entries differ on purpose: user 23 has a category and no role, user 1 has only the system
// flag, and neither 17 nor 1 carries canJoinGroups.
QJsonArray MessagingPageSeed::users() {
    return {QJsonObject{{"id", 17}, {"name", "Demo Agent"}, {"role", "agent"}},
            QJsonObject{{"id", 21}, {"name", "Bob Martin"}, {"role", "agent"}, {"canJoinGroups", true}},
            QJsonObject{{"id", 22}, {"name", "Alice Moreau"}, {"role", "super_agent"}, {"canJoinGroups", true}},
            QJsonObject{{"id", 23}, {"name", "Carol Ng"}, {"category", "client"}, {"canJoinGroups", true}},
            QJsonObject{{"id", 24}, {"name", "Dana Whitfield"}, {"role", "admin"}, {"canJoinGroups", true}},
            QJsonObject{{"id", 25}, {"name", "Emil Novak"}, {"role", "buyer"}, {"canJoinGroups", true}},
            QJsonObject{{"id", 1}, {"name", "Zarnith Bot"}, {"isSystem", true}}};
}

// The room travels as a number, so an id that is not numeric would become 0. Messages from 17, the
// current user, are read; those from others are unread.
QJsonObject MessagingPageSeed::teamRow(const QString &room, const QString &id, int from, const QString &text,
                                       const QString &time) {
    return {{"id", id},    {"room", room.toInt()}, {"from", from}, {"msg", text}, {"files", QJsonArray()},
            {"status", 2}, {"unread", from != 17}, {"time", time}};
}

QJsonArray MessagingPageSeed::roomHistory() {
    QJsonArray rows;
    // Every 25th message is a day older than the one before it: several day headings.
    for (int i = kRoomMessages - 1; i >= 0; --i) {
        // Rows lie 3 minutes apart, and the integer division adds a whole day after each 100 rows.
        // For i = 200 that is 99 * 3 = 297 minutes; for i = 199 it is 100 * 3 + 1440 = 1740.
        const qint64 minutes = qint64(kRoomMessages - 1 - i) * 3 + (kRoomMessages - 1 - i) / 100 * 60 * 24;
        // Ids run from m300 down to m1, and every third message is the user's own: m298 has i =
        // 297 and comes from 17, m300 and m299 come from 21. The extra 3 minutes put m300 at the
        // time that rooms() gives for room 301.
        rows.append(teamRow(QLatin1String(kLongRoom), QStringLiteral("m%1").arg(i + 1), i % 3 == 0 ? 17 : 21,
                            QStringLiteral("Harbour update %1: the quote covers the meeting rooms").arg(i + 1),
                            ago(minutes + 3)));
    }
    return rows;
}

// Rooms 302 and 305 are listed but get no history here.
void MessagingPageSeed::seed(BusinessFake &fake) {
    BusinessFakeMessaging &messaging = fake.messaging();
    messaging.setResult(QStringLiteral("getAllRooms"), rooms());
    messaging.setResult(QStringLiteral("getAllUsers"), users());
    messaging.setResult(QStringLiteral("getPresence"), presence());
    messaging.setResult(QStringLiteral("getUserSmsPartiesV2"), parties());
    // One number is formatted and one is plain digits. The digits of the first equal the did of
    // the rows in smsHistory().
    messaging.setResult(QStringLiteral("getSmsSenders"),
                        QJsonArray{QJsonObject{{"senderId", "+1 (555) 010-2000"}, {"label", "Main line"}},
                                   QJsonObject{{"senderId", "15550103000"}, {"label", "Sales"}}});
    messaging.history().setHistory(QStringLiteral("team"), QLatin1String(kLongRoom), roomHistory());
    // The newest row repeats the preview and the age of room 303 in rooms(); change both together.
    messaging.history().setHistory(QStringLiteral("team"), QLatin1String(kGroupRoom),
                                   {teamRow(QLatin1String(kGroupRoom), "g2", 22, "The crew starts on Monday", ago(20)),
                                    teamRow(QLatin1String(kGroupRoom), "g1", 17, "Who has the keys?", ago(40))});
    messaging.history().setHistory(QStringLiteral("team"), QStringLiteral("304"),
                                   {teamRow(QStringLiteral("304"), "l1", 25, "Slides are ready", ago(90))});
    messaging.history().setHistory(QStringLiteral("sms"), QLatin1String(kSmsParty), smsHistory());
}
