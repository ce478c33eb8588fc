// The user's reactions on their own, through the chat API of the local fake servers: saved before they are sent,
// settled or kept for a re-send by the server's answer, and the server's updates merged into the open rows.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/conversation/ReactionRequests.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Settings group of the saved requests. QSettings outlasts a test, so init and cleanup both remove
// the group; a request left over would show up as pending in the next test.
const QString kPrefix = QStringLiteral("tolvar/chat/test/");
const QString kThumbs = QStringLiteral("👍");
// Expected where the answer leaves the outcome open (429 and 500) and the request stays saved for
// a re-send.
const QString kNotConfirmed =
    QStringLiteral("Reaction not confirmed. Use Check saved reaction to check the same request.");
const QString kChanged = QStringLiteral("This message changed on another device. Review its reactions and try again.");
const QString kNotSaved = QStringLiteral("The reaction was not saved.");
// Given both to the loaded row and to the fake server's message, so the two sides start out
// agreeing.
const QJsonObject kTeamCaps{{"supported", true}, {"scope", "conversation"}};
} // namespace

// Runs a real ReactionRequests over an OpenConversation that the test fills by hand; only the
// server end is a fake. Every test starts from row r1 of conversation 301 at reaction version 3.
class TestReactionRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedSentAndSettled();
    void answerSettlesOrKeeps_data();
    void answerSettlesOrKeeps();
    void updatesOfOtherConversations();

private:
    [[nodiscard]] BusinessFakeReactions &reactions() { return m_road.road.fake.chatApi().reactions(); }
    // Needs both conditions: the action is no longer busy, and the road has counted m_expected
    // answers. With m_expected left at 0 the second one holds at once, so a test sets it before it
    // waits.
    [[nodiscard]] bool settled() {
        return TestWait::until([this] { return !m_open.actionBusy && m_road.answered >= m_expected; }, 20000);
    }

    CountedChatRoad m_road;
    OpenConversation m_open;
    MessageMarks m_marks;
    std::unique_ptr<ReactionRequests> m_reactions;
    // The last text from either of the two text callbacks of the access; the tests do not tell the
    // two apart.
    QString m_error;
    // A running total within one test, not a count per step: 2 after the first exchange, 4 after a
    // re-send.
    int m_expected = 0;
};

void TestReactionRequests::initTestCase() {
    QVERIFY(m_road.start());
}

void TestReactionRequests::init() {
    m_road.road.fake.chatApi().reset();
    QSettings().remove(kPrefix);
    m_road.open();
    m_open = OpenConversation();
    m_open.target = QStringLiteral("301");
    // Version 3 here must equal the version given to the fake below; savedSentAndSettled counts on
    // it when it expects 4 afterwards.
    m_open.rows = {QVariantMap{{"id", "r1"},
                               {"reactions", QVariantMap()},
                               {"reactionVersion", 3},
                               {"reactionCapabilities", kTeamCaps.toVariantMap()}}};
    reactions().setMessage("team", "r1", {}, 3, kTeamCaps);
    m_marks.clear();
    m_error.clear();
    m_expected = 0;
    // The user is 17 and the thumbs-up is the one emoji the check accepts, so any other text
    // stands for an unknown emoji.
    m_reactions = std::make_unique<ReactionRequests>(
        m_open, m_marks,
        ReactionRequests::Access{m_road.counted(), [] { return kPrefix; }, [] { return QStringLiteral("17"); },
                                 [] { return true; }, [](const QString &emoji) { return emoji == kThumbs; },
                                 [this](const QString &text) { m_error = text; },
                                 [this](const QString &text) { m_error = text; }});
}

void TestReactionRequests::cleanup() {
    // Dropped before the road closes, since its access holds what m_road.counted() gave it.
    m_reactions.reset();
    m_road.close();
    QSettings().remove(kPrefix);
}

