// Opening the history of a conversation of 100 000 stored messages: the first page (from setting the
// conversation to modelUpdated) and the next page. Run: build/tests/bench_event_log; not part of ctest.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/EventLogProxy.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {
// Fills one chat room with stored messages, then times how a proxy model over it shows its first
// page and the pages after that. The slots run in declaration order and share state:
// initTestCase() leaves the chat, firstPage() builds the proxy on it, and nextPage() goes on with
// that same proxy.
constexpr const char *kDomain = "eventlogbench.test";
constexpr int kMessages = 100000;
constexpr int kPage = 20;
} // namespace

class EventLogBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstPage();
    void nextPage();

private:
    std::unique_ptr<CallPeers> m_peers;
    QSharedPointer<ChatCore> m_chat;
    std::unique_ptr<EventLogProxy> m_proxy;
};

void EventLogBench::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    QElapsedTimer filling;
    filling.start();
    // m_chat is assigned inside the lambda and checked right after the call, so this relies on
    // run() having finished the lambda when it returns.
    m_peers->library().run([this] {
        auto core = m_peers->library().core();
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(core->getDefaultAccount());
        auto room = core->createChatRoom(params, {vorlane::Address::parse(m_peers->address("alice"))});
        vorlane::TestChatRooms::fillMessages(room, kMessages);
        m_chat = ChatCore::create(room);
    });
    QVERIFY(m_chat);
    qInfo("Stored %d messages in %lld ms", kMessages, filling.elapsed());
}

void EventLogBench::cleanupTestCase() {
    // Released from the outside in: the proxy shows the chat, and the chat's room belongs to the
    // core held by the peers.
    m_proxy.reset();
    m_chat.reset();
    m_peers.reset();
}

// The spy's wait() counts only signals that arrive while it waits, so modelUpdated has to come
// through the event loop. The handle is a local that outlives this wait.
void EventLogBench::firstPage() {
    // Once: the library reads the stored rows of this page for the first time.
    QBENCHMARK_ONCE {
        m_proxy = std::make_unique<EventLogProxy>();
        m_proxy->setDisplayItemsStep(kPage);
        QSignalSpy updated(m_proxy.get(), &EventLogProxy::modelUpdated);
        ChatGui handle(m_chat);
        m_proxy->setChatGui(&handle);
        QVERIFY(updated.wait(10000));
    }
    QCOMPARE(m_proxy->getCount(), kPage);
}

void EventLogBench::nextPage() {
    // Fails here when nextPage is run alone, since firstPage() creates the proxy.
    QVERIFY(m_proxy);
    // QBENCHMARK may repeat its body, so the expected count grows with it: three passes from 20
    // rows end at 80.
    int expected = m_proxy->getCount();
    QBENCHMARK {
        QSignalSpy inserted(m_proxy.get(), &QAbstractItemModel::rowsInserted);
        m_proxy->displayMore();
        QVERIFY(inserted.wait(10000));
        expected += kPage;
    }
    QCOMPARE(m_proxy->getCount(), expected);
}

TOLVAR_TEST_MAIN(EventLogBench)
#include "EventLogBench.moc"
