/*
 * Exercises a content list through its proxy in two roles: as a composer that collects files from
 * disk, and as a view on the contents of one message. The models and their handles are used on the
 * test thread, while bob's core is reached through library().run(), whose lambdas fill local
 * variables that are read right after it returns. Work passed between the two sides finishes
 * later, so results are awaited with getPendingFiles(), flush() or a QTRY macro. The peers, the
 * main window and the download folder serve the whole run, whereas the recorded notices and the
 * folder of input files are renewed before each test and data row.
 */
#include <QAbstractItemModelTester>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/content/ChatMessageContentList.hpp"
#include "core/chat/content/ChatMessageContentProxy.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>

using Kind = ChatMessageContentProxy::FilterContentType;

namespace {

// The domain of the peers' addresses.
constexpr const char *kDomain = "contents.test";
// The recorder puts a notice's type, title and text into one string, so this prefix stands before
// each expected text about a refused file.
const QString kTitle = QStringLiteral("failure Error adding file: ");

// The interface context with a main window that records its notices.
class MainWindowContext : public PopupWindowContext {
public:
    [[nodiscard]] QQuickWindow *getMainWindow() const override { return m_main.get(); }
    [[nodiscard]] PopupRecordingWindow *main() const { return m_main.get(); }

private:
    std::unique_ptr<PopupRecordingWindow> m_main = std::make_unique<PopupRecordingWindow>();
};

// The list belongs to the proxy, so the pointer must not be deleted. It is null if the proxy sits
// on another kind of model.
ChatMessageContentList *listOf(const ChatMessageContentProxy &proxy) {
    return qobject_cast<ChatMessageContentList *>(proxy.sourceModel());
}

// Writes 5 bytes of 'x' by default. Above 1024 bytes the file is only resized, so the 500 MiB
// cases need neither the memory nor the writing time. An existing file of that name is truncated,
// and false means the file could not be opened or filled.
bool writeFile(const QString &path, qint64 size = 5) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Large files stay sparse.
    return size > 1024 ? file.resize(size) : file.write(QByteArray(int(size), 'x')) == size;
}

} // namespace

// The contents of a message by kind, and the composer's attachments with their limits, on the application's core
// (bob, on its library thread) with a peer of the switchboard.
class TestChatMessageContentList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void composerLimits_data();
    void composerLimits();
    void quickDropsKeepTheLimit();
    void removeAndClear();
    void contentsOfAMessage_data();
    void contentsOfAMessage();
    void downloadReloadsOnce();
    void attachmentsReachThePeer();

private:
    // Files for `specs` in a new folder: "name" a small file, "name:size" a file of that size, "!name" no file.
    QStringList makeFiles(const QStringList &specs);
    // Adds the files and waits until the library thread has prepared them.
    void addAndWait(ChatMessageContentProxy &proxy, const QStringList &paths);
    std::shared_ptr<vorlane::ChatRoom> bobsRoomWith(const char *user) const;

    // Installing a translator does not hand over its ownership, so it is a member and lives as
    // long as the test object.
    QTranslator m_translator;
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<MainWindowContext> m_ui;
    // Replaced in init(); the old folder is removed from disk together with its files when its
    // object goes.
    std::unique_ptr<QTemporaryDir> m_folder;
    QTemporaryDir m_downloads;
};

// Sets up what the expected strings depend on, the English texts and the locale, before any notice
// can be produced, and then the peers and the window.
void TestChatMessageContentList::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // The size limit is expected as "524,288,000", with commas between the groups, so the locale
    // is fixed and not taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_ui = std::make_unique<MainWindowContext>();
    const QString downloads = m_downloads.path();
    // The setting is written on the library thread. The path goes in as a copy, taken on the test
    // thread.
    m_peers->library().run([downloads] { SettingsModel::getInstance()->setDownloadFolder(downloads); });
}

// QtTest calls this before each data row too, so rows may reuse file names, and the notices
// compared as a whole list come from that row alone.
void TestChatMessageContentList::init() {
    m_ui->main()->popups.clear();
    m_folder = std::make_unique<QTemporaryDir>();
}

// The window context goes before the peers, the reverse of the order in which initTestCase() made
// them.
void TestChatMessageContentList::cleanupTestCase() {
    m_ui.reset();
    m_peers.reset();
}

