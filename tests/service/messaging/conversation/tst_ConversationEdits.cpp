// The user's own edits through the chat API of the local fake servers, as the service sees them through one part:
// each kind of change announced by its own signal, and the parts sharing one chat road and one settings prefix.
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/conversation/ConversationEdits.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Nothing else may be kept under this prefix, since init and cleanup remove it whole. The reaction
// check also relies on it: the pending key must start with exactly this text.
const QString kPrefix = QStringLiteral("tolvar/chat/edits/");
const QString kThumbs = QStringLiteral("👍");
const QJsonObject kTeamCaps{{"supported", true}, {"scope", "conversation"}};
} // namespace

// One ConversationEdits holds the hidden conversations, the hidden messages and the reactions, and
// a single test drives the three in turn. The counts run on from step to step, so each check
// depends on the steps before it and their order matters.
class TestConversationEdits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachChangeHasItsSignal();

private:
    CountedChatRoad m_road;
    OpenConversation m_open;
    MessageMarks m_marks;
    // It works on m_open and m_marks, so it is declared after them and goes first, both in cleanup
    // and when the object is destroyed.
    std::unique_ptr<ConversationEdits> m_edits;
    QString m_error;
    int m_loads = 0;
};

void TestConversationEdits::initTestCase() {
    QVERIFY(m_road.start());
}

// The server, the settings and the local state all start empty before the part is built, so a
// signal or a load counted later comes from the test itself.
void TestConversationEdits::init() {
    m_road.road.fake.chatApi().reset();
    QSettings().remove(kPrefix);
    m_road.open();
    m_open = OpenConversation();
    m_open.target = QStringLiteral("301");
    // Only r1 gets reaction fields, since only r1 is reacted to. r2 is there to be hidden and
    // needs no more than its id.
    m_open.rows = {QVariantMap{{"id", "r1"},
                               {"reactions", QVariantMap()},
                               {"reactionVersion", 3},
                               {"reactionCapabilities", kTeamCaps.toVariantMap()}},
                   QVariantMap{{"id", "r2"}}};
    // The server is given the same version 3 and capabilities as the local row r1, so both sides
    // start from one state when the reaction is sent.
    m_road.road.fake.chatApi().reactions().setMessage("team", "r1", {}, 3, kTeamCaps);
    m_marks.clear();
    m_error.clear();
    m_loads = 0;
    m_edits = std::make_unique<ConversationEdits>(
        m_open, m_marks,
        ConversationEdits::Access{{m_road.counted(), [] { return kPrefix; }, [] { return QStringLiteral("17"); },
                                   [] { return true; }, [](const QString &emoji) { return emoji == kThumbs; },
                                   [this](const QString &text) { m_error = text; },
                                   [this](const QString &text) { m_error = text; }},
                                  [this] { ++m_loads; }});
}

void TestConversationEdits::cleanup() {
    m_edits.reset();
    m_road.close();
    QSettings().remove(kPrefix);
}

void TestConversationEdits::eachChangeHasItsSignal() {
    QSignalSpy hiddenChanged(m_edits.get(), &ConversationEdits::hiddenChanged);
    QSignalSpy reactionsChanged(m_edits.get(), &ConversationEdits::reactionsChanged);
    QSignalSpy messagesHidden(m_edits.get(), &ConversationEdits::messagesHidden);

    // A conversation the server lists as hidden.
    m_road.road.fake.chatApi().visibility().setHidden(QStringLiteral("team"), {"301"});
    m_edits->conversations().refresh(false, {QVariantMap{{"id", "301"}}}, 0, -1);
    // The server lists the plain id 301, while the local set keys it with its kind in front, as
    // team:301.
    QVERIFY(TestWait::until([this] { return m_edits->conversations().contains(QStringLiteral("team:301")); }, 10000));
    QCOMPARE(hiddenChanged.count(), 1);

    // A message hidden for this user.
    m_edits->messages().hide({"r2"});
    QVERIFY(TestWait::until([this] { return !m_open.actionBusy; }, 10000));
    QCOMPARE(messagesHidden.count(), 1);
    // One signal came from the conversation walk above, and hiding a single message adds two more.
    QCOMPARE(hiddenChanged.count(), 3);
    QCOMPARE(m_loads, 1);
    QCOMPARE(reactionsChanged.count(), 0);

    // A reaction, saved under the same prefix before it leaves.
    const int hiddenBefore = int(hiddenChanged.count());
    m_edits->reactions().set(QStringLiteral("r1"), kThumbs);
    // The change is pending as soon as set returns, before the event loop has run and a reply
    // could arrive.
    QVERIFY(m_edits->reactions().isPending(QStringLiteral("r1")));
    QVERIFY(m_edits->reactions().pendingKey("r1", "301", false).startsWith(kPrefix));
    QVERIFY(TestWait::until([this] { return !m_edits->reactions().isPending(QStringLiteral("r1")); }, 20000));
    // This is a lower bound, as the test does not fix how many signals one reaction takes on its
    // way from pending to settled.
    QVERIFY(reactionsChanged.count() >= 2);
    QCOMPARE(hiddenChanged.count(), hiddenBefore);
    // Both text callbacks write to m_error, so one check covers them both.
    QCOMPARE(m_error, QString());
}

TOLVAR_TEST_MAIN(TestConversationEdits)
#include "tst_ConversationEdits.moc"
