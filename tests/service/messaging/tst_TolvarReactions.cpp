// Reactions of team and SMS messages: badges of the published rows, updates pushed over the socket, and the
// user's own reaction saved before it is sent and re-sent unchanged until the server settles it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/UnwritableSettings.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// Shown while the outcome is unknown: the request stays saved and can be sent again.
const QString kNotConfirmed =
    QStringLiteral("Reaction not confirmed. Use Check saved reaction to check the same request.");
// Shown when a first attempt is refused with 409. The saved entry is gone then, so the user has to
// react anew.
const QString kChanged = QStringLiteral("This message changed on another device. Review its reactions and try again.");
// Shown when the refusal is final, by a 403 or by an answer that reports failure; nothing stays
// pending.
const QString kNotSaved = QStringLiteral("The reaction was not saved.");
const QString kThumbs = QStringLiteral("👍");
const QString kParty = QStringLiteral("🎉");
// The "scope" of these capabilities is copied into the posted body: "conversation" for team
// messages, "workspace" for SMS.
const QJsonObject kTeamCaps{{"supported", true}, {"scope", "conversation"}};
const QJsonObject kSmsCaps{{"supported", true}, {"scope", "workspace"}, {"providerReactions", false}};

// The last character of the id becomes the minute of the time, so "r2" is sent at 09:02, after
// "r1" at 09:01. Ids must therefore end in a digit.
QJsonObject teamRow(const QString &id, const QJsonObject &reactions, int version) {
    return {{"id", id},
            {"room", 301},
            {"from", 21},
            {"msg", id},
            {"files", QJsonArray()},
            {"time", "2026-12-01T09:0" + id.right(1) + ":00.000Z"},
            {"status", 2},
            {"unread", false},
            {"reactions", reactions},
            {"reactionVersion", version},
            {"reactionCapabilities", kTeamCaps}};
}

QVariantMap rowOf(const QVariantList &rows, const QString &id) {
    for (const QVariant &row : rows)
        if (row.toMap().value("id").toString() == id)
            return row.toMap();
    // A row that is not loaded gives an empty map, which reads as version 0 and has no id.
    return {};
}
} // namespace

// Unlike a service local to one test, m_service is a member, so that cleanup() can remove its
// saved reactions and sign it out even after a failed check.
class TestTolvarReactions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badgesOfLoadedRows();
    void socketUpdatesMergeByVersion();
    void savedBeforeSentAndToggles();
    void pendingRequestIsResentUnchanged();
    void refusals_data();
    void refusals();
    void pendingSurvivesNewService();
    void smsReaction();
    void unwritableStoreSendsNothing();
    void signOutEmptiesTheCache();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] BusinessFakeReactions &reactions() { return m_bench->fake().chatApi().reactions(); }
    [[nodiscard]] QVariantMap message(const QString &id) const {
        return rowOf(m_service->property("messages").toList(), id);
    }
    [[nodiscard]] QList<QJsonObject> posts();
    // Opens room 301 with r1 (a 👍 of user 21 and one of the user, version 3) and r2 (no reactions).
    [[nodiscard]] bool openRoom();
    // Waits until the reaction request under way has been answered and its refresh applied.
    [[nodiscard]] bool settled();

    std::unique_ptr<ServiceBench> m_bench;
    // Declared after the bench and so destroyed before it: the service never outlives the fake it
    // talks to.
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarReactions::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarReactions::init() {
    m_bench->reset();
    messaging().reset();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    QVERIFY(MessagingProbe::settleFirstWalks(*m_service, m_bench->fake().chatApi().visibility()));
    // setReaction() quietly refuses an emoji missing from the catalog, so a catalog that did not
    // load would otherwise show up only as reactions that are never sent.
    QVERIFY(!m_service->emojiImage(kThumbs).isEmpty());
}

void TestTolvarReactions::cleanup() {
    // Null when no service could be made, for example after a failed check in init().
    if (m_service) {
        // Pending reactions are kept in the settings and outlive a sign-out, so they would reach
        // the next test. The prefix is read while the user is still signed in.
        QSettings().remove(m_service->chatSettingsPrefix() + "reactions");
        m_service->signOut();
    }
    m_service.reset();
    messaging().drop();
}

// The bodies in the order received, including those answered with an error: a request refused with
// 503 still counts.
QList<QJsonObject> TestTolvarReactions::posts() {
    QList<QJsonObject> bodies;
    for (const auto &request : reactions().received("POST"))
        bodies.append(request.body);
    return bodies;
}

