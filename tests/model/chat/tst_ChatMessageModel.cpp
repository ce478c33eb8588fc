/*
 * Sends real chat messages between two running cores and checks what the model classes report on
 * each side. Tests start with a room or message from alice's core, wrap messages with modelOf(),
 * then wait for signals or state changes, because delivery, receipts and transfers finish
 * asynchronously. deliver() and sendFile() return bob's copy of a message, which is a different
 * object from the one alice sent. The cores are started and stopped around each test, while the
 * settings, the clock, the translator and the URL recorder are shared by the whole run. Spies have
 * to exist before the action they observe, or its first signals are lost.
 */
#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <stdexcept>

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageContentModel.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/chat/EventLogModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/ChatPeers.hpp"
#include "support/model/LibraryTestClock.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Switchboard.hpp>

using State = vorlane::ChatMessage::State;
// Lets the tests take a State out of the QVariant arguments recorded by a QSignalSpy, as the state
// list in textStatesReceiptsAndFilters() does.
Q_DECLARE_METATYPE(State)

namespace {

// The addresses, the accounts and the Switchboard users must all use this same domain.
// removeUser() and addUser() below pass it to reach the users that init() works with.
constexpr const char *kDomain = "chatmodel.test";

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

// Wraps a message in its model. setSelf() is a separate step because the shared pointer it needs
// exists only once construction is over. Wrap an outgoing message before sending it if its early
// state changes matter.
std::shared_ptr<ChatMessageModel> modelOf(const std::shared_ptr<vorlane::ChatMessage> &message) {
    auto model = Utils::makeQObject_ptr<ChatMessageModel>(message);
    model->setSelf(model);
    return model;
}

// Records the URLs the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // In the order of the requests, as the tests compare the whole list. Emptied before each test,
    // and again by downloadAndOpen() between its two files.
    QList<QUrl> opened;
public slots:
    // Has to be a slot with exactly this name and a QUrl argument: QDesktopServices looks it up by
    // the string "open" given in initTestCase().
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Messages between alice (a plain library core) and bob (the application's core model).
class TestChatMessageModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textStatesReceiptsAndFilters();
    void reactionEditAndRetraction();
    void chatDisabledAnnouncesNothing();
    void roomReadReachesItsReadMessagesOnly();
    void ephemeralCountdown();
    void refusedDownloads_data();
    void refusedDownloads();
    void downloadAndOpen();
    void downloadWithoutAChosenFolder();
    void progressHandlerErrorIsNotFatal();
    void thumbnailAddress();

private:
    // Alice's room with bob.
    std::shared_ptr<vorlane::ChatRoom> aliceRoom();
    // A message from alice, once bob has it.
    std::shared_ptr<vorlane::ChatMessage> deliver(const std::shared_ptr<vorlane::ChatMessage> &message);
    // Alice sends a file of the given size under the given name; returns bob's message. Null when
    // the source file can't be written or when nothing arrives in time.
    std::shared_ptr<vorlane::ChatMessage> sendFile(const QString &name, int size);

    ChatPeers m_chat;
    UrlRecorder m_urls;
    // One path for the whole run. cleanup() empties the folder between tests, so a file name taken
    // in one test is free again in the next.
    QTemporaryDir m_downloads;
    // A member because installTranslator() doesn't take ownership: the translator has to stay
    // alive for as long as texts are translated.
    QTranslator m_translator;
};

void TestChatMessageModel::initTestCase() {
    // The signals carry this type, and a QSignalSpy can only record arguments whose types the
    // meta-object system knows.
    qRegisterMetaType<std::shared_ptr<vorlane::ChatMessage>>();
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    // refusedDownloads() compares complete English error texts, so the English catalogue is
    // installed before any test runs.
    QCoreApplication::installTranslator(&m_translator);
    // Every "file" URL given to QDesktopServices now ends up in m_urls, so no desktop program
    // starts and the tests can check what would have been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
    // Both cores run on a clock the countdown's test moves on instead of waiting out the lifetime of its messages,
    // and a countdown ticks every 50 ms instead of every second.
    LibraryTestClock::install();
    ChatMessageModel::setEphemeralTickInterval(50);
}

// Runs before each test function and before each row of a data-driven one. The download folder is
// set every time because downloadWithoutAChosenFolder() clears it in the shared settings.
void TestChatMessageModel::init() {
    vorlane::CoreEnvironment alice;
    alice.clock = LibraryTestClock::instance();
    QVERIFY(m_chat.start(kDomain, alice));
    SettingsModel::getInstance()->setDownloadFolder(m_downloads.path());
    m_urls.opened.clear();
}

// The cores stop first, so that no transfer is still writing while the folder is deleted. The
// folder is then made again under the same path, as m_downloads goes on naming it for the next
// test.
void TestChatMessageModel::cleanup() {
    m_chat.stop();
    QDir(m_downloads.path()).removeRecursively();
    QDir().mkpath(m_downloads.path());
}

std::shared_ptr<vorlane::ChatRoom> TestChatMessageModel::aliceRoom() {
    auto params = m_chat.alice->core()->createConferenceParams(nullptr);
    params->enableChat(true);
    // The account is named explicitly because alice's core can hold more than one:
    // roomReadReachesItsReadMessagesOnly() adds dave's to it.
    params->setAccount(m_chat.aliceAccount);
    return m_chat.alice->core()->createChatRoom(params, {vorlane::Address::parse(uri("bob"))});
}

// Sends the message itself, so callers must not send it beforehand. Returns null when bob's core
// model announces nothing within 5 seconds, which makes it unsuitable for messages that are
// expected to stay unannounced; those tests call send() directly.
std::shared_ptr<vorlane::ChatMessage>
TestChatMessageModel::deliver(const std::shared_ptr<vorlane::ChatMessage> &message) {
    // Read before send(), so that only a new arrival ends the wait: with one message already
    // announced, the wait goes on until the count is 2.
    const int before = m_chat.received->count();
    message->send();
    if (!TestWait::until([&] { return m_chat.received->count() > before; }, 5000))
        return nullptr;
    // The third argument of the signal is a list of messages. The last entry of the latest signal
    // is taken as the one just sent.
    const auto messages = m_chat.received->last().at(2).value<std::list<std::shared_ptr<vorlane::ChatMessage>>>();
    return messages.empty() ? nullptr : messages.back();
}

std::shared_ptr<vorlane::ChatMessage> TestChatMessageModel::sendFile(const QString &name, int size) {
    // Each call overwrites this one file. The name bob sees is set separately with setName(),
    // which is how a test can send "../evil.sh" without having such a file on disk.
    const QString source = m_chat.alice->folder() + QStringLiteral("/source.bin");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(QByteArray(size, 'z'));
    // Closing flushes the bytes to disk before the core reads the file through its path.
    file.close();
    auto content = m_chat.alice->core()->createContent();
    content->setType("application");
    content->setSubtype("octet-stream");
    content->setName(name.toStdString());
    content->setFilePath(source.toStdString());
    auto message = aliceRoom()->createEmptyMessage();
    message->addFileContent(content);
    return deliver(message);
}

// Follows one message from sending to its display, then checks two messages that bob's side must
// not announce: his own reply, and one that reaches him while he is unregistered.
void TestChatMessageModel::textStatesReceiptsAndFilters() {
    auto room = aliceRoom();
    auto sent = room->createMessageFromUtf8("hello bob");
    auto aliceModel = modelOf(sent);
    // Both spies are set up before deliver() sends the message; later ones would miss InProgress
    // and Delivered.
    QSignalSpy states(aliceModel.get(), &ChatMessageModel::msgStateChanged);
    QSignalSpy receipts(aliceModel.get(), &ChatMessageModel::participantImdnStateChanged);
    auto incoming = deliver(sent);
    QVERIFY(incoming);
    QCOMPARE(m_chat.received->count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(aliceModel->getState(), State::DeliveredToUser, 5000);
    QCOMPARE(aliceModel->getText(), QStringLiteral("hello bob"));
    QVERIFY(aliceModel->hasTextContent());

    auto bobRoom = incoming->getChatRoom();
    QCOMPARE(bobRoom->getUnreadMessagesCount(), 1);
    QCOMPARE(m_chat.bobAccount->getUnreadChatMessageCount(), 1);
    auto bobModel = modelOf(incoming);
    QSignalSpy read(bobModel.get(), &ChatMessageModel::messageRead);
    QSignalSpy readInRoom(m_chat.bob->model().get(), &CoreModel::messageReadInChatRoom);
    // Bob's own signals and counters are checked at once, without waiting. Alice's Displayed state
    // needs a receipt to travel back, hence the timed check further down.
    bobModel->markAsRead();
    QCOMPARE(read.count(), 1);
    QCOMPARE(readInRoom.count(), 1);
    QCOMPARE(bobRoom->getUnreadMessagesCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(aliceModel->getState(), State::Displayed, 5000);
    QList<State> seen;
    for (const auto &args : states)
        seen << args.at(1).value<State>();
    // The complete sequence is compared, so a state that is skipped, repeated or out of order
    // fails the test.
    QCOMPARE(seen, (QList<State>{State::InProgress, State::Delivered, State::DeliveredToUser, State::Displayed}));
    // Two receipts from a single recipient, matching the two states that depend on bob's side:
    // DeliveredToUser and Displayed.
    QCOMPARE(receipts.count(), 2);

    // Bob's own messages are never announced as received.
    auto reply = bobRoom->createMessageFromUtf8("hi alice");
    auto bobSent = modelOf(reply);
    bobSent->send();
    QTRY_COMPARE_WITH_TIMEOUT(bobSent->getState(), State::DeliveredToUser, 5000);
    QCOMPARE(m_chat.received->count(), 1);

    // A message reaching bob's device while his account is not registered is not announced.
    vorlane::Switchboard::instance().removeUser(kDomain, "bob");
    // Removing the user on the server changes nothing in bob's core by itself. The refresh makes
    // it register again and be refused, and the message may only be sent once the account shows
    // Failed.
    m_chat.bob->core()->refreshRegisters();
    QTRY_VERIFY_WITH_TIMEOUT(m_chat.bobAccount->getState() == vorlane::RegistrationState::Failed, 5000);
    // Created only now, so that changes caused by the first message and the reply don't count.
    QSignalSpy unread(m_chat.bob->model().get(), &CoreModel::unreadNotificationsChanged);
    auto late = room->createMessageFromUtf8("are you there?");
    auto lateModel = modelOf(late);
    late->send();
    // Either sign proves that the message got through: alice's delivered state, or a third event
    // in bob's history after "hello bob" and "hi alice". Without this wait, the checks for silence
    // below could pass before anything had arrived.
    QTRY_VERIFY_WITH_TIMEOUT(lateModel->getState() == State::DeliveredToUser || bobRoom->getHistoryEventsSize() == 3,
                             5000);
    QCOMPARE(m_chat.received->count(), 1);
    QCOMPARE(unread.count(), 0);
}

// Each step acts on one side and waits for the signal on the other. The two models made at the
// start are kept throughout, so the edit and the retraction have to reach a model that already
// exists.
void TestChatMessageModel::reactionEditAndRetraction() {
    auto room = aliceRoom();
    auto sent = room->createMessageFromUtf8("draft");
    auto aliceModel = modelOf(sent);
    auto incoming = deliver(sent);
    QVERIFY(incoming);
    auto bobModel = modelOf(incoming);
    QSignalSpy reactions(aliceModel.get(), &ChatMessageModel::newMessageReaction);
    QSignalSpy removed(aliceModel.get(), &ChatMessageModel::reactionRemoved);
    QSignalSpy coreReactions(m_chat.bob->model().get(), &CoreModel::newMessageReaction);
    bobModel->sendReaction(QStringLiteral("❤️"));
    QTRY_COMPARE_WITH_TIMEOUT(reactions.count(), 1, 5000);
    // The second argument of the signal is the reaction itself; its body must come through as the
    // same UTF-8 text.
    QCOMPARE(reactions.first().at(1).value<std::shared_ptr<const vorlane::ChatMessageReaction>>()->getBody(),
             std::string("❤️"));
    bobModel->removeReaction();
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 5000);
    // Alice's reaction reaches bob's core model.
    aliceModel->sendReaction(QStringLiteral("👍"));
    QTRY_COMPARE_WITH_TIMEOUT(coreReactions.count(), 1, 5000);

    QSignalSpy edited(bobModel.get(), &ChatMessageModel::contentEdited);
    // An edit travels as a message of its own that refers to the one it replaces. Bob's model of
    // the first message then answers "final" instead of "draft".
    auto edit = room->createReplacesMessage(sent);
    edit->addUtf8TextContent("final");
    edit->send();
    QTRY_COMPARE_WITH_TIMEOUT(edited.count(), 1, 5000);
    QCOMPARE(bobModel->getText(), QStringLiteral("final"));

    QSignalSpy retracted(bobModel.get(), &ChatMessageModel::retracted);
    aliceModel->retract();
    QTRY_COMPARE_WITH_TIMEOUT(retracted.count(), 1, 5000);
    QVERIFY(!bobModel->hasTextContent());
}

// The first message is delivered while chat is still on, which gives bob a room and the reactions
// a target. Everything sent after the switch must reach bob's core without a signal from his core
// model.
void TestChatMessageModel::chatDisabledAnnouncesNothing() {
    auto room = aliceRoom();
    auto first = room->createMessageFromUtf8("before");
    QVERIFY(deliver(first));
    SettingsModel::getInstance()->setDisableChatFeature(true);
    QSignalSpy reactions(m_chat.bob->model().get(), &CoreModel::newMessageReaction);
    QSignalSpy removals(m_chat.bob->model().get(), &CoreModel::reactionRemoved);
    QSignalSpy unread(m_chat.bob->model().get(), &CoreModel::unreadNotificationsChanged);
    first->createReaction("👀")->send();
    first->createReaction("")->send();
    room->createMessageFromUtf8("after")->send();
    const auto bobRooms = m_chat.bob->core()->getChatRooms();
    QCOMPARE(bobRooms.size(), size_t(1));
    // Looks at the library's room rather than at the models: 2 events, "before" and "after", show
    // that the second message arrived although nothing announced it.
    QTRY_COMPARE_WITH_TIMEOUT(bobRooms.front()->getHistoryEventsSize(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(bobRooms.front()->getHistoryEvents(0).front()->getChatMessage()->getReactions().empty() &&
                                 first->getState() == State::DeliveredToUser,
                             5000);
    // The 1 is "before", received while chat was still on.
    QCOMPARE(m_chat.received->count(), 1);
    QCOMPARE(reactions.count(), 0);
    QCOMPARE(removals.count(), 0);
    QCOMPARE(unread.count(), 0);
    // The settings are shared by all tests and init() sets only the download folder, so chat has
    // to be turned on again here.
    SettingsModel::getInstance()->setDisableChatFeature(false);
}

// Gives bob two rooms, one with alice and one with dave, each holding one unread message, and
// reads only the first. Dave is a second account on alice's core, which saves starting a third
// core.
void TestChatMessageModel::roomReadReachesItsReadMessagesOnly() {
    // The server has to know the user before the account tries to register.
    vorlane::Switchboard::instance().addUser(kDomain, "dave", "secret");
    auto dave = m_chat.alice->addAccount("dave", kDomain, "secret");
    QTRY_COMPARE_WITH_TIMEOUT(dave->getState(), vorlane::RegistrationState::Ok, 5000);
    auto fromAlice = deliver(aliceRoom()->createMessageFromUtf8("from alice"));
    auto params = m_chat.alice->core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(dave);
    auto daveRoom = m_chat.alice->core()->createChatRoom(params, {vorlane::Address::parse(uri("bob"))});
    auto fromDave = deliver(daveRoom->createMessageFromUtf8("from dave"));
    QVERIFY(fromAlice && fromDave);
    // The test depends on this: in a shared room, reading alice's message would rightly reach
    // dave's as well.
    QVERIFY(fromAlice->getChatRoom() != fromDave->getChatRoom());
    auto aliceModel = modelOf(fromAlice);
    auto daveModel = modelOf(fromDave);
    QSignalSpy aliceRead(aliceModel.get(), &ChatMessageModel::messageRead);
    QSignalSpy daveRead(daveModel.get(), &ChatMessageModel::messageRead);
    QSignalSpy roomRead(m_chat.bob->model().get(), &CoreModel::chatRoomRead);
    fromAlice->getChatRoom()->markAsRead();
    QTRY_COMPARE_WITH_TIMEOUT(roomRead.count(), 1, 5000);
    QCOMPARE(aliceRead.count(), 1);
    QCOMPARE(daveRead.count(), 0);
    // The core model also tells a room read while its message is still unread: nothing then.
    emit m_chat.bob->model()->chatRoomRead(m_chat.bob->core(), fromDave->getChatRoom());
    QCOMPARE(daveRead.count(), 0);
}

// Covers a countdown that starts while the model exists, up to the deletion on both sides, and
// then one that was running before its model was made.
void TestChatMessageModel::ephemeralCountdown() {
    auto room = aliceRoom();
    // Turned on before the message is created, with a lifetime of 2 seconds, the same amount the
    // clock is advanced by below.
    room->activateEphemeral(2, 0);
    auto sent = room->createMessageFromUtf8("burn after reading");
    auto aliceModel = modelOf(sent);
    auto incoming = deliver(sent);
    QVERIFY(incoming);
    auto bobModel = modelOf(incoming);
    QSignalSpy ticks(bobModel.get(), &ChatMessageModel::ephemeralMessageTimeUpdated);
    QSignalSpy bobDeleted(bobModel.get(), &ChatMessageModel::messageDeleted);
    QSignalSpy aliceDeleted(aliceModel.get(), &ChatMessageModel::messageDeleted);
    bobModel->markAsRead();
    // Both countdowns run: Bob's since the read, Alice's since its receipt.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, 5000);
    // The clock may only be moved once alice's message has its expire time too. Moved earlier, her
    // countdown would start after the jump and still have its full lifetime ahead.
    QTRY_VERIFY_WITH_TIMEOUT(sent->getEphemeralExpireTime() != 0, 5000);
    QVERIFY(bobDeleted.isEmpty() && aliceDeleted.isEmpty());
    LibraryTestClock::instance()->advance(std::chrono::seconds(2));
    QTRY_COMPARE_WITH_TIMEOUT(bobDeleted.count(), 1, 6000);
    QTRY_COMPARE_WITH_TIMEOUT(aliceDeleted.count(), 1, 6000);
    QCOMPARE(bobDeleted.first().at(0).toBool(), false);
    QCOMPARE(aliceDeleted.first().at(0).toBool(), false);
    QVERIFY(ticks.count() >= 1);
    // The second argument is the time left, which has to be above zero at the first tick.
    QVERIFY(ticks.first().at(1).toInt() > 0);
    QCOMPARE(incoming->getChatRoom()->getHistoryEventsSize(), 0);
    // Alice's history keeps only the events of turning the mode on.
    QCOMPARE(room->getHistoryEventsSize(), 2);
    QVERIFY(!room->getLastMessageInHistory());

    // A countdown already running when the model is made ticks without waiting for the start.
    auto another = room->createMessageFromUtf8("again");
    another->send();
    QTRY_VERIFY_WITH_TIMEOUT(another->getState() == State::DeliveredToUser, 5000);
    // The first message has been deleted by now, so the last one in bob's room is "again".
    auto copy = incoming->getChatRoom()->getLastMessageInHistory();
    copy->markAsRead();
    QTRY_VERIFY_WITH_TIMEOUT(copy->getEphemeralExpireTime() != 0, 5000);
    // The order matters: the model is made only after the expire time is set, so it can't rely on
    // seeing the countdown start. With a tick every 50 ms, 1500 ms leave ample room for one after
    // the spy is attached.
    auto late = modelOf(copy);
    QSignalSpy lateTicks(late.get(), &ChatMessageModel::ephemeralMessageTimeUpdated);
    QVERIFY(lateTicks.wait(1500));
}

// "kind" selects the setup in refusedDownloads(), and "error" is the exact text expected from it.
// A new kind needs a branch of its own there: one that isn't recognised falls into the last branch
// and is sent as the file report.txt.
void TestChatMessageModel::refusedDownloads_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("message not sent") << "idle"
                                      << "Error while trying to download content : idle";
    QTest::newRow("account not registered") << "pending"
                                            << "Error while trying to download content : pending delivery";
    QTest::newRow("no content model message") << "orphan"
                                              << "Internal error : message object associated to this content does "
                                                 "not exist anymore !";
    QTest::newRow("99 names taken") << "taken"
                                    << "Unable to create safe file path for: report.txt";
    QTest::newRow("text content") << "text"
                                  << "This file was already downloaded and is no more on the server. Your peer have "
                                     "to resend it if you want to get it";
}

// Each branch prepares a content, and except for "orphan" a message model, for which
// downloadFile() has to return false. The checks at the end are the same for all rows.
void TestChatMessageModel::refusedDownloads() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    std::shared_ptr<vorlane::Content> content;
    std::shared_ptr<ChatMessageModel> messageModel;
    if (kind == QStringLiteral("idle")) {
        auto draft = aliceRoom()->createMessageFromUtf8("not sent");
        content = draft->getContents().front();
        messageModel = modelOf(draft);
    } else if (kind == QStringLiteral("pending")) {
        // A message of an account that is not registered waits for the registration.
        auto carol = m_chat.bob->addAccount("carol", kDomain, "", false);
        auto params = m_chat.bob->core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(carol);
        auto room = m_chat.bob->core()->createChatRoom(params, {vorlane::Address::parse(uri("alice"))});
        auto waiting = room->createMessageFromUtf8("later");
        messageModel = modelOf(waiting);
        waiting->send();
        // The state appears in the expected error text, so the download is tried only after the
        // message has settled in it.
        QTRY_COMPARE_WITH_TIMEOUT(messageModel->getState(), State::PendingDelivery, 5000);
        content = waiting->getContents().front();
    } else if (kind == QStringLiteral("orphan")) {
        // messageModel stays null in this branch, which is the case being tested.
        content = m_chat.alice->core()->createContent();
    } else {
        auto incoming = kind == QStringLiteral("text") ? deliver(aliceRoom()->createMessageFromUtf8("just text"))
                                                       : sendFile(QStringLiteral("report.txt"), 10);
        QVERIFY(incoming);
        content = incoming->getContents().front();
        messageModel = modelOf(incoming);
        if (kind == QStringLiteral("taken")) {
            // Opening for writing creates an empty file, which is enough to occupy a name.
            // Together with the loop this takes report.txt and "report (1).txt" up to "report
            // (99).txt", 100 names in all.
            QFile(m_downloads.filePath(QStringLiteral("report.txt"))).open(QIODevice::WriteOnly);
            for (int n = 1; n <= 99; ++n)
                QFile(m_downloads.filePath(QStringLiteral("report (%1).txt").arg(n))).open(QIODevice::WriteOnly);
        }
    }
    // A recognisable path, set just before the attempt, so that any change made by the refused
    // download shows up in the last check.
    content->setFilePath("/kept/path");
    ChatMessageContentModel model(content, messageModel);
    QString text;
    // An ignored message that never arrives fails the test, so the warning is required in all rows
    // but "orphan", where none is expected.
    if (kind != QStringLiteral("orphan"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ChatMessageContentModel\\]")));
    QVERIFY(!model.downloadFile(QStringLiteral("report.txt"), &text));
    QCOMPARE(text, error);
    // A refused download leaves the content as it was.
    QCOMPARE(content->getFilePath(), std::string("/kept/path"));
}

void TestChatMessageModel::downloadWithoutAChosenFolder() {
    SettingsModel::getInstance()->setDownloadFolder(QString());
    // The setting itself stays empty; the default folder only shows in where the file ends up.
    QCOMPARE(SettingsModel::getInstance()->getDownloadFolder(), QString());
    m_chat.bob->core()->setMaxSizeForAutoDownloadIncomingFiles(-1);
    auto incoming = sendFile(QStringLiteral("agenda.txt"), 300);
    QVERIFY(incoming);
    auto content = incoming->getFileTransferInformation();
    auto messageModel = modelOf(incoming);
    ChatMessageContentModel model(content, messageModel);
    QString error;
    QVERIFY2(model.downloadFile(QStringLiteral("agenda.txt"), &error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(messageModel->getState(), State::FileTransferDone, 5000);
    const QFileInfo stored(QString::fromStdString(content->getFilePath()));
    // cleanPath() drops a trailing slash, which absolutePath() doesn't have, so that the two can
    // be compared as text.
    QCOMPARE(stored.absolutePath(), QDir::cleanPath(Paths::getDownloadDirPath()));
    QCOMPARE(stored.size(), qint64(300));
    // This file lies outside m_downloads, where cleanup() wouldn't remove it.
    QFile::remove(stored.absoluteFilePath());
}

// Takes a file through request, transfer and opening. In the calls to openFile(), the second
// argument tells whether the file is already downloaded, and the third asks for its folder instead
// of the file.
void TestChatMessageModel::downloadAndOpen() {
    // Over the automatic limit: the file waits for a request.
    m_chat.bob->core()->setMaxSizeForAutoDownloadIncomingFiles(1000);
    auto incoming = sendFile(QStringLiteral("../evil.sh"), 200 * 1024);
    QVERIFY(incoming);
    auto content = incoming->getFileTransferInformation();
    QVERIFY(content->getFilePath().empty());
    auto messageModel = modelOf(incoming);
    ChatMessageContentModel model(content, messageModel);
    QSignalSpy progress(messageModel.get(), &ChatMessageModel::fileTransferProgressIndication);
    QSignalSpy states(&model, &ChatMessageContentModel::messageStateChanged);

    // Opening a file never downloaded fetches it.
    model.openFile(QString::fromStdString(content->getName()), false, false);
    QCOMPARE(messageModel->getState(), State::FileTransferInProgress);
    QVERIFY(m_urls.opened.isEmpty());
    QString error;
    QVERIFY(model.downloadFile(QString::fromStdString(content->getName()), &error)); // already running
    QTRY_COMPARE_WITH_TIMEOUT(messageModel->getState(), State::FileTransferDone, 5000);
    QVERIFY(progress.count() > 1);
    // The file is large enough for several progress signals: 200 * 1024 is 204800 bytes. Their
    // third argument must have grown between the first and the last.
    QVERIFY(progress.first().at(2).value<size_t>() < progress.last().at(2).value<size_t>());
    QVERIFY(!states.isEmpty());
    // The peer's "../" stays inside the download folder.
    const QFileInfo stored(QString::fromStdString(content->getFilePath()));
    QCOMPARE(stored.absolutePath(), QFileInfo(m_downloads.path()).absoluteFilePath());
    QCOMPARE(stored.size(), qint64(200 * 1024));

    // A script opens its folder, never itself.
    model.openFile(QString::fromStdString(content->getName()), true, false);
    QCOMPARE(m_urls.opened, (QList<QUrl>{QUrl::fromLocalFile(stored.absolutePath())}));

    // A plain file opens itself, or its folder on request.
    m_urls.opened.clear();
    // 100 bytes is under the limit of 1000 set above, and downloadFile() still has to succeed for
    // it.
    auto document = sendFile(QStringLiteral("notes.txt"), 100);
    auto documentContent = document->getFileTransferInformation();
    auto documentMessage = modelOf(document);
    ChatMessageContentModel documentModel(documentContent, documentMessage);
    QVERIFY(documentModel.downloadFile(QStringLiteral("notes.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(documentMessage->getState(), State::FileTransferDone, 5000);
    documentModel.openFile(QStringLiteral("notes.txt"), true, false);
    documentModel.openFile(QStringLiteral("notes.txt"), true, true);
    // Read from the content only after the transfer, since the download decides where the file is
    // stored.
    const QString path = QFileInfo(QString::fromStdString(documentContent->getFilePath())).absoluteFilePath();
    QCOMPARE(m_urls.opened,
             (QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(QFileInfo(path).absolutePath())}));
}

// The slot is connected directly, so its exception travels back through the emit into the model.
// It must be caught and logged there, and the transfer has to go on to its end.
void TestChatMessageModel::progressHandlerErrorIsNotFatal() {
    m_chat.bob->core()->setMaxSizeForAutoDownloadIncomingFiles(-1);
    auto incoming = sendFile(QStringLiteral("big.bin"), 150 * 1024);
    QVERIFY(incoming);
    auto messageModel = modelOf(incoming);
    bool thrown = false;
    connect(messageModel.get(), &ChatMessageModel::fileTransferProgressIndication, this, [&thrown] {
        // std::exchange() returns the old value: false on the first call, which throws, and true
        // afterwards. Only the first progress signal fails, and the later ones run normally.
        if (!std::exchange(thrown, true))
            throw std::runtime_error("handler failed");
    });
    ChatMessageContentModel model(incoming->getFileTransferInformation(), messageModel);
    // Has to be announced before the download starts, because the message is logged during the
    // transfer. If it's never logged, the test fails.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("Exception has been catch in signal "
                                                           "fileTransferProgressIndication : handler failed")));
    QVERIFY(model.downloadFile(QStringLiteral("big.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(messageModel->getState(), State::FileTransferDone, 5000);
}

void TestChatMessageModel::thumbnailAddress() {
    auto content = m_chat.alice->core()->createContent();
    content->setFilePath("C:/d/a.png");
    ChatMessageContentModel model(content, nullptr);
    QSignalSpy thumbnail(&model, &ChatMessageContentModel::thumbnailChanged);
    QSignalSpy downloaded(&model, &ChatMessageContentModel::wasDownloadedChanged);
    model.createThumbnail();
    QCOMPARE(thumbnail.count(), 1);
    QCOMPARE(thumbnail.first().at(0).toString(), QStringLiteral("image://thumbnail/C:/d/a.png"));
    QCOMPARE(downloaded.first().at(1).toBool(), false);

    auto event = std::make_shared<vorlane::EventLog>();
    EventLogModel eventModel(event);
    // Compares the pointers: the model must hand back the very event it was given, not a copy.
    QCOMPARE(eventModel.getEventLog(), event);
}

// The .moc file included after this is needed because the Q_OBJECT classes are defined in a source
// file rather than a header.
TOLVAR_TEST_MAIN(TestChatMessageModel)
#include "tst_ChatMessageModel.moc"
