#include "support/business/TeamChatSeed.hpp"

#include <QJsonArray>
#include <QJsonObject>

#include "support/business/BusinessFake.hpp"

namespace {
const QJsonObject kTeamCaps{{"supported", true}, {"scope", "conversation"}};

QJsonObject row(const QString &id, const QJsonValue &from, const QString &text, const QString &time,
                const QJsonObject &extra = {}) {
    QJsonObject message{{"id", id},        {"room", 301},           {"from", from},
                        {"msg", text},     {"files", QJsonArray()}, {"status", 2},
                        {"unread", false}, {"time", time},          {"reactionCapabilities", kTeamCaps}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        message.insert(it.key(), it.value());
    return message;
}
} // namespace

void TeamChatSeed::seed(BusinessFake &fake, const QString &picture) {
    const QJsonObject thumbs{{QStringLiteral("👍"), QJsonArray{21, 17}}};
    const QJsonObject party{{QStringLiteral("🎉"), QJsonArray{22}}};
    const QJsonObject laugh{{QStringLiteral("😂"), QJsonArray{21, 22, 23}}, {QStringLiteral("👀"), QJsonArray{17}}};
    const QJsonArray files{picture + QStringLiteral("?ffName=Harbour.jpg"),
                           QStringLiteral("https://files.zarnith.example/f/v1?ffName=Walkthrough.mp4"),
                           QStringLiteral("https://files.zarnith.example/f/d1?ffName=Quote%20for%20the%20"
                                          "harbour%20office%20renovation%20(final).pdf")};
    fake.messaging().history().setHistory(
        QStringLiteral("team"), QStringLiteral("301"),
        {row("r6", 17, QStringLiteral("Could not reach the printer."), "2026-12-02T08:31:00.000Z", {{"status", 99}}),
         row("r5", 21,
             QStringLiteral("Before the review: the quote covers the whole floor, the meeting rooms and the "
                            "kitchen. Delivery is planned for the second week; the crew needs the keys on "
                            "Monday morning 🔑"),
             "2026-12-02T08:20:00.000Z", {{"reactions", laugh}, {"reactionVersion", 2}}),
         row("r4", 17, QStringLiteral("Thanks, looks good 👍"), "2026-12-01T09:40:00.000Z", {{"status", 3}}),
         row("r3", 22, QString(), "2026-12-01T09:30:00.000Z", {{"files", files}}),
         row("r2", 17, QStringLiteral("On my way"), "2026-12-01T09:10:00.000Z",
             {{"status", 3}, {"reactions", party}, {"reactionVersion", 1}}),
         row("r1", 21, QStringLiteral("<b>x</b><img src=\"https://evil.example/x.png\"> 👋"), "2026-12-01T09:00:00.000Z",
             {{"reactions", thumbs}, {"reactionVersion", 3}})});
    BusinessFakeReactions &reactions = fake.chatApi().reactions();
    reactions.setMessage(QStringLiteral("team"), QStringLiteral("r1"), thumbs, 3, kTeamCaps);
    reactions.setMessage(QStringLiteral("team"), QStringLiteral("r2"), party, 1, kTeamCaps);
    reactions.setMessage(QStringLiteral("team"), QStringLiteral("r5"), laugh, 2, kTeamCaps);
    for (const char *id : {"r3", "r4", "r6"})
        reactions.setMessage(QStringLiteral("team"), QLatin1String(id), {}, 0, kTeamCaps);
}
