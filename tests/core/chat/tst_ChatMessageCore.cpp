/*
 * Sends text, file, reaction, retraction and ephemeral messages between peers and checks what
 * bob's message objects report about them. Bob's core is reached through m_peers->library(), while
 * the cores of alice and carol are called directly from the test thread. Most tests write from
 * alice's room and call receive(), which polls bobsLast() until bob has the message. Requests then
 * go in by emitting the object's l-prefixed signals and are answered later, so checks wait with
 * QTRY macros, or flush the library before asserting that nothing happened. Peers, main window and
 * download folder are shared by the tests, and init() clears recorded popups, opened URLs and the
 * sent handler between them.
 */
#include <QDesktopServices>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <atomic>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/EmojiProxy.hpp"
#include "core/chat/EventLogCore.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

using MessageState = VorlaneEnums::ChatMessageState;

namespace {

// The same constant feeds the peers and the conference factory address in initTestCase(), which
// keeps both on one domain.
constexpr const char *kDomain = "messages.test";

// The interface context with a main window that records its notices and can be made inactive.
class MainWindowContext : public PopupWindowContext {
public:
    // The application gets the same window that main() gives the tests, so the popups read there
    // are the ones it was asked to show. The pointer stays owned by this context and dies with
    // m_ui.
    [[nodiscard]] QQuickWindow *getMainWindow() const override { return m_main.get(); }
    [[nodiscard]] PopupRecordingWindow *main() const { return m_main.get(); }

private:
    std::unique_ptr<PopupRecordingWindow> m_main = std::make_unique<PopupRecordingWindow>();
};

// Records the URLs the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in the order of the requests, because the download test compares the whole list, file
    // first and folder second.
    QList<QUrl> opened;
public slots:
    // initTestCase() registers this slot by its name as a string, so a rename here compiles but
    // stops the URLs from arriving. It must stay a slot that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Message objects of the application's core (bob, on its library thread) and their peers' messages.
class TestChatMessageCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void textMessageStatesAndReceipts();
    void receivedFileDownload();
    void refusedDownloadAndMissingFile();
    void reactionsOfThreeMembers();
    void retractionAndDeletion();
    void markedAsReadOnceWhenActive();
    void ephemeralExpiryDeletesQuietly();

private:
    std::shared_ptr<vorlane::ChatRoom> aliceRoom(CallPeers::Peer &alice) const;
    // A message of `alice`, once bob has it, as bob's message object.
    QSharedPointer<ChatMessageCore> receive(CallPeers::Peer &alice,
                                            const std::shared_ptr<vorlane::ChatMessage> &message);
    QSharedPointer<ChatMessageCore> sendFile(CallPeers::Peer &alice, const QString &name, int size);
    void setWindowActive(bool active);
    // Bob's newest message in his room with `peer`, as a message object.
    QSharedPointer<ChatMessageCore> bobsLast(const std::string &peer);

    // installTranslator() keeps only a pointer, so the translator has to be a member that lives as
    // long as the tests need its texts.
    QTranslator m_translator;
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<MainWindowContext> m_ui;
    // The desktop services hold a pointer to this object from initTestCase() until the handler is
    // unset in cleanupTestCase().
    UrlRecorder m_urls;
    // The folder is deleted with the test object, so downloaded files stay available through all
    // tests.
    QTemporaryDir m_downloads;
    // Takes the focus away from the main window in setWindowActive(false). A QWindow needs a
    // running QGuiApplication, so the test object may only be built once the application exists.
    QWindow m_other;
};

void TestChatMessageCore::initTestCase() {
    // Several checks compare whole English sentences, such as the popup texts and "Reactions 3",
    // so the translation must be in place before the first test.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // From here on file: URLs go to the recorder instead of starting a program on the machine that
    // runs the tests.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_ui = std::make_unique<MainWindowContext>();
    const QString downloads = m_downloads.path();
    // Settings and the switchboard are set up inside run(), with the path copied into the lambda.
    // receivedFileDownload() later checks that the file landed in this very folder.
    m_peers->library().run([downloads] {
        SettingsModel::getInstance()->setDownloadFolder(downloads);
        vorlane::Switchboard::instance().addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
    });
}

