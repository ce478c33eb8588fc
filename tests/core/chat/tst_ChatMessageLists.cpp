/*
 * Exercises how a message condenses its receipts and reactions into short summaries, and how two
 * proxy models narrow the same kinds of records to the rows a filter picks. Two sample lists feed
 * most cases, and the data tables pair an input with the texts or the row count it must give.
 * Messages are created from a null library message, so their state comes from the setters alone.
 * The expected receipt words are English, so the translator has to be installed before the first
 * test runs.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageReactions.hpp"
#include "core/chat/EmojiProxy.hpp"
#include "core/chat/ImdnStatusProxy.hpp"
#include "support/TestRunner.hpp"

using MessageState = VorlaneEnums::ChatMessageState;

namespace {

// One fixed time for the sample receipts, so that two calls of receipts() build the same records
// and proxySignals() can compare a stored list with a newly built one.
const QDateTime kTime = QDateTime::fromSecsSinceEpoch(1700000000);

// Two participants have read the message and one has only received it. The counts 2 and 1 differ,
// so a summary or filter that mixes up the two states is noticed.
QList<ImdnStatus> receipts() {
    return {ImdnStatus(QStringLiteral("sip:a@x.test"), MessageState::StateDisplayed, kTime),
            ImdnStatus(QStringLiteral("sip:b@x.test"), MessageState::StateDisplayed, kTime),
            ImdnStatus(QStringLiteral("sip:c@x.test"), MessageState::StateDeliveredToUser, kTime)};
}

// The heart comes first and last on purpose. Ordered by first appearance it would lead the
// summary; the expected order puts it after the thumb, because its last appearance counts.
QList<Reaction> reactions() {
    return {Reaction(QStringLiteral("❤️"), QStringLiteral("sip:a@x.test")),
            Reaction(QStringLiteral("👍"), QStringLiteral("sip:b@x.test")),
            Reaction(QStringLiteral("❤️"), QStringLiteral("sip:c@x.test"))};
}

// Flattens each entry's map to "body count", such as "👍 1", so that order and counts can be
// compared in one go. The two-argument arg() fills both places in a single pass, so a body is
// never searched for place markers.
QStringList summaryTexts(const QList<QVariant> &summary) {
    QStringList texts;
    for (const auto &entry : summary)
        texts << QStringLiteral("%1 %2").arg(entry.toMap().value(QStringLiteral("body")).toString(),
                                             entry.toMap().value(QStringLiteral("count")).toString());
    return texts;
}

} // namespace

// The receipt and reaction summaries of a message and the proxies of the details views.
class TestChatMessageLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void receiptSummary_data();
    void receiptSummary();
    void reactionSummary_data();
    void reactionSummary();
    void proxyFilters_data();
    void proxyFilters();
    void proxySignals();

private:
    // Installing a translator does not hand over its ownership, so it is kept for as long as the
    // test object lives.
    QTranslator m_translator;
};

void TestChatMessageLists::initTestCase() {
    // When this check fails, QtTest runs none of the test functions.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// The first four entries keep their order and are present even with a count of 0; a state outside
// them can only add an entry behind.
void TestChatMessageLists::receiptSummary_data() {
    QTest::addColumn<QList<ImdnStatus>>("list");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("no receipt") << QList<ImdnStatus>() << QStringList{"read 0", "received 0", "sent 0", "error 0"};
    QTest::newRow("two read, one received") << receipts() << QStringList{"read 2", "received 1", "sent 0", "error 0"};
    QTest::newRow("a missing participant counts in its listed state")
        << QList<ImdnStatus>{ImdnStatus(QString(), MessageState::StateDelivered, QDateTime())}
        << QStringList{"read 0", "received 0", "sent 1", "error 0"};
    // An empty address alone does not drop a record, as the row above shows. It is dropped when
    // its state also has no entry among the fixed four.
    QTest::newRow("an empty record of another state is skipped")
        << QList<ImdnStatus>{ImdnStatus()} << QStringList{"read 0", "received 0", "sent 0", "error 0"};
    QTest::newRow("a named record of another state adds an entry")
        << QList<ImdnStatus>{ImdnStatus(QStringLiteral("sip:a@x.test"), MessageState::StateInProgress, kTime)}
        << QStringList{"read 0", "received 0", "sent 0", "error 0", "delivery in progress 1"};
}

void TestChatMessageLists::receiptSummary() {
    QFETCH(QList<ImdnStatus>, list);
    QFETCH(QStringList, texts);
    auto message = ChatMessageCore::create(nullptr);
    QSignalSpy changed(message.get(), &ChatMessageCore::imdnStatusListChanged);
    // Setting an equal list again still signals, hence 2. The texts checked afterwards also show
    // that the second list replaces the first: "read 2" does not become "read 4".
    message->setImdnStatusList(list);
    message->setImdnStatusList(list);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(message->getImdnStatusListAsString(), texts);
    // The map form runs parallel to the texts, one entry for each, and starts with the displayed
    // state even when nobody has read the message.
    const auto singletons = message->getImdnStatusAsSingletons();
    QCOMPARE(singletons.size(), texts.size());
    QCOMPARE(singletons.first().toMap().value(QStringLiteral("state")).value<MessageState>(),
             MessageState::StateDisplayed);
}

void TestChatMessageLists::reactionSummary_data() {
    QTest::addColumn<QList<Reaction>>("list");
    QTest::addColumn<QStringList>("summary");
    QTest::newRow("none") << QList<Reaction>() << QStringList();
    QTest::newRow("the body met last stands last") << reactions() << QStringList{"👍 1", "❤️ 2"};
    QTest::newRow("a changed reaction") << QList<Reaction>{Reaction(QStringLiteral("👍"), QStringLiteral("sip:a@x")),
                                                           Reaction(QStringLiteral("👍"), QStringLiteral("sip:b@x")),
                                                           Reaction(QStringLiteral("❤️"),
                                                                    QStringLiteral("sip:c@x"))}
                                        << QStringList{"👍 2", "❤️ 1"};
}

void TestChatMessageLists::reactionSummary() {
    QFETCH(QList<Reaction>, list);
    QFETCH(QStringList, summary);
    QCOMPARE(summaryTexts(ChatMessageReactions::summary(list)), summary);
    auto message = ChatMessageCore::create(nullptr);
    QSignalSpy rebuilt(message.get(), &ChatMessageCore::singletonReactionMapChanged);
    // The two calls together must announce a single rebuild.
    message->setReactions(list);
    message->resetReactionsSingleton();
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(summaryTexts(message->getReactionsSingleton()), summary);
    // The string form holds one entry more than there are distinct bodies: 3 for the sample list,
    // and 1 when there are no reactions.
    QCOMPARE(message->getReactionsSingletonAsStrings().size(), summary.size() + 1);
}

void TestChatMessageLists::proxyFilters_data() {
    QTest::addColumn<QString>("proxy");
    // A QVariant, because one proxy filters by a message state and the other by a string.
    QTest::addColumn<QVariant>("filter");
    QTest::addColumn<int>("rows");
    QTest::newRow("receipts: read") << "imdn" << QVariant::fromValue(MessageState::StateDisplayed) << 2;
    QTest::newRow("receipts: received") << "imdn" << QVariant::fromValue(MessageState::StateDeliveredToUser) << 1;
    QTest::newRow("receipts: idle") << "imdn" << QVariant::fromValue(MessageState::StateIdle) << 0;
    QTest::newRow("reactions: all") << "emoji" << QVariant(QString()) << 3;
    QTest::newRow("reactions: heart") << "emoji" << QVariant(QStringLiteral("❤️")) << 2;
    // This heart lacks the variation selector U+FE0F that the sample bodies carry. Its 2 rows show
    // that the filter looks for a part of the body, not for equality.
    QTest::newRow("reactions: part of a body") << "emoji" << QVariant(QStringLiteral("❤")) << 2;
    QTest::newRow("reactions: none matches") << "emoji" << QVariant(QStringLiteral("😮")) << 0;
}

void TestChatMessageLists::proxyFilters() {
    QFETCH(QString, proxy);
    QFETCH(QVariant, filter);
    QFETCH(int, rows);
    if (proxy == QStringLiteral("imdn")) {
        ImdnStatusProxy receiptsProxy;
        QAbstractItemModelTester tester(&receiptsProxy);
        // Here the filter is set before the list, and in the other branch after it, so both orders
        // must end in the filtered rows.
        receiptsProxy.setFilter(filter.value<MessageState>());
        receiptsProxy.setImdnStatusList(receipts());
        QCOMPARE(receiptsProxy.rowCount(), rows);
        for (int row = 0; row < rows; ++row)
            QCOMPARE(receiptsProxy.getAt(row).value<ImdnStatus>().m_state, filter.value<MessageState>());
    } else {
        EmojiProxy emojiProxy;
        QAbstractItemModelTester tester(&emojiProxy);
        emojiProxy.setReactions(reactions());
        emojiProxy.setFilter(filter.toString());
        QCOMPARE(emojiProxy.rowCount(), rows);
    }
}

void TestChatMessageLists::proxySignals() {
    ImdnStatusProxy receiptsProxy;
    QSignalSpy filterChanged(&receiptsProxy, &ImdnStatusProxy::filterChanged);
    QSignalSpy listChanged(&receiptsProxy, &ImdnStatusProxy::imdnStatusListChanged);
    // The filter setters signal only a change, while the list setters signal on each call, even
    // for an equal list.
    receiptsProxy.setFilter(MessageState::StateDisplayed);
    receiptsProxy.setFilter(MessageState::StateDisplayed);
    QCOMPARE(filterChanged.count(), 1);
    receiptsProxy.setImdnStatusList(receipts());
    receiptsProxy.setImdnStatusList(receipts());
    QCOMPARE(listChanged.count(), 2);
    // The stored list is returned whole, with 3 records, although the filter shows only 2 rows.
    // Row 5 lies beyond them and gives an invalid QVariant.
    QCOMPARE(receiptsProxy.getImdnStatusList(), receipts());
    QCOMPARE(receiptsProxy.getAt(5), QVariant());

    EmojiProxy emojiProxy;
    QSignalSpy emojiFilterChanged(&emojiProxy, &EmojiProxy::filterChanged);
    QSignalSpy reactionsChanged(&emojiProxy, &EmojiProxy::reactionsChanged);
    emojiProxy.setFilter(QStringLiteral("❤️"));
    emojiProxy.setFilter(QStringLiteral("❤️"));
    QCOMPARE(emojiFilterChanged.count(), 1);
    emojiProxy.setReactions(reactions());
    emojiProxy.setReactions(reactions());
    QCOMPARE(reactionsChanged.count(), 2);
    QCOMPARE(emojiProxy.rowCount(), 2);
}

TOLVAR_TEST_GUILESS_MAIN(TestChatMessageLists)
#include "tst_ChatMessageLists.moc"
