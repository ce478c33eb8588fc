/*
 * Checks how the files shared in a conversation are listed: media before documents, voice messages
 * left out, and a filter for each kind. filesByKind() takes the whole route, in which bob sends
 * files and a recording, a ChatCore wraps the room, and ChatMessageFileProxy loads its rows
 * through a ChatMessageFileList. kindOfAFileNotDownloadedYet() needs no room and puts a single
 * content straight into such a list. Rooms, contents and the recorder are handled inside
 * library().run(), while the models are read on the test thread.
 */
#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageFileList.hpp"
#include "core/chat/ChatMessageFileProxy.hpp"
#include "support/CaptureCard.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Recorder.hpp>

namespace {

constexpr const char *kDomain = "chatfiles.test";

// Reading a row yields a handle that the reader owns, so each one is deleted once its name is
// taken. A row without a handle gives an empty name instead of being skipped, so it still shows up
// in a comparison.
QStringList namesOf(const QAbstractItemModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto *handle = model.data(model.index(row, 0), 0).value<ChatMessageContentGui *>();
        names << (handle ? handle->getCore()->getName() : QString());
        delete handle;
    }
    return names;
}

} // namespace

// The files shared in a conversation, by kind.
class TestChatMessageFileProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void filesByKind();
    void kindOfAFileNotDownloadedYet_data();
    void kindOfAFileNotDownloadedYet();

private:
    // Library thread: sends one file of the folder in the room.
    void sendFile(const std::shared_ptr<vorlane::ChatRoom> &room, const QString &name, const std::string &type,
                  const std::string &subtype) const;

    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<PopupWindowContext> m_ui;
    QTemporaryDir m_folder;
};

void TestChatMessageFileProxy::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_ui = std::make_unique<PopupWindowContext>();
    QVERIFY(m_folder.isValid());
}

void TestChatMessageFileProxy::cleanupTestCase() {
    // The interface context is released before the peers, the reverse of their creation.
    m_ui.reset();
    m_peers.reset();
}

void TestChatMessageFileProxy::sendFile(const std::shared_ptr<vorlane::ChatRoom> &room, const QString &name,
                                        const std::string &type, const std::string &subtype) const {
    auto content = m_peers->library().core()->createContent();
    content->setType(type);
    content->setSubtype(subtype);
    content->setName(name.toStdString());
    // The name is also the file name inside m_folder, so the file must have been written there
    // before this is called.
    content->setFilePath(m_folder.filePath(name).toStdString());
    auto message = room->createEmptyMessage();
    message->addFileContent(content);
    message->send();
}

