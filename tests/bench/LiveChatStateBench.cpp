// Rebuilding the live-chat state map of a busy console: 500 listed conversations and an open one with
// 1 000 messages, every visitor message carrying its visitor context. Run by hand, not by ctest:
//   build/tests/bench_livechat_state [QtTest options]
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "BenchReport.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/TestRunner.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// Signs in to a fake service with a long conversation list, pages all of it in, opens the first
// conversation and gives it a long message history. The benchmarks then time updateState() on that
// data, once with nothing new and once with a message added before each rebuild. They share one
// live-chat service, and the second one leaves its added messages behind.
constexpr int kConversations = 500;
constexpr int kMessages = 1000;

// Pads the number to twelve digits, so 7 ends in 000000000007. The same number gives the same id
// again, which is how the messages below are tied to conversation 0.
QString uuidOf(int i) {
    return QStringLiteral("5d3c1a2b-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// The mode and the page address change with the number, so neighbouring rows do not carry
// identical contexts: 4 gives "offline_message" and item-4, 5 gives "live_chat" and item-5.
QJsonObject visitorContext(int i) {
    return {{"mode", i % 2 ? "live_chat" : "offline_message"},
            {"country", QJsonObject{{"code", "NO"}, {"name", "Norway"}, {"city", "Bergen"}, {"flag", "🇳🇴"}}},
            {"website", "https://harbour-outfitters.example/"},
            {"pageUrl", QStringLiteral("https://harbour-outfitters.example/shop/item-%1?ref=mail#top").arg(i)},
            {"referrerOrigin", "https://search.example"},
            {"device", QJsonObject{{"browser", "Firefox 133"}, {"os", "Linux"}, {"type", "desktop"}}},
            {"ipAddress", "198.51.100.7"},
            {"language", "nb-NO"},
            {"timezone", "Europe/Oslo"}};
}
} // namespace

class LiveChatStateBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void updateState();
    void updateStateAfterNewMessage();

private:
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
    // Obtained from m_service and not owned here, so it may be used only while that service
    // exists.
    TolvarLiveChatService *m_liveChat = nullptr;
};

void LiveChatStateBench::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    const QJsonArray sites = m_bench->fake().liveChat().sites();
    // The conversations take the id of a site the fake already lists, rather than an invented one.
    const QString site = sites.first().toObject().value("id").toString();
    QJsonArray conversations;
    // Every third conversation from 0 on is unread with a count of 2, which makes 167 of the 500.
    // The last message ids fall as the index rises, from 100000 down to 99501.
    for (int i = 0; i < kConversations; ++i)
        conversations.append(QJsonObject{{"id", uuidOf(i)},
                                         {"site_id", site},
                                         {"site_name", "Harbour Outfitters"},
                                         {"name", QStringLiteral("Visitor %1").arg(i)},
                                         {"email", QStringLiteral("visitor%1@visitors.example").arg(i)},
                                         {"status", "open"},
                                         {"last_message_id", 100000 - i},
                                         {"unread", i % 3 == 0},
                                         {"unreadCount", i % 3 == 0 ? 2 : 0},
                                         {"summary", "Asked about delivery times"},
                                         {"updated_at", "2026-12-13T18:00:00.000Z"},
                                         {"visitorContext", visitorContext(i)}});
    m_bench->fake().liveChat().setConversations(conversations);
    m_service = m_bench->makeService();
    m_liveChat = qobject_cast<TolvarLiveChatService *>(m_service->getLiveChat());
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_VERIFY_WITH_TIMEOUT(m_liveChat->getState().value("ready").toBool(), 20000);
    // The list arrives in pages, so this asks for more until all 500 threads are in the state.
    // Waiting for the inbox to be idle before and after each request keeps requests from
    // overlapping and lets the loop condition see the loaded rows. If the service reports no
    // further threads too early, the check on "moreThreads" fails the setup instead of looping
    // forever.
    while (m_liveChat->getState().value("threads").toList().size() < kConversations) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_liveChat->getState().value("inboxBusy").toBool(), 20000);
        QVERIFY(m_liveChat->getState().value("moreThreads").toBool());
        m_liveChat->moreThreads();
        QTRY_VERIFY_WITH_TIMEOUT(!m_liveChat->getState().value("inboxBusy").toBool(), 20000);
    }
    m_liveChat->openThread(uuidOf(0));
    QJsonArray messages;
    // Odd ids are incoming and even ones outgoing, so 500 of the 1000 messages carry a visitor
    // context. The time grows by one with the id, which keeps both orders the same.
    for (int i = 1; i <= kMessages; ++i) {
        const bool incoming = i % 2 == 1;
        QJsonObject message{{"id", i},
                            {"conversation_id", uuidOf(0)},
                            {"direction", incoming ? "incoming" : "outgoing"},
                            {"sender", QJsonObject{{"name", incoming ? "Visitor 0" : "Operator"}}},
                            {"content", QStringLiteral("Message %1 about the order and its delivery").arg(i)},
                            {"created_at", 1765600000 + i}};
        if (incoming)
            message.insert("content_attributes", QJsonObject{{"visitorContext", visitorContext(i)}});
        messages.append(message);
    }
    // The messages are handed straight to the service, not fetched from the fake; they belong to
    // the conversation opened above.
    m_liveChat->addMessages(messages);
    // The first rebuild converts every row; later ones only what changed.
    QElapsedTimer cold;
    cold.start();
    m_liveChat->updateState();
    qInfo("First rebuild with every row new: %lld ms", qint64(cold.elapsed()));
    benchNote("livechat_state", "first rebuild with every row new", double(cold.elapsed()), "ms");
    // Both counts are checked here because the benchmarks check nothing themselves: a partly
    // filled state would only make them look faster.
    QCOMPARE(m_liveChat->getState().value("threads").toList().size(), kConversations);
    QCOMPARE(m_liveChat->getState().value("messages").toList().size(), kMessages);
}

void LiveChatStateBench::cleanupTestCase() {
    // Signing out and destroying the service both happen while m_bench, and with it the fake
    // server, still exists.
    m_service->signOut();
    m_service.reset();
}

// Nothing changes between passes, so this is the cost of a rebuild whose rows were all converted
// before.
void LiveChatStateBench::updateState() {
    QBENCHMARK {
        m_liveChat->updateState();
    }
}

// A visitor message arrives: the list gains one row and the state is rebuilt.
void LiveChatStateBench::updateStateAfterNewMessage() {
    // Counting on from the last stored id gives every pass a message of its own, 1001 first. The
    // list keeps growing, so ten passes end with 1010 messages, and the measured time includes
    // addMessages().
    int id = kMessages;
    QBENCHMARK {
        ++id;
        m_liveChat->addMessages({QJsonObject{{"id", id},
                                             {"conversation_id", uuidOf(0)},
                                             {"direction", "incoming"},
                                             {"content", "One more question"},
                                             {"content_attributes", QJsonObject{{"visitorContext", visitorContext(id)}}},
                                             {"created_at", 1765600000 + id}}});
        m_liveChat->updateState();
    }
}

TOLVAR_TEST_MAIN(LiveChatStateBench)
#include "LiveChatStateBench.moc"