void TestChatMessageCore::init() {
    m_urls.opened.clear();
    // Tests compare the full popup list, so a notice left by an earlier test would break the next
    // one.
    m_ui->main()->popups.clear();
    // The handler set in textMessageStatesAndReceipts() captures that test's locals by reference.
    // Dropping it here keeps a later send from writing to variables that no longer exist.
    ChatMessageCore::setSentEventHandler({});
}

void TestChatMessageCore::cleanupTestCase() {
    ChatMessageCore::setSentEventHandler({});
    // The interface context goes before the peers, the reverse of the order in which
    // initTestCase() made them.
    m_ui.reset();
    m_peers.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Builds the room on alice's own core with bob as its one participant. Setting the account ties
// the room to alice's identity, whose username receive() later uses to find the matching room on
// bob's side.
std::shared_ptr<vorlane::ChatRoom> TestChatMessageCore::aliceRoom(CallPeers::Peer &alice) const {
    auto params = alice.core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(alice.account);
    return alice.core.core()->createChatRoom(params, {vorlane::Address::parse(m_peers->address("bob"))});
}

// Looks through bob's rooms for the one-to-one room with this peer and wraps its latest message in
// a new object at each call. The result is null while no such room exists or its history is empty.
// Group rooms are skipped, so a test that needs a group message has to search for it itself.
QSharedPointer<ChatMessageCore> TestChatMessageCore::bobsLast(const std::string &peer) {
    QSharedPointer<ChatMessageCore> core;
    const auto address = vorlane::Address::parse(m_peers->address(peer.c_str()));
    // The lambda writes to a local by reference and the result is returned right after, so this
    // relies on run() having finished the lambda when it returns.
    m_peers->library().run([&] {
        // The loop has no early exit: if several rooms match, the last one with a message wins.
        for (const auto &room : m_peers->library().core()->getChatRooms())
            if (!room->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)) && room->getPeerAddress() &&
                room->getPeerAddress()->weakEqual(address))
                if (auto last = room->getLastMessageInHistory())
                    core = ChatMessageCore::create(last);
    });
    return core;
}

// Sends the message and waits up to five seconds for bob to have it. Returns null on a timeout, so
// callers verify the pointer before they use it.
QSharedPointer<ChatMessageCore> TestChatMessageCore::receive(CallPeers::Peer &alice,
                                                             const std::shared_ptr<vorlane::ChatMessage> &message) {
    message->send();
    QSharedPointer<ChatMessageCore> core;
    const std::string user = alice.account->getParams()->getIdentityAddress()->getUsername();
    // The id is read after send(), because a draft does not have its final id yet. Comparing ids
    // instead of texts keeps an older message with the same words from being taken for this one.
    const QString id = QString::fromStdString(message->getMessageId());
    // Only bob's newest message is compared at each poll, so another message arriving in the same
    // room during the wait would hide this one. Tests therefore send one message at a time through
    // this helper.
    const bool arrived = TestWait::until(
        [&] {
            core = bobsLast(user);
            return core && core->getMessageId() == id;
        },
        5000);
    // After a timeout core may still hold an older message from the last poll, so null is returned
    // in its place.
    return arrived ? core : nullptr;
}

// Writes a file of exactly `size` bytes into alice's folder, attaches it to an empty message and
// hands that to receive(). Null means that the file could not be created or the message did not
// arrive in time.
QSharedPointer<ChatMessageCore> TestChatMessageCore::sendFile(CallPeers::Peer &alice, const QString &name, int size) {
    const QString source = alice.core.folder() + QStringLiteral("/") + name;
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(QByteArray(size, 'z'));
    // Closing flushes the bytes to disk before the library is given the path.
    file.close();
    auto content = alice.core.core()->createContent();
    content->setType("application");
    content->setSubtype("octet-stream");
    content->setName(name.toStdString());
    content->setFilePath(source.toStdString());
    auto message = aliceRoom(alice)->createEmptyMessage();
    message->addFileContent(content);
    return receive(alice, message);
}

// Asking for activation is only a request to the window system, so the helper waits until the
// window reports the wanted state. If that fails, QTRY_COMPARE marks the test as failed but
// returns only from this helper, not from its caller.
void TestChatMessageCore::setWindowActive(bool active) {
    auto *window = m_ui->main();
    if (active) {
        window->show();
        window->requestActivate();
    } else {
        // Another window of the application takes the focus.
        m_other.show();
        // Activating a second window makes the first one inactive without hiding it, so the main
        // window stays visible while reading is held back.
        m_other.requestActivate();
    }
    QTRY_COMPARE(window->isActive(), active);
}