// Returns one path per spec, in the same order. "big.bin:524288001" is split at the colon into the
// name and its size, while "!gone.txt" yields a path at which nothing is created. If a file can't
// be written the whole result is empty, which a caller notices by comparing the sizes.
QStringList TestChatMessageContentList::makeFiles(const QStringList &specs) {
    QStringList paths;
    for (QString spec : specs) {
        const bool missing = spec.startsWith(u'!');
        if (missing)
            spec.remove(0, 1);
        // The colon separates name and size, so a name can't contain one.
        const QStringList parts = spec.split(u':');
        const QString path = m_folder->filePath(parts[0]);
        if (!missing && !writeFile(path, parts.size() > 1 ? parts[1].toLongLong() : 5))
            return {};
        paths << path;
    }
    return paths;
}

// addFiles() returns before the files are ready. The wait relies on them being counted as pending
// by then, as it would otherwise pass at once and the row counts would be read too early. An empty
// list of paths is fine.
void TestChatMessageContentList::addAndWait(ChatMessageContentProxy &proxy, const QStringList &paths) {
    auto *list = listOf(proxy);
    QVERIFY(list);
    proxy.addFiles(paths);
    QTRY_COMPARE_WITH_TIMEOUT(list->getPendingFiles(), 0, 10000);
}

// Makes the room on the library thread, from bob's default account to the one peer. The result is
// null if the core makes none, so callers check it before use.
std::shared_ptr<vorlane::ChatRoom> TestChatMessageContentList::bobsRoomWith(const char *user) const {
    std::shared_ptr<vorlane::ChatRoom> room;
    const auto peer = vorlane::Address::parse(m_peers->address(user));
    m_peers->library().run([&] {
        auto core = m_peers->library().core();
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(core->getDefaultAccount());
        room = core->createChatRoom(params, {peer});
    });
    return room;
}

// Each row gives the number of files already held, the specs to add, the resulting row count, the
// name in the last row and the exact notices. "%1" stands for the test folder, which is unknown
// here because init() makes a new one for each row after this function has run.
void TestChatMessageContentList::composerLimits_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QStringList>("popups");

    QStringList fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen << QStringLiteral("file%1.txt").arg(i);
    // 15 files against a limit of 12 leave file0 to file11, and the 3 last ones are refused in one
    // notice.
    QTest::newRow("fifteen files into an empty composer")
        << 0 << fifteen << 12 << "file11.txt"
        << QStringList{kTitle + "You can send 12 files maximum at a time. 3 files were ignored"};
    // The composer holds held0 to held11, so nothing fits any more. The last row stays held11.txt
    // and the notice uses the singular.
    QTest::newRow("one more into a full composer")
        << 12 << QStringList{"extra.txt"} << 12 << "held11.txt"
        << QStringList{kTitle + "You can send 12 files maximum at a time. 1 file was ignored"};
    // A missing path takes no row and doesn't stop the files after it. With a single one, the
    // notice names the path.
    QTest::newRow("a missing path beside an existing file")
        << 0 << QStringList{"!gone.txt", "here.txt"} << 1 << "here.txt"
        << QStringList{kTitle + "File was not found: %1/gone.txt"};
    // Several missing paths share one notice, which gives their number and not their names.
    QTest::newRow("two missing paths") << 0 << QStringList{"!a.txt", "!b.txt"} << 0 << QString()
                                       << QStringList{kTitle + "2 files were not found"};
    // "." resolves to the test folder itself. The path exists, yet it has to be reported as not
    // found because it isn't a file.
    QTest::newRow("a folder is no file") << 0 << QStringList{"!."} << 0 << QString()
                                         << QStringList{kTitle + "File was not found: %1/."};
    // The limit is 500 * 1024 * 1024 = 524288000 bytes. One byte more is refused, and the small
    // file beside it is still taken.
    QTest::newRow("one byte over the size limit")
        << 0 << QStringList{"big.bin:524288001", "small.txt"} << 1 << "small.txt"
        << QStringList{kTitle + "1 file was ignored cause it exceeds the maximum size. (Size limit=524,288,000)"};
    // The limit itself is allowed: a file of 524288000 bytes gets its row and causes no notice.
    QTest::newRow("exactly the size limit")
        << 0 << QStringList{"limit.bin:524288000"} << 1 << "limit.bin" << QStringList{};
}

