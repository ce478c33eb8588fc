/*
 * Fills room 301 of the fake with six messages and serves the photo that one of them links to.
 * servePicture() comes first, since seed() takes the address it returns. The history and the
 * reaction store are written separately from the same reaction objects, so the two agree on who
 * reacted with what. The proxy and certificate settings are made for the whole process and stay in
 * force after the call.
 */
#include "support/business/TeamChatSeed.hpp"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QPainter>
#include <QSslConfiguration>

#include "support/business/BusinessFake.hpp"

namespace {
constexpr const char *kPicturePath = "/harbour.jpg";
// Used both in the history rows and in the reaction store, so that the two report the same
// capabilities.
const QJsonObject kTeamCaps{{"supported", true}, {"scope", "conversation"}};

QJsonObject row(const QString &id, const QJsonValue &from, const QString &text, const QString &time,
                const QJsonObject &extra = {}) {
    QJsonObject message{{"id", id},        {"room", 301},           {"from", from},
                        {"msg", text},     {"files", QJsonArray()}, {"status", 2},
                        {"unread", false}, {"time", time},          {"reactionCapabilities", kTeamCaps}};
    // The extras go in last and replace defaults of the same name: {"status", 99} for r6 overrides
    // the 2 set above, while "reactions" is simply added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        message.insert(it.key(), it.value());
    return message;
}

// Sky, sea, a sun and a pier.
QByteArray harbourPhoto() {
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    // Sky and sea together cover the image, 240 + 160 = 400 rows; a new QImage has undefined
    // pixels, so no area may be left unpainted.
    painter.fillRect(0, 0, 640, 240, QColor("#9CC7EC"));
    painter.fillRect(0, 240, 640, 160, QColor("#2F5F8A"));
    painter.setBrush(QColor("#F4C04E"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(480, 120), 48, 48);
    painter.setBrush(QColor("#E8E1D2"));
    painter.drawRect(80, 190, 180, 60);
    // Painting ends before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}
} // namespace

QString TeamChatSeed::servePicture(BusinessFake &fake) {
    const QString host = QString::fromLatin1(BusinessFakeStorage::kForeignHost);
    fake.server().setOverride(host, QLatin1String(kPicturePath),
                              BusinessFakeStorage::content(harbourPhoto(), "image/jpeg"));
    const TolvarServiceConfig config = fake.config();
    QNetworkProxy::setApplicationProxy(config.proxy);
    // Starting from the current default keeps the authorities already known and adds the fake's to
    // them.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(config.caCertificates);
    QSslConfiguration::setDefaultConfiguration(ssl);
    return QStringLiteral("https://") + host + QLatin1String(kPicturePath);
}

void TeamChatSeed::seed(BusinessFake &fake, const QString &picture) {
    // Each emoji maps to the ids of the users who reacted. User 17, the viewer, is among those of
    // the thumbs and the eyes but not of the party, so own and foreign reactions both occur.
    const QJsonObject thumbs{{QStringLiteral("👍"), QJsonArray{21, 17}}};
    const QJsonObject party{{QStringLiteral("🎉"), QJsonArray{22}}};
    const QJsonObject laugh{{QStringLiteral("😂"), QJsonArray{21, 22, 23}}, {QStringLiteral("👀"), QJsonArray{17}}};
    // The query is appended as text, so `picture` must come without one, as servePicture() returns
    // it. In the last link the escapes stand for spaces: "Quote for the harbour office renovation
    // (final).pdf".
    const QJsonArray files{picture + QStringLiteral("?ffName=Harbour.jpg"),
                           QStringLiteral("https://files.zarnith.example/f/v1?ffName=Walkthrough.mp4"),
                           QStringLiteral("https://files.zarnith.example/f/d1?ffName=Quote%20for%20the%20"
                                          "harbour%20office%20renovation%20(final).pdf")};
    // Rows run from newest to oldest, r6 at 08:31 on 2 December down to r1 at 09:00 on 1 December,
    // so the history spans two days. r3 has files and no text, and r1 has markup in its text.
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
    // The versions repeat those of the history rows, 3 for r1, 1 for r2 and 2 for r5; a change to
    // one place needs the same change in the other.
    reactions.setMessage(QStringLiteral("team"), QStringLiteral("r1"), thumbs, 3, kTeamCaps);
    reactions.setMessage(QStringLiteral("team"), QStringLiteral("r2"), party, 1, kTeamCaps);
    reactions.setMessage(QStringLiteral("team"), QStringLiteral("r5"), laugh, 2, kTeamCaps);
    // The messages without reactions are entered too, with version 0. With the three above that
    // makes six, the value of kMessages.
    for (const char *id : {"r3", "r4", "r6"})
        reactions.setMessage(QStringLiteral("team"), QLatin1String(id), {}, 0, kTeamCaps);
}