// The request is in the settings before it leaves; the answer settles it, and the row takes the new state, read
// back from the server.
void TestReactionRequests::savedSentAndSettled() {
    // Filled while the fake is handling the POST. Reading the settings at that moment, rather than
    // after the answer, is what shows that the request was saved first.
    QString savedWhenSent;
    reactions().observe([&](const BusinessFakeReactions::Received &request) {
        if (request.method == "POST")
            savedWhenSent = QSettings().value(m_reactions->pendingKey("r1", "301", false)).toString();
    });
    QSignalSpy changed(m_reactions.get(), &ReactionRequests::changed);
    m_reactions->set(QStringLiteral("r1"), kThumbs);
    // The busy flag and the pending mark are set within set() itself, before the event loop has
    // run.
    QVERIFY(m_open.actionBusy);
    QVERIFY(m_reactions->isPending(QStringLiteral("r1")));
    // The answer and the read after it.
    m_expected = 2;
    QVERIFY(settled());
    // The observer writes to a local by reference, so it is taken off once both answers are in.
    reactions().observe({});
    QCOMPARE(QJsonDocument::fromJson(savedWhenSent.toUtf8()).object().value("emoji").toString(), kThumbs);
    QVERIFY(!m_reactions->isPending(QStringLiteral("r1")));
    QCOMPARE(m_error, QString());
    // A lower bound; the exact number of announcements is left open.
    QVERIFY(changed.count() >= 2);
    const QVariantMap row = m_open.row(QStringLiteral("r1"));
    // One change on top of the version 3 from init gives 4, and the emoji's list holds the user id
    // 17 from the access.
    QCOMPARE(row.value("reactionVersion").toInt(), 4);
    QCOMPARE(row.value("reactions").toMap().value(kThumbs).toList(), QVariantList{17});

    // Neither an unknown emoji nor a message not loaded sends anything.
    m_reactions->set(QStringLiteral("r1"), QStringLiteral("x"));
    m_reactions->set(QStringLiteral("r9"), kThumbs);
    // An accepted set() raises the flag before it returns, as seen above, so a clear flag right
    // after the calls means that neither started.
    QVERIFY(!m_open.actionBusy);
    // The one POST is that of the first reaction.
    QCOMPARE(reactions().received("POST").size(), 1);
}

// 409 and 400 are definite answers and clear the saved request; 429 and 500 do not say whether the
// reaction was taken, so it stays. The last row goes through failNext(), and its status 0 is not
// used.
void TestReactionRequests::answerSettlesOrKeeps_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("pending");
    QTest::newRow("changed on another device") << 409 << false << kChanged << false;
    QTest::newRow("refused") << 400 << false << kNotSaved << false;
    QTest::newRow("throttled") << 429 << false << kNotConfirmed << true;
    QTest::newRow("server failure") << 500 << false << kNotConfirmed << true;
    QTest::newRow("processed as failed") << 0 << true << kNotSaved << false;
}

void TestReactionRequests::answerSettlesOrKeeps() {
    QFETCH(int, status);
    QFETCH(bool, failed);
    QFETCH(QString, error);
    QFETCH(bool, pending);
    if (failed)
        reactions().failNext();
    else
        reactions().answerNext(status);
    m_reactions->set(QStringLiteral("r1"), kThumbs);
    // A refused or unconfirmed reaction is also followed by a second answered request, so two
    // answers are awaited in each case.
    m_expected = 2;
    QVERIFY(settled());
    QCOMPARE(m_error, error);
    QCOMPARE(m_reactions->isPending(QStringLiteral("r1")), pending);
    if (!pending)
        return;
    // The re-send is the same request.
    m_reactions->retry(QStringLiteral("r1"));
    // The two answers of the first attempt plus two for the re-send.
    m_expected = 4;
    QVERIFY(settled());
    const QList<BusinessFakeReactions::Received> posts = reactions().received("POST");
    QCOMPARE(posts.size(), 2);
    // Equal bodies show that retry() sends the saved request again instead of building a new one
    // from the row.
    QCOMPARE(posts.at(1).body, posts.at(0).body);
    QVERIFY(!m_reactions->isPending(QStringLiteral("r1")));
}

// An update of another channel changes nothing; one of a conversation not open reaches the marks, not the rows.
void TestReactionRequests::updatesOfOtherConversations() {
    // Version 5 is newer than the row's 3, so the last apply() below can take effect.
    const QJsonObject update{{"messageId", "r1"},
                             {"channel", "team"},
                             {"reactions", QJsonObject{{kThumbs, QJsonArray{21}}}},
                             {"reactionVersion", 5}};
    QJsonObject sms = update;
    sms.insert("channel", "sms");
    // The conversation is the open one, but the channel "sms" does not fit the false passed for a
    // team conversation, so not even the marks take it.
    m_reactions->apply(sms, QStringLiteral("301"), false);
    QVERIFY(m_marks.reactions().isEmpty());
    m_reactions->apply(update, QStringLiteral("302"), false);
    QCOMPARE(m_marks.reactions().size(), 1);
    // Still the version from init: 302 is not the open conversation.
    QCOMPARE(m_open.row(QStringLiteral("r1")).value("reactionVersion").toInt(), 3);
    m_reactions->apply(update, QStringLiteral("301"), false);
    QCOMPARE(m_open.row(QStringLiteral("r1")).value("reactionVersion").toInt(), 5);
}

TOLVAR_TEST_MAIN(TestReactionRequests)
#include "tst_ReactionRequests.moc"