void TestChatMessageContentList::composerLimits() {
    QFETCH(int, held);
    QFETCH(QStringList, files);
    QFETCH(int, rows);
    QFETCH(QString, lastName);
    QFETCH(QStringList, popups);

    ChatMessageContentProxy proxy;
    // Role 0 gives a new handle on every read, no display text: the tester reports that as warnings only.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    proxy.setFilterType(Kind::File);
    // Without a message the proxy acts as a composer and has no message handle to give.
    QVERIFY(!proxy.getChatMessageGui());
    QStringList heldSpecs;
    for (int i = 0; i < held; ++i)
        heldSpecs << QStringLiteral("held%1.txt").arg(i);
    // Fills the composer up to the starting count. For 0 this adds an empty list, which must leave
    // it empty and raise no notice.
    addAndWait(proxy, makeFiles(heldSpecs));
    QCOMPARE(proxy.getCount(), held);

    const QStringList paths = makeFiles(files);
    // Catches a file that could not be written, since makeFiles() then returns an empty list.
    QCOMPARE(paths.size(), files.size());
    addAndWait(proxy, paths);
    QCOMPARE(proxy.getCount(), rows);
    // Only now is the folder of this row known, so the placeholder is filled in here.
    for (QString &popup : popups)
        popup.replace(QStringLiteral("%1"), m_folder->path());
    QTRY_COMPARE(m_ui->main()->popups, popups);

    // Attachments keep the order of addition, with the file's name, size and MIME type.
    std::unique_ptr<ChatMessageContentGui> last(proxy.getChatMessageContentAtIndex(rows - 1));
    // With 0 rows the index asked for above was -1, which has to give null, and the expected name
    // is then the null string.
    QCOMPARE(last ? last->getCore()->getName() : QString(), lastName);
    if (last) {
        const QFileInfo file(last->getCore()->getFilePath());
        QCOMPARE(file.fileName(), lastName);
        QCOMPARE(qint64(last->getCore()->getFileSize()), file.size());
        QVERIFY(last->getCore()->isFile());
    }
    // One past the last row must give null as well.
    QVERIFY(!proxy.getChatMessageContentAtIndex(rows));
}

// Two drops of 8 files make 16, so 12 are kept and 4 refused, although the first 8 may not be rows
// yet when the second drop arrives. The limit has to hold for both drops together.
void TestChatMessageContentList::quickDropsKeepTheLimit() {
    ChatMessageContentProxy proxy;
    proxy.setFilterType(Kind::All);
    auto *list = listOf(proxy);
    QStringList first;
    QStringList second;
    for (int i = 0; i < 8; ++i) {
        first << QStringLiteral("first%1.txt").arg(i);
        second << QStringLiteral("second%1.txt").arg(i);
    }
    // The second drop comes while the first one's files are still being prepared.
    proxy.addFiles(makeFiles(first));
    // No event loop runs between the two calls, so nothing queued for the test thread from the
    // first drop can be delivered before this one.
    proxy.addFiles(makeFiles(second));
    QTRY_COMPARE_WITH_TIMEOUT(list->getPendingFiles(), 0, 10000);
    QCOMPARE(proxy.getCount(), 12);
    QCOMPARE(m_ui->main()->popups,
             QStringList{kTitle + "You can send 12 files maximum at a time. 4 files were ignored"});
}