void TestChatMessageCore::textMessageStatesAndReceipts() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = aliceRoom(*alice); // makes bob's room appear once alice writes
    QVERIFY(receive(*alice, room->createMessageFromUtf8("hello bob")));

    // Bob answers through his message object.
    QSharedPointer<ChatMessageCore> sent;
    QString identifier;
    m_peers->library().run([&] {
        for (const auto &bobRoom : m_peers->library().core()->getChatRooms())
            if (bobRoom->getPeerAddress() && bobRoom->getPeerAddress()->getUsername() == "alice") {
                // The draft and its message object are created together on the library side.
                // Nothing is sent until lSend is emitted below, which leaves time to connect the
                // listeners.
                sent = ChatMessageCore::create(bobRoom->createMessageFromUtf8("hi alice"));
                identifier = QString::fromStdString(bobRoom->getIdentifier());
            }
    });
    QVERIFY(sent);
    QList<MessageState> states;
    // Connected before sending, since otherwise the first change to StateInProgress could be
    // missed and the exact list below would not match.
    connect(sent.get(), &ChatMessageCore::messageStateChanged, this, [&] { states << sent->getMessageState(); });
    QString sentTo;
    QSharedPointer<EventLogCore> sentEvent;
    // The handler receives the room identifier and the new history event. Both are stored in
    // locals so that they can be compared after the wait.
    ChatMessageCore::setSentEventHandler([&](const QString &chat, const QSharedPointer<EventLogCore> &event) {
        sentTo = chat;
        sentEvent = event;
    });
    emit sent->lSend();
    QTRY_VERIFY_WITH_TIMEOUT(sentEvent, 5000);
    QCOMPARE(sentTo, identifier);
    QCOMPARE(sentEvent->getType(), VorlaneEnums::EventLogType::ConferenceChatMessage);
    QVERIFY(sentEvent->getChatMessageCore());
    // The object made before sending keeps the draft's values; the event's own object has the id.
    QVERIFY(!sentEvent->getChatMessageCore()->getMessageId().isEmpty());
    // Waiting for the delivery receipt before alice reads keeps the two receipts apart. If she
    // read at once, StateDeliveredToUser might be skipped and the list of four states would not be
    // certain.
    QTRY_COMPARE_WITH_TIMEOUT(sent->getMessageState(), MessageState::StateDeliveredToUser, 5000);

    // Alice reads it.
    QTRY_VERIFY_WITH_TIMEOUT(
        room->getLastMessageInHistory() && room->getLastMessageInHistory()->getUtf8Text() == "hi alice", 5000);
    room->markAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(sent->getMessageState(), MessageState::StateDisplayed, 5000);
    // The full list is compared, so a state reported twice, left out or out of order fails the
    // test.
    QCOMPARE(states, (QList<MessageState>{MessageState::StateInProgress, MessageState::StateDelivered,
                                          MessageState::StateDeliveredToUser, MessageState::StateDisplayed}));
    // A recipient is counted only under the furthest state reached: alice has read the message, so
    // "read" is 1 and "received" is 0, although she received it too. States with no recipients
    // keep their line with a 0.
    QTRY_COMPARE_WITH_TIMEOUT(sent->getImdnStatusListAsString(),
                              (QStringList{QStringLiteral("read 1"), QStringLiteral("received 0"),
                                           QStringLiteral("sent 0"), QStringLiteral("error 0")}),
                              5000);
    QCOMPARE(sent->getImdnStatusList().size(), 1);
    QCOMPARE(sent->getImdnStatusList().first().m_address, QString::fromStdString(m_peers->address("alice")));
    QVERIFY(sent->getImdnStatusList().first().m_lastUpdatedTime.isValid());
    QVERIFY(sent->isOutgoing());
    QVERIFY(!sent->isRemoteMessage());
    QVERIFY(!sent->isFromChatGroup());
    QCOMPARE(sent->getText(), QStringLiteral("hi alice"));
    QCOMPARE(sent->getFromAddress(), QString::fromStdString(m_peers->address("bob")));
    QCOMPARE(sent->getPeerAddress(), QString::fromStdString(m_peers->address("alice")));
    QCOMPARE(sent->getPeerName(), QStringLiteral("alice"));
    QCOMPARE(sent->getFromName(), QStringLiteral("bob"));
    QVERIFY(sent->getToAddress().isEmpty());
    QVERIFY(sent->isEditable());
    QVERIFY(sent->getChatMessageContentList().size() == 1);
    QVERIFY(sent->hasTextContent());
    QVERIFY(!sent->hasFileContent());

    // Alice's answer, on bob's side.
    auto incoming = receive(*alice, room->createMessageFromUtf8("thanks"));
    QVERIFY(incoming);
    QVERIFY(incoming->isRemoteMessage());
    QVERIFY(!incoming->isOutgoing());
    QVERIFY(!incoming->isRetractable());
    QVERIFY(!incoming->isEditable());
    QVERIFY(!incoming->isRead());
    QCOMPARE(incoming->getFromName(), QStringLiteral("alice"));
    QCOMPARE(incoming->getPeerName(), QStringLiteral("alice"));
    QCOMPARE(incoming->getFromAddress(), QString::fromStdString(m_peers->address("alice")));
    // The getter hands over a new wrapper that the caller must delete, even for a message without
    // a voice recording. In that case the wrapper exists but its core is null, so callers have to
    // check getCore() as well.
    std::unique_ptr<ChatMessageContentGui> noVoice(incoming->getVoiceRecordingContent());
    QVERIFY(noVoice && !noVoice->getCore());

    // A resend sends without a new history event.
    sentEvent.reset();
    emit sent->lSend(false);
    // The send request is handled later, so without the flush the check for no event could pass
    // just because nothing had run yet.
    m_peers->library().flush();
    QVERIFY(!sentEvent);
}