bool TestTolvarReactions::openRoom() {
    // User 17 is the signed-in user, so this 👍 counts as the user's own.
    const QJsonObject mine{{kThumbs, QJsonArray{21, 17}}};
    messaging().history().setHistory("team", "301", {teamRow("r2", {}, 0), teamRow("r1", mine, 3)});
    // The fake keeps the rows of the history apart from the state that a POST is checked against.
    // Both get the same version here; a difference leads to a 409, as smsReaction() shows.
    reactions().setMessage("team", "r1", mine, 3, kTeamCaps);
    reactions().setMessage("team", "r2", {}, 0, kTeamCaps);
    return MessagingProbe::openLoaded(*m_service, "301", false) && MessagingProbe::settleChatApi(*m_service);
}

bool TestTolvarReactions::settled() {
    // The busy flag is already set when setReaction() returns, so a wait begun right after it
    // cannot pass too early. The second wait covers the refresh that follows the answer.
    return TestWait::until([this] { return !m_service->property("messageActionBusy").toBool(); }, 20000) &&
           MessagingProbe::settleChatApi(*m_service);
}

void TestTolvarReactions::badgesOfLoadedRows() {
    TolvarService &service = *m_service;
    QVERIFY(openRoom());
    const QVariantList badges = service.reactionBadges(message("r1"));
    // Badges are grouped by emoji: users 21 and 17 on one 👍 make one badge with a count of 2.
    QCOMPARE(badges.size(), 1);
    QCOMPARE(badges.at(0).toMap().value("count").toLongLong(), 2);
    QVERIFY(badges.at(0).toMap().value("mine").toBool());
    QVERIFY(service.reactionBadges(message("r2")).isEmpty());
    QVERIFY(service.canReact(message("r1")));
    // Team capabilities on the SMS side, and the other way round, accept nothing.
    QVERIFY(!service.canReact(QVariantMap{{"reactionCapabilities", kSmsCaps.toVariantMap()}}));
}

void TestTolvarReactions::socketUpdatesMergeByVersion() {
    TolvarService &service = *m_service;
    QVERIFY(openRoom());
    // The room is a JSON value so that it can be pushed as a number or as text. Settling before
    // the return means the caller can compare at once.
    const auto push = [this](const QJsonObject &reactions, int version, const QJsonValue &room) {
        QJsonObject update{{"room", room},
                           {"messageId", "r2"},
                           {"channel", "team"},
                           {"reactions", reactions},
                           {"reactionVersion", version}};
        messaging().notify("updateChatReaction", {update});
        return MessagingProbe::settle(*m_service);
    };
    // r2 was loaded with version 0, so version 6 is newer and is taken.
    QVERIFY(push({{kParty, QJsonArray{22}}}, 6, 301));
    QCOMPARE(service.reactionBadges(message("r2")).size(), 1);
    QCOMPARE(message("r2").value("reactionVersion").toInt(), 6);
    // Older: no change. The same version: replaced.
    QVERIFY(push({{kThumbs, QJsonArray{22}}}, 5, 301));
    QCOMPARE(service.reactionBadges(message("r2")).at(0).toMap().value("emoji").toString(), kParty);
    // Equal versions replace the whole set: 🎉 of user 22 gives way to 👍 of users 22 and 23. The
    // room given as text must match as well.
    QVERIFY(push({{kThumbs, QJsonArray{22, 23}}}, 6, "301"));
    QCOMPARE(service.reactionBadges(message("r2")).at(0).toMap().value("emoji").toString(), kThumbs);
    // An update of another room is kept for it and changes nothing here.
    QVERIFY(push({{kParty, QJsonArray{24}}}, 9, 302));
    // The update for room 302 names the same message id with the higher version 9, so the state
    // has to be kept by room and id, not by id alone.
    QCOMPARE(message("r2").value("reactionVersion").toInt(), 6);
    // The cached state outlives a reload whose rows carry an older version.
    service.refresh();
    QVERIFY(MessagingProbe::settle(service));
    QVERIFY(MessagingProbe::settleChatApi(service));
    // The server's row still has version 0 and no reactions; the count of 2 can only come from the
    // cached version 6.
    QCOMPARE(service.reactionBadges(message("r2")).at(0).toMap().value("count").toLongLong(), 2);
}

