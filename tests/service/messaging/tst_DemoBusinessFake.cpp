// The fake business servers as the demo runs them: the fixtures' messages take reactions as the service offers
// them, and what a user did there (a team message with a photo, a reaction) comes back from a saved state after a
// restart of the fake; a damaged state restores nothing.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "framework/time/WallClock.hpp"
#include "service/DevelopmentNetworkFactory.hpp"
#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// Checks that the fake business servers can stand in for a lasting backend: fixtures are seeded, a
// test changes something, the state is saved to a file, the fake is reset and seeded again, and
// the saved state is restored over the fixtures. One bench serves all tests, while every test gets
// freshly seeded fixtures and its own temporary folder. The reaction and message tests go through
// a whole TolvarService; the live chat, social and damaged-state tests talk to the fake directly.
// The order reset, seed, restore matters, since the restored state has to replace what seeding put
// there.
const QString kRoom = QStringLiteral("301");
const QString kThumbs = QStringLiteral("👍");

// Returns the first row with exactly this text, or an empty map if there is none, which the
// callers test with isEmpty.
QVariantMap rowWithText(const QVariantList &rows, const QString &text) {
    for (const QVariant &entry : rows)
        if (entry.toMap().value(QStringLiteral("msg")).toString() == text)
            return entry.toMap();
    return {};
}
} // namespace

class TestDemoBusinessFake : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fixtureMessagesTakeReactions();
    void sentMessageComesBackAfterARestart();
    void liveChatComesBackAfterARestart();
    void socialInboxComesBackAfterARestart();
    void socialTimesLieInThePast_data();
    void socialTimesLieInThePast();
    void damagedStateRestoresNothing_data();
    void damagedStateRestoresNothing();

private:
    // Waits in two steps: first until the service's own action is no longer busy, then until the
    // chat API has settled. If the first wait times out, the second is skipped and the result is
    // false.
    [[nodiscard]] bool settled(TolvarService &service) {
        return TestWait::until([&service] { return !service.property("messageActionBusy").toBool(); }, 20000) &&
               MessagingProbe::settleChatApi(service);
    }

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestDemoBusinessFake::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// Runs before every test. The resets come before the seeding, so that changes from the previous
// test do not mix with the fixtures.
void TestDemoBusinessFake::init() {
    m_bench->reset();
    m_bench->fake().messaging().reset();
    m_bench->fake().seedForDevelopment();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(setApplicationState(Qt::ApplicationActive));
}

void TestDemoBusinessFake::cleanup() {
    m_bench->fake().messaging().drop();
    // The check for an empty path matters: QDir takes an empty path as the working directory, and
    // removeRecursively would then delete that.
    if (const QString folder = ZarnithKeychain::storageFolder(); !folder.isEmpty())
        QDir(folder).removeRecursively();
}

void TestDemoBusinessFake::fixtureMessagesTakeReactions() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(MessagingProbe::openLoaded(*service, kRoom, false));
    const QVariantList messages = service->property("messages").toList();
    QVERIFY(!messages.isEmpty());
    for (const QVariant &message : messages)
        QVERIFY2(service->canReact(message.toMap()), qPrintable(message.toMap().value("id").toString()));

    const QString id = messages.constFirst().toMap().value(QStringLiteral("id")).toString();
    // The message's reactions are fetched and settled before one is set, and settled again after
    // it, so that the two actions do not overlap.
    service->refreshReaction(id);
    QVERIFY(settled(*service));
    service->setReaction(id, kThumbs);
    QVERIFY(settled(*service));
    QCOMPARE(service->property("error").toString(), QString());
    // Reads the messages property anew on each call, because the list fetched earlier is a copy
    // from before the reaction. It asks for exactly one badge, and that one must be the user's
    // own.
    const auto mine = [&service, &id] {
        for (const QVariant &entry : service->property("messages").toList())
            if (entry.toMap().value(QStringLiteral("id")).toString() == id) {
                const QVariantList badges = service->reactionBadges(entry.toMap());
                return badges.size() == 1 && badges.at(0).toMap().value("mine").toBool();
            }
        return false;
    };
    QVERIFY(mine());
}