void TestChatMessageFileProxy::filesByKind() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_folder.filePath(QStringLiteral("beach.png"))));
    QVERIFY(image.save(m_folder.filePath(QStringLiteral("dunes.jpg"))));
    // The document is written and closed before anything is sent, so the library finds it complete
    // on disk.
    QFile pdf(m_folder.filePath(QStringLiteral("report.pdf")));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();
    const std::string voicePath = m_folder.filePath(QStringLiteral("voice.mkv")).toStdString();

    std::shared_ptr<vorlane::ChatRoom> room;
    std::shared_ptr<vorlane::Recorder> recorder;
    m_peers->library().run([&] {
        auto core = m_peers->library().core();
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(core->getDefaultAccount());
        room = core->createChatRoom(params, {vorlane::Address::parse(m_peers->address("alice"))});
        // Sent as image, document, image on purpose: a list in sending order would give beach,
        // report, dunes, so the expected beach, dunes, report proves the grouping by kind.
        sendFile(room, QStringLiteral("beach.png"), "image", "png");
        sendFile(room, QStringLiteral("report.pdf"), "application", "pdf");
        sendFile(room, QStringLiteral("dunes.jpg"), "image", "jpeg");
        // The capture card is added before the recorder is created and started, so that there is a
        // source to record from.
        CaptureCard::add(*core);
        recorder = core->createRecorder(core->createRecorderParams());
        // A failing QCOMPARE in here leaves only the lambda. The test itself goes on to the
        // QVERIFY after run().
        QCOMPARE(recorder->open(voicePath), 0);
        QCOMPARE(recorder->start(), 0);
    });
    QVERIFY(room && recorder);
    // Waits until something has been recorded, since a voice message made at once could be empty.
    // The duration is read through run() because the recorder belongs to the library side.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int duration = 0;
            m_peers->library().run([&] { duration = recorder->getDuration(); });
            return duration >= 100;
        }(),
        5000);
    QSharedPointer<ChatCore> chat;
    m_peers->library().run([&] {
        // The recording is closed before the message is built from it, so that its file is
        // finished.
        QCOMPARE(recorder->close(), 0);
        auto voice = room->createVoiceRecordingMessage(recorder);
        QVERIFY(voice);
        voice->send();
        chat = ChatCore::create(room);
    });
    QVERIFY(chat);

    ChatMessageFileProxy proxy;
    // Stays attached for the whole test and checks the model's signals and indexes at each change.
    // In this mode problems are printed as warnings and do not fail the test.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy chatChanged(&proxy, &ChatMessageFileProxy::chatGuiChanged);
    // Watches the source list and not the proxy, so that it counts loads and not mere filter
    // changes.
    QSignalSpy loads(proxy.getList().get(), &ChatMessageFileList::modelReset);
    QVERIFY(!proxy.getChatGui());
    QCOMPARE(proxy.rowCount(), 0);

    ChatGui handle(chat);
    proxy.setChatGui(&handle);
    QCOMPARE(chatChanged.count(), 1);
    // Media first, then documents; the voice message is never listed.
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(proxy),
                              (QStringList{"beach.png", "dunes.jpg", "report.pdf"}), 5000);
    QCOMPARE(proxy.getCount(), 3);
    // The number of resets during loading is not fixed, so it is kept as the baseline for the
    // filter checks below.
    const int loaded = int(loads.count());

    proxy.setFilterType(ChatMessageFileProxy::Medias);
    QCOMPARE(namesOf(proxy), (QStringList{"beach.png", "dunes.jpg"}));
    proxy.setFilterType(ChatMessageFileProxy::Documents);
    QCOMPARE(namesOf(proxy), QStringList{"report.pdf"});
    proxy.setFilterType(ChatMessageFileProxy::All);
    QCOMPARE(proxy.rowCount(), 3);
    // Switching kinds filters again without a new load.
    QCOMPARE(loads.count(), loaded);

    // The same conversation again changes nothing; reading gives a new handle each time.
    proxy.setChatGui(&handle);
    // Still 1 from the first call: setting the current conversation again must not be announced.
    QCOMPARE(chatChanged.count(), 1);
    // Each read hands a new handle to the caller, hence the owning pointers. Both handles are
    // different objects, but they refer to the same conversation.
    std::unique_ptr<ChatGui> first(proxy.getChatGui());
    std::unique_ptr<ChatGui> second(proxy.getChatGui());
    QVERIFY(first && second && first.get() != second.get());
    QCOMPARE(first->getCore(), chat.get());

    proxy.setChatGui(nullptr);
    // One change for setting the conversation and one for clearing it make 2. Clearing also
    // empties the list at once, without a wait.
    QCOMPARE(chatChanged.count(), 2);
    QCOMPARE(proxy.rowCount(), 0);
    QVERIFY(!proxy.getChatGui());
}

void TestChatMessageFileProxy::kindOfAFileNotDownloadedYet_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("media");
    QTest::newRow("image") << "photo.jpg" << true;
    QTest::newRow("video") << "clip.mp4" << true;
    QTest::newRow("text") << "notes.txt" << false;
    // Without a name there is nothing to tell the kind from, and the file must then count as a
    // document and not vanish from both lists.
    QTest::newRow("no name") << QString() << false;
}

// A received file has no path until it is downloaded: its name tells its kind.
void TestChatMessageFileProxy::kindOfAFileNotDownloadedYet() {
    QFETCH(QString, name);
    QFETCH(bool, media);
    QSharedPointer<ChatMessageContentCore> content;
    m_peers->library().run([&] {
        auto received = m_peers->library().core()->createContent();
        // Only the name is set, without type or path, so the kind can come from nothing else. An
        // empty name is passed on as it is.
        received->setName(name.toStdString());
        content = ChatMessageContentCore::create(received, nullptr);
    });
    QVERIFY(content->getFilePath().isEmpty());
    auto list = ChatMessageFileList::create();
    list->resetData<ChatMessageContentCore>({content});
    ChatMessageFileProxy::SortFilterList files(list.get());
    // Both filters are tried on the same list to show that a file falls into exactly one kind:
    // "clip.mp4" gives 1 row and then 0, "notes.txt" gives 0 and then 1.
    files.setFilterType(ChatMessageFileProxy::Medias);
    QCOMPARE(files.rowCount(), media ? 1 : 0);
    files.setFilterType(ChatMessageFileProxy::Documents);
    QCOMPARE(files.rowCount(), media ? 0 : 1);
}

TOLVAR_TEST_MAIN(TestChatMessageFileProxy)
#include "tst_ChatMessageFileProxy.moc"