void TestTolvarReactions::savedBeforeSentAndToggles() {
    TolvarService &service = *m_service;
    QVERIFY(openRoom());
    // The same key under which the service saves the request, built from the id, the room and the
    // SMS flag.
    const QString key = service.chatSettingsPrefix() + "reactions/" + TolvarService::messageKey("r1", "301", false);
    bool savedFirst = false;
    // The observer runs when the fake receives a request, which is the moment at which the saved
    // entry must already exist. QSettings objects of one process see each other's changes at once,
    // so this proves the order, not that the value is on disk.
    reactions().observe([&](const BusinessFakeReactions::Received &request) {
        if (request.method == "POST")
            savedFirst = QSettings().contains(key);
    });

    // The user's own 👍 is taken away; a new emoji is added.
    service.setReaction("r1", kThumbs);
    // Both states are set before setReaction() returns, without waiting for the server.
    QVERIFY(service.property("messageActionBusy").toBool());
    QVERIFY(service.reactionPending("r1"));
    QVERIFY(settled());
    QVERIFY(savedFirst);
    QVERIFY(!service.reactionPending("r1"));
    QCOMPARE(service.property("error").toString(), QString());
    QVariantList badges = service.reactionBadges(message("r1"));
    QCOMPARE(badges.size(), 1);
    // Of the two users on 👍 only 21 is left, so the badge stays but is no longer the user's own.
    QVERIFY(!badges.at(0).toMap().value("mine").toBool());
    QCOMPARE(message("r1").value("reactionVersion").toInt(), 4);

    service.setReaction("r1", kParty);
    QVERIFY(settled());
    QCOMPARE(posts().size(), 2);
    const QJsonObject first = posts().at(0);
    QCOMPARE(first.value("emoji").toString(), kThumbs);
    // There is one call for both directions: it removes because the user's own 👍 was on the
    // message. Version 3 is the one the row had when the user reacted.
    QCOMPARE(first.value("remove"), QJsonValue(true));
    QCOMPARE(first.value("version"), QJsonValue(3));
    QCOMPARE(first.value("scope").toString(), "conversation");
    // The round trip accepts only the canonical form, lower case and without braces. Text that is
    // no UUID parses to the null UUID and so fails the comparison as well.
    QVERIFY(QUuid::fromString(first.value("requestId").toString()).toString(QUuid::WithoutBraces) ==
            first.value("requestId").toString());
    QCOMPARE(posts().at(1).value("remove"), QJsonValue(false));
    // The version that the refresh after the first answer brought. Without that refresh the second
    // request would carry 3 again and be refused as stale.
    QCOMPARE(posts().at(1).value("version"), QJsonValue(4));
    QVERIFY(posts().at(1).value("requestId") != first.value("requestId"));
    badges = service.reactionBadges(message("r1"));
    QCOMPARE(badges.size(), 2);
    // Only 🎉 can be the user's own now, since 👍 was left with user 21; it comes first in the list.
    QVERIFY(badges.at(0).toMap().value("mine").toBool());

    // Refused quietly: an emoji not in the catalog, a message not loaded.
    service.setReaction("r1", "not an emoji");
    service.setReaction("r9", kThumbs);
    QVERIFY(!service.property("messageActionBusy").toBool());
    QVERIFY(MessagingProbe::settleChatApi(service));
    QCOMPARE(posts().size(), 2);
}

void TestTolvarReactions::pendingRequestIsResentUnchanged() {
    TolvarService &service = *m_service;
    QVERIFY(openRoom());
    // The status answers one request only; later requests get the fake's normal answer again.
    reactions().answerNext(503);
    service.setReaction("r2", kParty);
    QVERIFY(settled());
    QVERIFY(service.reactionPending("r2"));
    QCOMPARE(service.property("error").toString(), kNotConfirmed);

    // While it is pending the message takes no other reaction.
    service.setReaction("r2", kThumbs);
    QVERIFY(settled());
    // The second reaction was refused on the client: the count is still that of the 503.
    QCOMPARE(posts().size(), 1);

    // "Check reaction" sends the identical body: unconfirmed again, then settled.
    reactions().answerNext(502);
    service.retryReaction("r2");
    QVERIFY(settled());
    QCOMPARE(service.property("error").toString(), kNotConfirmed);
    service.retryReaction("r2");
    QVERIFY(settled());
    QCOMPARE(posts().size(), 3);
    // The whole body is compared, so the request id and version must also be unchanged. The same
    // id marks it as one request sent again.
    QCOMPARE(posts().at(1), posts().at(0));
    QCOMPARE(posts().at(2), posts().at(0));
    QVERIFY(!service.reactionPending("r2"));
    QCOMPARE(service.property("error").toString(), QString());
    QCOMPARE(service.reactionBadges(message("r2")).at(0).toMap().value("emoji").toString(), kParty);

    // Nothing saved: nothing to re-send.
    service.retryReaction("r2");
    QVERIFY(settled());
    QCOMPARE(posts().size(), 3);
}