void TestDemoBusinessFake::sentMessageComesBackAfterARestart() {
    const QString photo = m_folder->filePath(QStringLiteral("Quay.png"));
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(photo));
    const QString text = QStringLiteral("Kept for the next run");
    // Declared outside the block because the link from the first run is fetched again after the
    // restart, when the first service is gone.
    QString link;
    {
        auto service = m_bench->makeVisibleService();
        QVERIFY(service);
        QVERIFY(MessagingProbe::openLoaded(*service, kRoom, false));
        QSignalSpy sent(service.get(), &TolvarService::messageSent);
        service->sendMessage(text, QString(), QVariantList{QUrl::fromLocalFile(photo)});
        QVERIFY(sent.wait(20000));
        // The messageSent signal does not promise that the row is already in the list, so the list
        // is polled until it appears.
        QTRY_VERIFY_WITH_TIMEOUT(!rowWithText(service->property("messages").toList(), text).isEmpty(), 20000);
        const QVariantList files = rowWithText(service->property("messages").toList(), text).value("files").toList();
        QCOMPARE(files.size(), 1);
        link = files.constFirst().toString();
        // The first service signs out and is destroyed at the end of the block, before the state
        // is saved, so the second run shares no service object with it.
        service->signOut();
    }
    const QString state = m_folder->filePath(QStringLiteral("state.json"));
    QVERIFY(m_bench->fake().saveState(state));

    // The fake starts again from its fixtures, then takes the saved state.
    m_bench->reset();
    m_bench->fake().messaging().reset();
    m_bench->fake().seedForDevelopment();
    // Restoring comes after seeding. The message text is not sent again, so finding its row below
    // shows that it came from the file.
    QVERIFY(m_bench->fake().restoreState(state));

    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(MessagingProbe::openLoaded(*service, kRoom, false));
    const QVariantMap row = rowWithText(service->property("messages").toList(), text);
    QVERIFY(!row.isEmpty());
    QVERIFY(service->canReact(row));

    // The photo's link still serves the photo.
    DevelopmentNetworkFactory factory(m_bench->fake().config());
    QObject owner;
    QNetworkAccessManager *network = factory.create(&owner);
    // Declared after the owner of the network manager, so the reply is destroyed before the
    // manager that made it.
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(QUrl(link))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    // The reply may already be finished when the spy is attached; waiting alone would then time
    // out.
    QVERIFY(reply->isFinished() || done.wait(20000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QFile original(photo);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Comparing all bytes shows that the stored object itself survived the restart, not just a
    // link that answers.
    QCOMPARE(reply->readAll(), original.readAll());

    // A next upload gets a name of its own, never one of the restored objects.
    QCOMPARE(m_bench->fake().chatApi().uploads(), 1);
}

void TestDemoBusinessFake::liveChatComesBackAfterARestart() {
    // The reference stays usable through the reset below, which empties the live chat but keeps
    // the object.
    BusinessFakeLiveChat &liveChat = m_bench->fake().liveChat();
    const QString id = liveChat.conversations().first().toObject().value("id").toString();
    QJsonArray messages = liveChat.messages(id);
    QVERIFY(!messages.isEmpty());
    // The message is added to the conversation's fixture messages, so the final comparison covers
    // those and the new one together.
    messages.append(QJsonObject{{"id", 99001},
                                {"conversation_id", id},
                                {"direction", "outgoing"},
                                {"content", "Kept for the next run"},
                                {"created_at", 1766000000}});
    liveChat.setMessages(id, messages);
    const QString state = m_folder->filePath(QStringLiteral("state.json"));
    QVERIFY(m_bench->fake().saveState(state));

    m_bench->reset();
    // Shows that the reset really cleared the conversation, so the messages found at the end
    // cannot be left over from before.
    QVERIFY(liveChat.messages(id).isEmpty());
    m_bench->fake().seedForDevelopment();
    QVERIFY(m_bench->fake().restoreState(state));
    QCOMPARE(liveChat.messages(id), messages);
}

void TestDemoBusinessFake::socialInboxComesBackAfterARestart() {
    BusinessFakeSocial &social = m_bench->fake().social();
    // Adds a thread with an id of its own, which makes the saved state differ from what seeding
    // produces.
    social.setConversation(QStringLiteral("kept-thread"),
                           {QJsonObject{{"id", 1}, {"direction", "outbound"}, {"text", "Kept for the next run"}}},
                           {{"muted", false}});
    const QJsonObject before = social.saved();
    const QString state = m_folder->filePath(QStringLiteral("state.json"));
    QVERIFY(m_bench->fake().saveState(state));

    m_bench->reset();
    m_bench->fake().seedForDevelopment();
    // Without this check the last comparison would prove little: if seeding alone gave the same
    // state, it would pass even when nothing was restored.
    QVERIFY(social.saved() != before);
    QVERIFY(m_bench->fake().restoreState(state));
    QCOMPARE(social.saved(), before);
}

void TestDemoBusinessFake::socialTimesLieInThePast_data() {
    QTest::addColumn<QTime>("clock");
    // The set's newest activity is at 18:00 UTC of its day.
    QTest::newRow("early in the day") << QTime(6, 30);
    // At 06:30 and 12:45 the set's 18:00 would still lie ahead if its last day were simply today;
    // at 23:30 it has passed. The rows cover both sides of that hour.
    QTest::newRow("before the newest hour") << QTime(12, 45);
    QTest::newRow("late in the day") << QTime(23, 30);
}

// The social set keeps its days relative to today and every time in the past, whatever the hour: the list's
// newest conversation is no later than now.
void TestDemoBusinessFake::socialTimesLieInThePast() {
    QFETCH(QTime, clock);
    const QDateTime now(QDate(2027, 3, 9), clock, Qt::UTC);
    // The clock has to be set before seeding, because the seeded times are worked out from it.
    WallClock::set(now, false);
    // The guard puts the real clock back however the test ends. A failing QVERIFY returns at once
    // and would skip a plain call at the end.
    const auto restore = qScopeGuard([] { WallClock::reset(); });
    m_bench->fake().seedForDevelopment();
    QDateTime newest;
    for (const QJsonValue &row : m_bench->fake().social().saved().value("threads").toArray()) {
        const QDateTime at = QDateTime::fromString(row.toObject().value("activityAt").toString(), Qt::ISODate);
        // The time must be readable before it is compared. On failure the offending text is
        // printed.
        QVERIFY2(at.isValid() && at <= now, qPrintable(row.toObject().value("activityAt").toString()));
        // The first time is taken as it is, since newest starts out invalid; later ones replace it
        // only when they are greater. The age checked below is therefore that of the newest
        // thread, which must be under 24 hours: at 06:30, later than 06:30 the day before.
        if (!newest.isValid() || at > newest)
            newest = at;
    }
    // Within today's range: the newest of the set is of the last day, not of a day before.
    QVERIFY(newest.secsTo(now) < 24 * 60 * 60);
}

void TestDemoBusinessFake::damagedStateRestoresNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The text breaks off after a key, so the JSON parser itself rejects it.
    QTest::newRow("not JSON") << QByteArrayLiteral("{\"history\":");
    // This is valid JSON, but "histories" is an array where the row below has an object. A file
    // that parses can still be refused for its shape.
    QTest::newRow("history of the wrong shape")
        << QByteArrayLiteral("{\"history\":{\"histories\":[]},\"reactions\":{\"messages\":{}},"
                             "\"storage\":{\"objects\":{}},\"uploads\":0}");
    // The history, reactions and storage parts are present and empty; only "uploads" is missing.
    // The missing count alone is enough to refuse the state.
    QTest::newRow("no upload count") << QByteArrayLiteral(
        "{\"history\":{\"histories\":{},\"createdRooms\":[],\"listChanges\":{}},"
        "\"reactions\":{\"messages\":{}},\"storage\":{\"objects\":{}}}");
}

void TestDemoBusinessFake::damagedStateRestoresNothing() {
    QFETCH(QByteArray, bytes);
    BusinessFakeChatHistory &history = m_bench->fake().messaging().history();
    // A known message is placed first, so that the test can tell a refused state from one that was
    // partly applied.
    history.setHistory(QStringLiteral("team"), kRoom, QJsonArray{QJsonObject{{"id", "kept"}, {"msg", "Before"}}});
    const QString state = m_folder->filePath(QStringLiteral("state.json"));
    QFile file(state);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing writes out the buffered bytes, so that restoreState reads the whole content from the
    // same path.
    file.close();
    QVERIFY(!m_bench->fake().restoreState(state));
    // The message is still there after the refusal. Had the history been cleared before the file
    // was checked, the size would be zero.
    QCOMPARE(history.history(QStringLiteral("team"), kRoom).size(), 1);
    // No file at all is a first start.
    QVERIFY(m_bench->fake().restoreState(m_folder->filePath(QStringLiteral("none.json"))));
}

TOLVAR_TEST_MAIN(TestDemoBusinessFake)
#include "tst_DemoBusinessFake.moc"