// Follows a composer through removal, clearing and reuse. Handles obtained from the proxy belong
// to the caller, so they are deleted here, also after their content was removed.
void TestChatMessageContentList::removeAndClear() {
    ChatMessageContentProxy proxy;
    proxy.setFilterType(Kind::File);
    auto *list = listOf(proxy);
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Warning);
    addAndWait(proxy, makeFiles({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(proxy.getCount(), 3);

    // A null handle is ignored and must not take a row away.
    proxy.removeContent(nullptr);
    QCOMPARE(proxy.getCount(), 3);
    auto *second = proxy.getChatMessageContentAtIndex(1);
    proxy.removeContent(second);
    // Removing the content takes the row out of the list but leaves the handle to the caller.
    delete second;
    QCOMPARE(proxy.getCount(), 2);
    QStringList names;
    for (const QVariant &item : proxy.getAll()) {
        auto *gui = item.value<ChatMessageContentGui *>();
        names << gui->getCore()->getName();
        delete gui;
    }
    // Taking out index 1 of a, b, c leaves a and c in their order.
    QCOMPARE(names, (QStringList{"a.txt", "c.txt"}));

    // Clearing must reach the views as a single reset and not as removed rows, so both signals are
    // counted.
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    proxy.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(proxy.getCount(), 0);
    // A composer list keeps its rows on a reload.
    addAndWait(proxy, makeFiles({"d.txt"}));
    emit list->lUpdate();
    QCOMPARE(proxy.getCount(), 1);
}

void TestChatMessageContentList::contentsOfAMessage_data() {
    QTest::addColumn<bool>("textFirst");
    QTest::newRow("text, then file") << true;
    QTest::newRow("file, then text") << false;
}

// Checks each filter against a message of one text and one file. The order in which the two were
// added must not change the counts.
void TestChatMessageContentList::contentsOfAMessage() {
    QFETCH(bool, textFirst);
    const QStringList paths = makeFiles({"report.txt"});
    auto room = bobsRoomWith("alice");
    QVERIFY(room);
    QSharedPointer<ChatMessageCore> message;
    // The message is built and wrapped on the library thread, and it is never sent.
    m_peers->library().run([&] {
        auto made = room->createEmptyMessage();
        auto file = m_peers->library().core()->createContent();
        file->setType("text");
        file->setSubtype("plain");
        file->setName("report.txt");
        file->setFilePath(paths.first().toStdString());
        if (textFirst)
            made->addUtf8TextContent("see the report");
        made->addFileContent(file);
        if (!textFirst)
            made->addUtf8TextContent("see the report");
        message = ChatMessageCore::create(made);
    });
    QVERIFY(message);
    // Lives on the stack and outlasts the proxies of the loop, which are given its address.
    ChatMessageGui handle(message);

    // The expected number of rows for each filter: Unknown matches nothing, and All shows the text
    // and the file, 1 + 1 = 2.
    const QList<std::pair<Kind, int>> kinds{{Kind::Unknown, 0}, {Kind::File, 1},       {Kind::Text, 1},
                                            {Kind::Voice, 0},   {Kind::Conference, 0}, {Kind::All, 2}};
    for (const auto &[kind, rows] : kinds) {
        ChatMessageContentProxy proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
        proxy.setFilterType(kind);
        QCOMPARE(proxy.getCount(), 0);
        auto *list = listOf(proxy);
        QSignalSpy changed(list, &ChatMessageContentList::chatMessageChanged);
        QSignalSpy update(list, &ChatMessageContentList::lUpdate);
        proxy.setChatMessageGui(&handle);
        // Setting the same message again has to be silent: both counts below stay at 1, so the
        // contents are loaded once.
        proxy.setChatMessageGui(&handle);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(update.count(), 1);
        QCOMPARE(proxy.getCount(), rows);
        QCOMPARE(proxy.getChatMessageGui()->getCore(), message.get());
        // Two reads give the same pointer because the message handle is stored. Content handles
        // differ, as the caller gets one to delete.
        QCOMPARE(proxy.getChatMessageGui(), proxy.getChatMessageGui());
        if (kind == Kind::File || kind == Kind::Text) {
            std::unique_ptr<ChatMessageContentGui> first(proxy.getChatMessageContentAtIndex(0));
            QVERIFY(first && first->getCore());
            QCOMPARE(first->getCore()->isText(), kind == Kind::Text);
            // A text content has no file name, so its name is empty.
            QCOMPARE(first->getCore()->getName(), kind == Kind::File ? QStringLiteral("report.txt") : QString());
        }
        // The stored handle follows a change of message.
        proxy.setChatMessageGui(nullptr);
        QVERIFY(!proxy.getChatMessageGui());
    }
}

// Alice sends a file, bob's list shows it as a transfer, and the download must reload that list
// exactly once. Alice's core is used directly from the test thread, unlike bob's.
void TestChatMessageContentList::downloadReloadsOnce() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto aliceRoom = [&] {
        auto params = alice->core.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(alice->account);
        return alice->core.core()->createChatRoom(params, {vorlane::Address::parse(m_peers->address("bob"))});
    }();
    const QString source = alice->core.folder() + QStringLiteral("/photo.dat");
    // 64 * 1024 bytes is above writeFile()'s threshold of 1024, so the file is made by resizing.
    QVERIFY(writeFile(source, 64 * 1024));
    auto content = alice->core.core()->createContent();
    content->setType("application");
    content->setSubtype("octet-stream");
    content->setName("photo.dat");
    content->setFilePath(source.toStdString());
    auto sent = aliceRoom->createEmptyMessage();
    sent->addFileContent(content);
    sent->send();
    // The id picks this message out of bob's history, where a message of another test could be the
    // last one.
    const std::string id = sent->getMessageId();
    QSharedPointer<ChatMessageCore> message;
    const auto bobsRoom = bobsRoomWith("alice");
    QVERIFY(bobsRoom);
    QVERIFY(TestWait::until(
        [&] {
            m_peers->library().run([&] {
                auto last = bobsRoom->getLastMessageInHistory();
                if (last && last->getMessageId() == id)
                    message = ChatMessageCore::create(last);
            });
            return bool(message);
        },
        5000));

    ChatMessageGui handle(message);
    ChatMessageContentProxy proxy;
    proxy.setFilterType(Kind::File);
    proxy.setChatMessageGui(&handle);
    QCOMPARE(proxy.getCount(), 1);
    auto *list = listOf(proxy);
    // Kept until the end of the test, since the raw pointer taken from it is used after the list
    // has been reset.
    std::unique_ptr<ChatMessageContentGui> row(proxy.getChatMessageContentAtIndex(0));
    auto *file = row->getCore();
    QVERIFY(file->isFileTransfer());
    // Before the download there is no thumbnail, which makes its later appearance a usable sign
    // that the content was refreshed.
    QVERIFY(file->getThumbnail().isEmpty());

    // The finished download makes the content fetch its path and thumbnail; the new thumbnail reloads once.
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    emit file->lDownloadFile();
    QTRY_VERIFY_WITH_TIMEOUT(file->wasDownloaded(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!file->getThumbnail().isEmpty(), 5000);
    QCOMPARE(QFileInfo(file->getFilePath()).size(), 64 * 1024);
    // Lets the library thread finish what it still has queued, so that a second reload would have
    // a chance to be counted.
    m_peers->library().flush();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(proxy.getCount(), 1);
    QVERIFY(m_ui->main()->popups.isEmpty());
}

// Sends a composer's files through a conversation and compares what alice receives: names, types,
// sizes and order.
void TestChatMessageContentList::attachmentsReachThePeer() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto room = bobsRoomWith("alice");
    QVERIFY(room);
    QSharedPointer<ChatCore> chat;
    m_peers->library().run([&] { chat = ChatCore::create(room); });
    QVERIFY(chat);

    // A picture found by its content, whatever its name says, and a text file.
    const QString picture = m_folder->filePath(QStringLiteral("holiday.dat"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The PNG format is given explicitly, because the ".dat" suffix would not select it. Type
    // detection by suffix could not arrive at the image/png expected below.
    QVERIFY(image.save(picture, "PNG"));
    const QStringList paths = QStringList{picture} + makeFiles({"notes.txt"});
    ChatMessageContentProxy composer;
    composer.setFilterType(Kind::File);
    addAndWait(composer, paths);
    QCOMPARE(composer.getCount(), 2);
    const QVariantList files = composer.getAll();
    emit chat->lSendMessage(QString(), files);
    // The handles are deleted directly after the emit, and the composer is emptied next, so
    // sending must have taken what it needs by then and may not go back to either.
    for (const QVariant &file : files)
        delete file.value<ChatMessageContentGui *>();
    composer.clear();

    std::shared_ptr<vorlane::ChatMessage> received;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Alice's core also holds what other tests sent. The download test's message has one
            // content, so asking for two finds this one.
            for (const auto &aliceRoom : alice->core.core()->getChatRooms())
                if (auto last = aliceRoom->getLastMessageInHistory(); last && last->getContents().size() == 2)
                    received = last;
            return bool(received);
        }(),
        5000);
    QStringList seen;
    for (const auto &content : received->getContents())
        seen << QStringLiteral("%1 %2/%3 %4")
                    .arg(QString::fromStdString(content->getName()), QString::fromStdString(content->getType()),
                         QString::fromStdString(content->getSubtype()))
                    .arg(content->getFileSize());
    // The type and subtype of both files were worked out on bob's side, since nothing here sets
    // them. The 5 is the default size of writeFile().
    QCOMPARE(seen, (QStringList{QStringLiteral("holiday.dat image/png %1").arg(QFileInfo(picture).size()),
                                QStringLiteral("notes.txt text/plain 5")}));
}

TOLVAR_TEST_MAIN(TestChatMessageContentList)
#include "tst_ChatMessageContentList.moc"