// The statuses are used up one per request, in order; "recheck" adds a re-send, and "fails" makes
// the last request report failure. "pending" tells whether the entry must still be saved at the
// end.
void TestTolvarReactions::refusals_data() {
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("recheck");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("error");
    // No earlier attempt can have gone through, so the 409 is final and the entry is removed.
    QTest::newRow("409 on a first attempt") << QList<int>{409} << false << false << false << kChanged;
    // The same 409 settles nothing after a 503, because the first attempt may have reached the
    // server: the entry stays.
    QTest::newRow("409 on a re-send") << QList<int>{503, 409} << true << false << true << kNotConfirmed;
    QTest::newRow("403 on a first attempt") << QList<int>{403} << false << false << false << kNotSaved;
    // 429 and 408 are unlike the 403 above: they say nothing final about the request, so it stays
    // saved for a re-send.
    QTest::newRow("429 on a first attempt") << QList<int>{429} << false << false << true << kNotConfirmed;
    QTest::newRow("408 on a first attempt") << QList<int>{408} << false << false << true << kNotConfirmed;
    // No status is forced here; the answer itself reports the failure, which is as final as a 403.
    QTest::newRow("confirmed as failed") << QList<int>{} << false << true << false << kNotSaved;
    QTest::newRow("failed on a re-send") << QList<int>{503} << true << true << false << kNotSaved;
}

void TestTolvarReactions::refusals() {
    QFETCH(QList<int>, statuses);
    QFETCH(bool, recheck);
    QFETCH(bool, fails);
    QFETCH(bool, pending);
    QFETCH(QString, error);
    TolvarService &service = *m_service;
    QVERIFY(openRoom());
    for (const int status : statuses)
        reactions().answerNext(status);
    // The failure hits the next request, so with a re-send it is armed only after the first
    // attempt. Armed here, it would be spent on the wrong one.
    if (fails && !recheck)
        reactions().failNext();
    service.setReaction("r2", kParty);
    QVERIFY(settled());
    if (recheck) {
        if (fails)
            reactions().failNext();
        service.retryReaction("r2");
        QVERIFY(settled());
    }
    QCOMPARE(posts().size(), recheck ? 2 : 1);
    QCOMPARE(service.reactionPending("r2"), pending);
    QCOMPARE(service.property("error").toString(), error);
    // The badge appears only once the server has confirmed, so in none of these cases is there one
    // to take back.
    QVERIFY(service.reactionBadges(message("r2")).isEmpty());
}

void TestTolvarReactions::pendingSurvivesNewService() {
    QVERIFY(openRoom());
    reactions().answerNext(503);
    m_service->setReaction("r2", kParty);
    QVERIFY(settled());
    QVERIFY(m_service->reactionPending("r2"));
    const QJsonObject sent = posts().at(0);

    // The old service is destroyed before the new one is made, so the pending request can reach
    // the new one only through the settings.
    m_service.reset();
    messaging().drop();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    QVERIFY(openRoom());
    QVERIFY(m_service->reactionPending("r2"));
    m_service->retryReaction("r2");
    QVERIFY(settled());
    // The bench was not reset in between, so the list still holds the request of the first
    // service.
    QCOMPARE(posts().size(), 2);
    QCOMPARE(posts().at(1), sent);
    QVERIFY(!m_service->reactionPending("r2"));
}