void TestChatMessageCore::receivedFileDownload() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    // The limit is 1000 and the file has 200 * 1024 = 204800 bytes, so the library does not fetch
    // it by itself. The checks of the state before the download depend on that.
    m_peers->library().run([this] { m_peers->library().core()->setMaxSizeForAutoDownloadIncomingFiles(1000); });
    auto message = sendFile(*alice, QStringLiteral("photo.dat"), 200 * 1024);
    QVERIFY(message);
    QVERIFY(message->hasFileContent());
    QCOMPARE(message->getChatMessageContentList().size(), 1);
    auto content = message->getChatMessageContentList().first();
    QCOMPARE(content->getName(), QStringLiteral("photo.dat"));
    QVERIFY(content->isFileTransfer());
    QVERIFY(!content->wasDownloaded());
    // Path and thumbnail stay empty for now; they are filled only after the lCreateThumbnail
    // request further down.
    QVERIFY(content->getThumbnail().isEmpty());
    QVERIFY(content->getFilePath().isEmpty());
    QCOMPARE(content->getFileSize(), quint64(200 * 1024));

    // All three listeners are attached before the request, so the first state and the first offset
    // are caught too.
    QList<MessageState> states;
    connect(content.get(), &ChatMessageContentCore::msgStateChanged, this,
            [&](MessageState state) { states << state; });
    QList<quint64> offsets;
    connect(content.get(), &ChatMessageContentCore::fileOffsetChanged, this,
            [&] { offsets << content->getFileOffset(); });
    QSignalSpy downloaded(content.get(), &ChatMessageContentCore::wasDownloadedChanged);
    emit content->lDownloadFile();
    QTRY_VERIFY_WITH_TIMEOUT(content->wasDownloaded(), 5000);
    QCOMPARE(downloaded.count(), 1);
    QVERIFY(!states.isEmpty());
    QCOMPARE(states.first(), MessageState::StateFileTransferInProgress);
    // More than one offset shows that progress is reported in steps, and the sorted check shows
    // that it does not run backwards. The last one must be the full 204800 bytes.
    QVERIFY(offsets.size() > 1);
    QVERIFY(std::is_sorted(offsets.begin(), offsets.end()));
    QCOMPARE(offsets.last(), quint64(200 * 1024));
    // The final state has its own wait, because it need not have arrived yet when wasDownloaded()
    // turns true.
    QTRY_VERIFY_WITH_TIMEOUT(states.contains(MessageState::StateFileTransferDone), 5000);

    // The thumbnail request brings the path and the image address.
    QSignalSpy pathChanged(content.get(), &ChatMessageContentCore::filePathChanged);
    emit content->lCreateThumbnail(true);
    QTRY_VERIFY_WITH_TIMEOUT(!content->getFilePath().isEmpty() && !content->getThumbnail().isEmpty(), 5000);
    // absolutePath() of the file gives its folder, while absoluteFilePath() of the folder's path
    // gives the folder itself. For /a/b/photo.dat both sides are /a/b.
    QCOMPARE(QFileInfo(content->getFilePath()).absolutePath(), QFileInfo(m_downloads.path()).absoluteFilePath());
    QCOMPARE(content->getThumbnail(), QUrl(QStringLiteral("image://thumbnail/") + content->getFilePath()));
    QVERIFY(content->isFile());
    QCOMPARE(pathChanged.count(), 1);
    // With this argument false the path already set must not be announced again. The flush lets
    // the request finish before the count is compared with 1.
    emit content->lCreateThumbnail(false);
    m_peers->library().flush();
    QCOMPARE(pathChanged.count(), 1);

    // A downloaded file opens itself, or its folder on request.
    emit content->lOpenFile();
    emit content->lOpenFile(true);
    const QFileInfo stored(content->getFilePath());
    // Both requests are awaited together, and their order is part of the check.
    QTRY_COMPARE(m_urls.opened, (QList<QUrl>{QUrl::fromLocalFile(stored.absoluteFilePath()),
                                             QUrl::fromLocalFile(stored.absolutePath())}));
    QVERIFY(m_ui->main()->popups.isEmpty());
}

void TestChatMessageCore::refusedDownloadAndMissingFile() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto text = receive(*alice, aliceRoom(*alice)->createMessageFromUtf8("<i>x</i>"));
    QVERIFY(text);
    auto content = text->getChatMessageContentList().first();
    QVERIFY(content->isText());
    QCOMPARE(content->getUtf8Text(), QStringLiteral("<i>x</i>"));
    // The raw text keeps the sender's tags, but the rich text must show them as characters and not
    // apply them. So "<i>" becomes "&lt;i&gt;" there.
    QVERIFY(!content->getRichFormatText().contains(QStringLiteral("<i>")));
    // The rich text may hold the invisible separator U+2063 between characters, which would split
    // the sequence searched for, so it is taken out first.
    QVERIFY(content->getRichFormatText().remove(QChar(0x2063)).contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;")));
    QCOMPARE(content->getName(), QString());

    // A text has no file name to download to: one notice with the model's reason.
    emit content->lDownloadFile();
    QTRY_COMPARE(m_ui->main()->popups.size(), 1);
    QCOMPARE(m_ui->main()->popups.first(), QStringLiteral("failure Error: Unable to create safe file path for: "));
    // The first comparison is met as soon as one notice is there; flushing and counting again
    // catches a second one that comes later.
    m_peers->library().flush();
    QCOMPARE(m_ui->main()->popups.size(), 1);

    // Opening a file that is not there names the (empty) path; nothing is opened.
    m_ui->main()->popups.clear();
    emit content->lOpenFile();
    // Compared without a wait, so the notice has to be in place by the time the emit returns. The
    // path at the end of the text is empty because nothing was downloaded.
    QCOMPARE(m_ui->main()->popups, QStringList{QStringLiteral("failure Error: Could not open file : unknown path ")});
    m_peers->library().flush();
    QVERIFY(m_urls.opened.isEmpty());
}