void TestTolvarReactions::smsReaction() {
    TolvarService &service = *m_service;
    QJsonArray rows = messaging().history().history("sms", "15552013344");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // toObject() returns a copy, so the changed row has to be put back into the array.
        QJsonObject row = rows.at(i).toObject();
        row.insert("reactionCapabilities", kSmsCaps);
        rows.replace(i, row);
    }
    messaging().history().setHistory("sms", "15552013344", rows);
    // The fake is put at version 1 while the service will post 0, so that the first attempt is
    // refused as stale.
    reactions().setMessage("sms", "s3", {}, 1, kSmsCaps);
    QVERIFY(MessagingProbe::openLoaded(service, "15552013344", true));
    QVERIFY(MessagingProbe::settleChatApi(service));
    QVERIFY(service.canReact(message("s3")));
    service.setReaction("s3", kThumbs);
    QVERIFY(settled());
    QCOMPARE(reactions().received("POST").size(), 1);
    QCOMPARE(reactions().received("POST").at(0).channel, "sms");
    QCOMPARE(posts().at(0).value("scope").toString(), "workspace");
    QCOMPARE(posts().at(0).value("version"), QJsonValue(0));
    // The stale version is refused on a first attempt: the entry goes, the text asks for a review.
    QVERIFY(!service.reactionPending("s3"));
    QCOMPARE(service.property("error").toString(), kChanged);
    // The refresh after the answer brought the server's version, which the next attempt carries.
    QTRY_COMPARE(message("s3").value("reactionVersion").toInt(), 1);
    // The same reaction again, now with version 1: it is accepted as a new request, not as a
    // re-send.
    service.setReaction("s3", kThumbs);
    QVERIFY(settled());
    QCOMPARE(service.property("error").toString(), QString());
    QVERIFY(service.reactionBadges(message("s3")).at(0).toMap().value("mine").toBool());
    // Pushed updates of the SMS side are merged under the normalised number.
    messaging().notify("updateSmsReaction", {QJsonObject{{"phone", "+1 (555) 201-3344"},
                                                         {"messageId", "s3"},
                                                         {"channel", "sms"},
                                                         {"reactions", QJsonObject{{kParty, QJsonArray{30}}}},
                                                         {"reactionVersion", 9}}});
    // The pushed phone number must come down to 15552013344 to match the open conversation.
    QVERIFY(MessagingProbe::settle(service));
    QCOMPARE(service.reactionBadges(message("s3")).at(0).toMap().value("emoji").toString(), kParty);
}

void TestTolvarReactions::unwritableStoreSendsNothing() {
    TolvarService &service = *m_service;
    QVERIFY(openRoom());
    {
        UnwritableSettings unwritable;
        // Without this check, settings that could still be written would make the test fail for a
        // reason unrelated to the service.
        QVERIFY(unwritable.isActive());
        service.setReaction("r2", kParty);
    }
    // No wait is needed: the save is tried inside setReaction(), which reports the failure before
    // it returns.
    QCOMPARE(service.property("error").toString(),
             QStringLiteral("The reaction could not be saved on this computer. Please try again."));
    QVERIFY(MessagingProbe::settleChatApi(service));
    // Nothing may be sent unsaved, since a request with an unknown outcome could then not be
    // repeated unchanged.
    QVERIFY(posts().isEmpty());
    QVERIFY(!service.property("messageActionBusy").toBool());
}

void TestTolvarReactions::signOutEmptiesTheCache() {
    QVERIFY(openRoom());
    messaging().notify("updateChatReaction", {QJsonObject{{"room", 301},
                                                          {"messageId", "r2"},
                                                          {"channel", "team"},
                                                          {"reactions", QJsonObject{{kParty, QJsonArray{22}}}},
                                                          {"reactionVersion", 8}}});
    QVERIFY(MessagingProbe::settle(*m_service));
    QCOMPARE(m_service->reactionBadges(message("r2")).size(), 1);
    // Leaves r1 with a pending entry, which the checks after the second sign-in look for.
    reactions().answerNext(503);
    m_service->setReaction("r1", kParty);
    QVERIFY(settled());

    // The next sign-in sees the server's rows as they are; the pending reaction stays saved.
    m_service->signOut();
    QVERIFY(m_service->property("messages").toList().isEmpty());
    messaging().drop();
    // The same service object signs in again, so anything left in its memory would still show.
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QVERIFY(ServiceBench::waitDirectory(*m_service));
    m_service->setConversationVisible(true);
    QVERIFY(openRoom());
    QVERIFY(m_service->reactionBadges(message("r2")).isEmpty());
    // A cached version 8 would win over the row's 0 by the merge rule, so 0 shows that signing out
    // emptied the cache.
    QCOMPARE(message("r2").value("reactionVersion").toInt(), 0);
    // The pending entry comes from the settings, which a sign-out leaves alone.
    QVERIFY(m_service->reactionPending("r1"));
}

TOLVAR_TEST_MAIN(TestTolvarReactions)
#include "tst_TolvarReactions.moc"