void TestChatMessageCore::reactionsOfThreeMembers() {
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    // Alice creates the group with carol, and bob takes part through the application's core, which
    // makes the three members.
    auto group = m_peers->createGroupChat(*alice, "Lunch", {"carol"});
    QVERIFY(group);
    // Carol's room appears some time after alice creates the group, so this searches anew at each
    // call and gives null until a conference room is in the Created state.
    const auto carolsGroup = [&] {
        for (const auto &room : carol->core.core()->getChatRooms())
            if (room->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)) &&
                room->getState() == vorlane::ChatRoom::State::Created)
                return room;
        // The returns of the lambda must have the same type, so a typed empty pointer is needed
        // where nullptr would not compile.
        return std::shared_ptr<vorlane::ChatRoom>();
    };
    QTRY_VERIFY_WITH_TIMEOUT(group->getState() == vorlane::ChatRoom::State::Created && carolsGroup(), 5000);

    auto question = group->createMessageFromUtf8("Pizza?");
    question->send();
    QSharedPointer<ChatMessageCore> message;
    // The lambda is called inside the macro's expression, so every poll searches again. bobsLast()
    // cannot serve here because it leaves out conference rooms.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            m_peers->library().run([&] {
                for (const auto &room : m_peers->library().core()->getChatRooms())
                    if (room->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)))
                        if (auto last = room->getLastMessageInHistory(); last && last->getUtf8Text() == "Pizza?")
                            message = ChatMessageCore::create(last);
            });
            return message != nullptr;
        }(),
        5000);
    QVERIFY(message->isFromChatGroup());
    QCOMPARE(message->getReactionsSingletonAsStrings(), QStringList{QStringLiteral("Reactions 0")});
    // Carol reacts to her own copy of the question, so it must have reached her before her last
    // message is used below.
    QTRY_VERIFY_WITH_TIMEOUT(carolsGroup()->getLastMessageInHistory() &&
                                 carolsGroup()->getLastMessageInHistory()->getUtf8Text() == "Pizza?",
                             5000);

    // Three members react by three routes: alice on the message she sent, bob through his message
    // object and carol on her received copy. That makes two hearts and one thumb.
    question->createReaction("❤️")->send();
    emit message->lSendReaction(QStringLiteral("👍"));
    carolsGroup()->getLastMessageInHistory()->createReaction("❤️")->send();
    QTRY_COMPARE_WITH_TIMEOUT(message->getReactions().size(), 3, 5000);
    QCOMPARE(message->getOwnReaction(), QStringLiteral("👍"));
    const auto summary = message->getReactionsSingleton();
    QCOMPARE(summary.size(), 2);
    // The thumb comes first although the heart has the higher count, so the summary is not a
    // ranking by popularity.
    QCOMPARE(summary.at(0).toMap().value(QStringLiteral("body")).toString(), QStringLiteral("👍"));
    QCOMPARE(summary.at(0).toMap().value(QStringLiteral("count")).toInt(), 1);
    QCOMPARE(summary.at(1).toMap().value(QStringLiteral("body")).toString(), QStringLiteral("❤️"));
    QCOMPARE(summary.at(1).toMap().value(QStringLiteral("count")).toInt(), 2);
    QCOMPARE(message->getReactionsSingletonAsStrings(),
             (QStringList{QStringLiteral("Reactions 3"), QStringLiteral("👍 1"), QStringLiteral("❤️ 2")}));
    // The addresses must be plain SIP addresses without parameters, which would follow a
    // semicolon.
    for (const auto &reaction : message->getReactions())
        QVERIFY(reaction.m_address.startsWith(QStringLiteral("sip:")) && !reaction.m_address.contains(';'));

    // The reactions view lists who reacted with one emoji.
    EmojiProxy proxy;
    proxy.setReactions(message->getReactions());
    QCOMPARE(proxy.rowCount(), 3);
    // Of the three reactions only those of alice and carol are hearts, so two rows remain.
    proxy.setFilter(QStringLiteral("❤️"));
    QCOMPARE(proxy.rowCount(), 2);

    // Bob withdraws: the library's removal report for his address empties his reaction.
    QSignalSpy summaryChanged(message.get(), &ChatMessageCore::singletonReactionMapChanged);
    emit message->lRemoveReaction();
    QTRY_COMPARE_WITH_TIMEOUT(message->getOwnReaction(), QString(), 5000);
    QCOMPARE(message->getReactions().size(), 2);
    // With bob's thumb gone the total drops from 3 to 2, and the emoji leaves the summary
    // altogether instead of staying with a count of 0.
    QCOMPARE(message->getReactionsSingletonAsStrings(),
             (QStringList{QStringLiteral("Reactions 2"), QStringLiteral("❤️ 2")}));
    // Only a lower bound is checked, so the test does not depend on how often the summary is
    // announced.
    QVERIFY(summaryChanged.count() >= 1);
}

void TestChatMessageCore::retractionAndDeletion() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = aliceRoom(*alice);
    auto first = room->createMessageFromUtf8("oops");
    auto retracted = receive(*alice, first);
    QVERIFY(retracted);
    // One shared list takes a word from each of three signals, which makes their order relative to
    // each other visible.
    QStringList order;
    connect(retracted.get(), &ChatMessageCore::textChanged, this, [&] { order << QStringLiteral("text"); });
    connect(retracted.get(), &ChatMessageCore::isRetractedChanged, this, [&] { order << QStringLiteral("retracted"); });
    connect(retracted.get(), &ChatMessageCore::messageStateChanged, this, [&] { order << QStringLiteral("state"); });
    room->retractMessage(first);
    QTRY_VERIFY_WITH_TIMEOUT(retracted->isRetracted(), 5000);
    // The text is announced first, so whoever reacts to the retraction or to the state change can
    // already read the replacement text.
    QCOMPARE(order, (QStringList{QStringLiteral("text"), QStringLiteral("retracted"), QStringLiteral("state")}));
    QCOMPARE(retracted->getText(), QStringLiteral("<i>This message has been deleted</i>"));

    // Deleted by the user: a notice, then the holders let it go.
    auto second = receive(*alice, room->createMessageFromUtf8("keep?"));
    QVERIFY(second);
    QSignalSpy deleted(second.get(), &ChatMessageCore::deleted);
    emit second->lDelete();
    QTRY_COMPARE(deleted.count(), 1);
    // Compared without a wait after the deleted signal, so the notice must come before that signal
    // is seen.
    QCOMPARE(m_ui->main()->popups, QStringList{QStringLiteral("success Deleted: The message has been deleted")});
}

void TestChatMessageCore::ephemeralExpiryDeletesQuietly() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = aliceRoom(*alice);
    // Switched on before the message is created, so that the message carries the lifetime of 1
    // checked below.
    room->activateEphemeral(1, 0);
    auto message = receive(*alice, room->createMessageFromUtf8("burn"));
    QVERIFY(message);
    QVERIFY(message->isEphemeral());
    QCOMPARE(message->getEphemeralDuration(), 1); // the lifetime until the countdown starts
    QSignalSpy deleted(message.get(), &ChatMessageCore::deleted);
    // A read request is held back while the window is inactive, as markedAsReadOnceWhenActive()
    // shows. Without the focus the message would stay unread and the countdown would not start.
    setWindowActive(true);
    emit message->lMarkAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, 10000);
    // Unlike lDelete, expiry must give no notice, since the user did not ask for it.
    QVERIFY(m_ui->main()->popups.isEmpty());
    setWindowActive(false);
}

void TestChatMessageCore::markedAsReadOnceWhenActive() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = aliceRoom(*alice);
    auto sent = room->createMessageFromUtf8("read me later");
    auto message = receive(*alice, sent);
    QVERIFY(message);
    auto model = message->getModel();
    // Raised in a slot run by the model and read on the test thread, so it has to be atomic.
    std::atomic<int> marks{0};
    // The direct connection counts each mark at the moment the model emits it. A queued one would
    // add a delay, and the checks after flush() could then see too low a number.
    m_peers->library().run([&] {
        connect(
            model.get(), &ChatMessageModel::messageRead, model.get(), [&marks] { ++marks; }, Qt::DirectConnection);
    });
    setWindowActive(false);
    // Repeated requests while inactive must be remembered as one, not queued up as three.
    for (int i = 0; i < 3; ++i)
        emit message->lMarkAsRead();
    m_peers->library().flush();
    QCOMPARE(marks.load(), 0);
    QVERIFY(!message->isRead());

    setWindowActive(true);
    QTRY_VERIFY(message->isRead());
    // Flushing again gives surplus marks the time to show up, so a count of 1 proves that the
    // three requests were merged.
    m_peers->library().flush();
    QCOMPARE(marks.load(), 1);
    // The sender's own message turns to Displayed, which shows that the read receipt really went
    // out to alice.
    QTRY_COMPARE_WITH_TIMEOUT(sent->getState(), vorlane::ChatMessage::State::Displayed, 5000);
    // Active now: a new request marks at once.
    emit message->lMarkAsRead();
    QTRY_COMPARE(marks.load(), 2);
    // Leaves the main window inactive.
    setWindowActive(false);
}

TOLVAR_TEST_MAIN(TestChatMessageCore)
#include "tst_ChatMessageCore.moc"
