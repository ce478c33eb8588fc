// Sending to the open conversation against the fake's messaging socket: the checks every send passes,
// team messages saved in the secure store until their arrival is confirmed, and SMS delivered once a
// receipt is known.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::openLoaded;
using MessagingProbe::settle;
using SmsReceipt = BusinessFakeMessaging::SmsReceipt;
const QString kRoom = QStringLiteral("301");
const QString kPhone = QStringLiteral("15552013344");
const QString kSender = QStringLiteral("15550102000");
const QString kSendMethod = QStringLiteral("sendChatMessageVerified");
const QString kSmsMethod = QStringLiteral("sendSmsMessage");
const QString kRoomRead = QStringLiteral("getChatMessagesV2");
const QString kForwardedA = QStringLiteral("https://chat.zarnith.example/f/label.pdf");
const QString kForwardedB = QStringLiteral("https://chat.zarnith.example/f/photo.jpg?ffName=photo&ffExt=jpg");
const QString kNotConfirmedTeam = QStringLiteral(
    "This message is not yet confirmed. Use Retry saved message to check it safely. Your new draft is kept.");
const QString kEarlierUnconfirmed =
    QStringLiteral("An earlier message is unconfirmed. Use Retry saved message first. Your new draft is kept.");
const QString kNotConfirmedSms = QStringLiteral("The message was not confirmed. Your draft and attachments have been "
                                                "kept. Check the conversation before retrying.");
const QString kSmsFailed =
    QStringLiteral("This text message could not be sent. Check the sending number and try again.");

// An unknown id gives an empty map, in which a status reads as 0, a flag as false and a text as
// empty.
QVariantMap rowWithId(const QVariantList &rows, const QString &id) {
    for (const QVariant &entry : rows)
        if (entry.toMap().value(QStringLiteral("id")).toString() == id)
            return entry.toMap();
    return {};
}

// The published rows that are not from the loaded history: the ones this client sent.
QVariantList localRows(const TolvarService &service) {
    // The test is whether the "pending" member exists, not its value: a sent row whose wait is
    // over has it as false and still counts.
    QVariantList rows;
    for (const QVariant &entry : service.property("messages").toList())
        if (entry.toMap().contains(QStringLiteral("pending")))
            rows.append(entry);
    return rows;
}

// Reads the store directly instead of asking the service, so a case can tell what is really saved.
// The key comes from the service and depends on its session and user as well as on the room.
ZarnithKeychain::ReadResult savedCopy(const TolvarService &service, const QString &room) {
    return ZarnithKeychain::defaultRead(service.teamMessageKey(room));
}
} // namespace

// One bench serves all cases, while init and cleanup give each of them a reset fake, a new folder
// and an empty store. Each case makes its own service, because the timings are set when it is
// made.
class TestTolvarSending : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void whitespaceAloneDoesNothing();
    void teamSendConfirmedByReply();
    void teamSendConfirmedByRoomRead();
    void teamUploadFailureSavesNothing();
    void unconfirmedTeamMessageStaysUntilRetry();
    void smsReceipt_data();
    void smsReceipt();
    void smsDisconnectionWhileWaiting();
    void signOutEndsSends();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    // Each entry is the parameter list of one call the fake received, in order of arrival.
    [[nodiscard]] QList<QJsonArray> calls(const QString &method) { return MessagingProbe::calls(messaging(), method); }
    [[nodiscard]] QString writeFile(const QString &name, qint64 size) const;
    // Uploads go over HTTP and not over the socket, so they are looked up in the server's request
    // log and not through calls().
    [[nodiscard]] QList<BusinessFakeServer::Request> uploadRequests() const {
        return m_bench->server().requests(QString::fromLatin1(BusinessFakeChatApi::kUploadPath));
    }

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// A failed check here makes Qt Test skip all the cases, so none of them runs with a bench that is
// not ready.
void TestTolvarSending::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarSending::init() {
    m_bench->reset();
    messaging().reset();
    // Assigning a new folder destroys the former one, which removes the files of the previous case
    // from disk.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(setApplicationState(Qt::ApplicationActive));
}

// Qt Test runs this after a failed case too, so neither a connection nor a saved copy reaches the
// next case.
void TestTolvarSending::cleanup() {
    messaging().drop();
    // Saved team messages outlive their service: each case starts without any.
    if (const QString folder = ZarnithKeychain::storageFolder(); !folder.isEmpty())
        QDir(folder).removeRecursively();
}

// Sets the length without writing any content, since the checks look at size and readability.
// Returns an empty path on failure, which the caller must check.
QString TestTolvarSending::writeFile(const QString &name, qint64 size) const {
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return QString();
    return path;
}

// An empty error column means the send must be accepted. Limits appear in pairs where possible,
// one case on the limit and one just past it.
void TestTolvarSending::refusedBeforeSending_data() {
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("disconnected");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("forwarded");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("error");

    const QStringList three{"a.txt", "b.txt", "c.txt"};
    const QString tooMany = QStringLiteral("Attach up to five files per message.");
    const QString unreadable = QStringLiteral("Choose readable files of 20 MB or less.");
    QTest::newRow("disconnected") << false << kRoom << true << QStringList() << QStringList() << QString()
                                  << "Messaging is disconnected.";
    QTest::newRow("room id with a leading zero")
        << false << "0301" << false << QStringList() << QStringList() << QString()
        << "This team conversation is unavailable. Reopen it before sending.";
    // Attached and forwarded files share one limit: 3 + 3 = 6 is refused, while 3 + 2 = 5 passes
    // further down.
    QTest::newRow("three attached and three forwarded")
        << false << kRoom << false << three << QStringList{kForwardedA, kForwardedB, kForwardedA} << QString()
        << tooMany;
    QTest::newRow("six files to an SMS") << true << kPhone << false << three + QStringList{"d.txt", "e.txt", "f.txt"}
                                         << QStringList() << kSender << tooMany;
    QTest::newRow("three attached and two forwarded pass")
        << false << kRoom << false << three << QStringList{kForwardedA, kForwardedB} << QString() << QString();
    // The same address as kForwardedA but with http in place of https, which is enough to make it
    // unavailable.
    QTest::newRow("forwarded link that describes to nothing")
        << false << kRoom << false << QStringList() << QStringList{"http://chat.zarnith.example/f/label.pdf"}
        << QString() << "This forwarded attachment is not available.";
    // 20 × 1024 × 1024 = 20971520 bytes is still allowed. The next case has 20971521 and is
    // refused, although the message speaks of 20 MB.
    QTest::newRow("exactly 20 MiB") << false << kRoom << false << QStringList{"limit.bin"} << QStringList() << QString()
                                    << QString();
    QTest::newRow("one byte over 20 MiB")
        << false << kRoom << false << QStringList{"over.bin"} << QStringList() << QString() << unreadable;
    // A folder exists and has a path, but it is not a readable file and gets the same error as a
    // missing one.
    QTest::newRow("a folder") << false << kRoom << false << QStringList{"folder"} << QStringList() << QString()
                              << unreadable;
    QTest::newRow("a missing file") << true << kPhone << false << QStringList{"missing.txt"} << QStringList() << kSender
                                    << unreadable;
    QTest::newRow("sender not among the senders")
        << true << kPhone << false << QStringList() << QStringList() << "15550000000"
        << "Select an approved Tolvar sending number.";
    QTest::newRow("approved sender passes")
        << true << kPhone << false << QStringList() << QStringList() << kSender << QString();
}

// Prepares the files, opens the conversation, sends once and checks the outcome without waiting:
// both the error and the sending flag must be right as soon as sendMessage returns.
void TestTolvarSending::refusedBeforeSending() {
    QFETCH(bool, sms);
    QFETCH(QString, target);
    QFETCH(bool, disconnected);
    QFETCH(QStringList, files);
    QFETCH(QStringList, forwarded);
    QFETCH(QString, sender);
    QFETCH(QString, error);

    QVariantList attachments;
    for (const QString &name : files) {
        // This path is what "folder" and "missing.txt" keep. The other names get theirs from
        // writeFile, which returns an empty one on failure.
        QString path = m_folder->filePath(name);
        if (name == QLatin1String("limit.bin"))
            path = writeFile(name, 20971520);
        else if (name == QLatin1String("over.bin"))
            path = writeFile(name, 20971521);
        else if (name == QLatin1String("folder"))
            QVERIFY(QDir(m_folder->path()).mkdir(name));
        else if (name != QLatin1String("missing.txt"))
            path = writeFile(name, 64);
        QVERIFY(!path.isEmpty());
        attachments.append(QUrl::fromLocalFile(path));
    }
    QVariantList links;
    for (const QString &link : forwarded)
        links.append(link);

    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    if (sms)
        service->openSms(target);
    else
        service->openRoom(target, QStringLiteral("Room"));
    // The drop comes after the conversation was opened, and the case waits until the service has
    // noticed it. Otherwise the send could still go out as if connected.
    if (disconnected) {
        messaging().drop();
        QTRY_VERIFY(!service->isConnected());
    }
    // Forgets the requests made while opening, so the upload check below sees only what the send
    // caused.
    m_bench->server().clearRequests();
    service->sendMessage(QStringLiteral("  Hello  "), sender, attachments, links);

    // For an accepted send it is enough that it has started without an error. How it ends is the
    // subject of the other cases.
    if (error.isEmpty()) {
        QVERIFY(service->property("sending").toBool());
        QCOMPARE(service->property("error").toString(), QString());
        return;
    }
    QCOMPARE(service->property("error").toString(), error);
    QVERIFY(!service->property("sending").toBool());
    // The round trip lets a wrongly sent call reach the fake before the calls are counted. Without
    // a connection it cannot succeed, so its result is ignored in that case.
    QVERIFY(settle(*service) || disconnected);
    QVERIFY(calls(kSendMethod).isEmpty());
    QVERIFY(calls(kSmsMethod).isEmpty());
    QVERIFY(uploadRequests().isEmpty());
    QVERIFY(localRows(*service).isEmpty());
    // A refused message must not leave a copy either, since a saved copy blocks later messages to
    // the same room.
    QCOMPARE(savedCopy(*service, target).status, ZarnithKeychain::ItemNotFound);
}

// Blank text without files is no error but nothing at all: no message, no sending state and not
// even a changed signal.
void TestTolvarSending::whitespaceAloneDoesNothing() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    // The conversation is loaded before the spy is attached, so the signals of loading are not
    // counted.
    QVERIFY(openLoaded(*service, kRoom, false));
    QSignalSpy changed(service.get(), &TolvarService::changed);
    service->sendMessage(QStringLiteral(" \n\t "));
    service->sendMessage(QStringLiteral(" "), kSender, {}, {});
    QCOMPARE(changed.size(), 0);
    QVERIFY(!service->property("sending").toBool());
    QVERIFY(settle(*service));
    QVERIFY(calls(kSendMethod).isEmpty());
}

// Follows one team message through its stages: saved before it is sent, confirmed by the reply
// alone, then removed from the store and shown in the reloaded history.
void TestTolvarSending::teamSendConfirmedByReply() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    // Opening has already read the room, so the reads below are compared with this number and not
    // with zero.
    const int readsBefore = int(calls(kRoomRead).size());

    // What the secure store holds at the moment the server sees the send.
    QJsonObject savedWhenSent;
    bool savedBeforeSend = false;
    // The copy is gone once the message is confirmed, so it has to be read when the send frame
    // arrives. That is also what proves the order: the message is saved first and sent afterwards.
    connect(&messaging(), &BusinessFakeMessaging::frameReceived, this, [&](const QString &text) {
        if (QJsonDocument::fromJson(text.toUtf8()).object().value("method").toString() != kSendMethod)
            return;
        const ZarnithKeychain::ReadResult saved = savedCopy(*service, kRoom);
        savedBeforeSend = saved.status == ZarnithKeychain::Success;
        savedWhenSent = QJsonDocument::fromJson(saved.data).object();
    });
    // Starts at -1, which no count can equal, so the comparison below fails if the handler never
    // ran.
    int readsAtConfirmation = -1;
    QSignalSpy sent(service.get(), &TolvarService::messageSent);
    // Counts the reads at the moment of the signal. The conversation is loaded again after
    // confirmation, so a count taken later could include that read.
    connect(service.get(), &TolvarService::messageSent, this,
            [&] { readsAtConfirmation = int(calls(kRoomRead).size()); });

    service->sendMessage(QStringLiteral("  Hello team\n"), QString(), {}, QVariantList{kForwardedA});
    // Checked before the event loop runs again: looking for an earlier saved copy is the first
    // stage of a team send.
    QCOMPARE(service->property("uploadStatus").toString(), QStringLiteral("Checking saved message…"));
    QVERIFY(sent.wait(20000));
    // The handler refers to locals of this method, while the fake lives on for the following
    // cases.
    disconnect(&messaging(), &BusinessFakeMessaging::frameReceived, this, nullptr);

    // The arguments are the target, whether it is an SMS, and the text after trimming.
    QCOMPARE(sent.first(), (QVariantList{kRoom, false, QStringLiteral("Hello team")}));
    // No additional room read: a reply that matches the message is confirmation enough.
    QCOMPARE(readsAtConfirmation, readsBefore);
    QVERIFY(savedBeforeSend);
    QStringList members = savedWhenSent.keys();
    members.sort();
    // Compares the full list of members, so adding one to the saved format makes this fail and
    // calls for a look at validSavedTeamMessage.
    QCOMPARE(members, (QStringList{"files", "from", "id", "localFiles", "msg", "room"}));
    QCOMPARE(savedWhenSent.value("msg").toString(), QStringLiteral("Hello team"));
    QCOMPARE(savedWhenSent.value("room").toString(), kRoom);
    QCOMPARE(savedWhenSent.value("from").toString(), QStringLiteral("17"));
    QCOMPARE(savedWhenSent.value("files").toArray(), QJsonArray{kForwardedA});
    // The room travels as the number 301 although it is saved as "301". The last parameter is the
    // saved id, so the server's row can later be matched with the copy.
    QCOMPARE(calls(kSendMethod),
             (QList<QJsonArray>{QJsonArray{301, "Hello team", QJsonArray{kForwardedA}, savedWhenSent.value("id")}}));

    QCOMPARE(savedCopy(*service, kRoom).status, ZarnithKeychain::ItemNotFound);
    QVERIFY(service->property("pendingTeamMessage").toMap().isEmpty());
    QVERIFY(!service->property("sending").toBool());
    QCOMPARE(service->property("uploadStatus").toString(), QString());
    QCOMPARE(service->property("error").toString(), QString());
    // The conversation is loaded again and shows the message, delivered once the server reports it so; its row in
    // the room list shows it as the latest.
    const QString id = savedWhenSent.value("id").toString();
    // Needs the retry because the status comes with the reload, after messageSent.
    QTRY_COMPARE(rowWithId(service->property("messages").toList(), id).value("status").toInt(), 2);
    QCOMPARE(TolvarService::receiptStatus(2, false), QStringLiteral("Delivered"));
    QTRY_COMPARE(rowWithId(service->property("rooms").toList(), kRoom).value("lastMsg").toString(),
                 QStringLiteral("Hello team"));
}

// Covers the second way to confirm: the reply does not match what was sent, so the service looks
// for the message in the room.
void TestTolvarSending::teamSendConfirmedByRoomRead() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    // Set after the room is loaded, so that only the send below gets the altered reply.
    messaging().history().setSendReply(BusinessFakeChatHistory::SendReply::Altered);
    const int readsBefore = int(calls(kRoomRead).size());
    int readsAtConfirmation = -1;
    QSignalSpy sent(service.get(), &TolvarService::messageSent);
    connect(service.get(), &TolvarService::messageSent, this,
            [&] { readsAtConfirmation = int(calls(kRoomRead).size()); });

    service->sendMessage(QStringLiteral("Edited on the way"));
    QVERIFY(sent.wait(20000));
    // One extra read at the moment of confirmation: the altered reply was not accepted, and the
    // first read found the message.
    QCOMPARE(readsAtConfirmation, readsBefore + 1);
    QCOMPARE(savedCopy(*service, kRoom).status, ZarnithKeychain::ItemNotFound);
}

// Files are uploaded before the message is saved and sent. A failed upload therefore ends the send
// with nothing to retry: no copy, no call, and the draft is kept.
void TestTolvarSending::teamUploadFailureSavesNothing() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    m_bench->fake().chatApi().setUploadStatus(500);
    const QString path = writeFile(QStringLiteral("notes.txt"), 128);
    service->sendMessage(QStringLiteral("With a file"), QString(), QVariantList{QUrl::fromLocalFile(path)});
    QTRY_COMPARE(service->property("error").toString(),
                 QStringLiteral("The attachment could not be uploaded. Your draft is kept."));
    QVERIFY(!service->property("sending").toBool());
    QCOMPARE(service->property("uploadStatus").toString(), QString());
    QCOMPARE(savedCopy(*service, kRoom).status, ZarnithKeychain::ItemNotFound);
    QVERIFY(calls(kSendMethod).isEmpty());
}

// Takes one unconfirmed message through its life: the send times out, the room reads find nothing,
// the copy blocks further messages, it survives a change of room and a new service, and the retry
// finally delivers it.
void TestTolvarSending::unconfirmedTeamMessageStaysUntilRetry() {
    constexpr int kStep = 50;
    // Kept in a variable because the service is made twice in this case and both need the same
    // short timings.
    const auto tune = [](TolvarServiceConfig &config) {
        // The withheld send times out; the room reads after it are answered at once.
        config.timing.rpcTimeout = 300;
        // The unit of the growing waits between the room reads that look for the message.
        config.timing.teamReceiptStep = kStep;
    };
    auto service = m_bench->makeVisibleService(tune);
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    // The fake receives the call and records it but gives no answer, so the service cannot know
    // whether the message arrived.
    messaging().withhold(kSendMethod);

    // When each room read reaches the server.
    QElapsedTimer clock;
    // Runs from before the send. Only the differences between the reads matter, so the exact start
    // does not.
    clock.start();
    QList<qint64> reads;
    connect(&messaging(), &BusinessFakeMessaging::frameReceived, this, [&](const QString &text) {
        if (QJsonDocument::fromJson(text.toUtf8()).object().value("method").toString() == kRoomRead)
            reads.append(clock.elapsed());
    });
    QSignalSpy sent(service.get(), &TolvarService::messageSent);
    service->sendMessage(QStringLiteral("Draft one"));
    // The limit covers the 300 ms timeout and all the reads with their waits. The error appears
    // only after the last of them.
    QTRY_COMPARE_WITH_TIMEOUT(service->property("error").toString(), kNotConfirmedTeam, 20000);
    disconnect(&messaging(), &BusinessFakeMessaging::frameReceived, this, nullptr);

    QCOMPARE(reads.size(), 4);
    // The wait grows with each read: at least 50, 100 and 150 ms. The 5 ms of tolerance for timers
    // lowers the bounds to 45, 95 and 145.
    for (int gap = 1; gap < 4; ++gap)
        QVERIFY2(reads.at(gap) - reads.at(gap - 1) >= gap * kStep - 5,
                 qPrintable(QStringLiteral("read %1 after %2 ms").arg(gap).arg(reads.at(gap) - reads.at(gap - 1))));
    QVERIFY(!service->property("sending").toBool());
    QCOMPARE(sent.size(), 0);
    // The id is the fourth parameter of the send call. It must be the same in the pending message,
    // in the store and in the retry.
    const QString id = calls(kSendMethod).first().at(3).toString();
    const QVariantMap pending = service->property("pendingTeamMessage").toMap();
    QCOMPARE(pending.value("id").toString(), id);
    QCOMPARE(pending.value("room").toString(), kRoom);
    QCOMPARE(pending.value("msg").toString(), QStringLiteral("Draft one"));
    QCOMPARE(savedCopy(*service, kRoom).status, ZarnithKeychain::Success);

    // A new message to that room is refused while the copy is saved.
    service->sendMessage(QStringLiteral("Draft two"));
    // The refusal needs a wait, unlike the checks in refusedBeforeSending, which are complete when
    // sendMessage returns.
    QTRY_COMPARE(service->property("error").toString(), kEarlierUnconfirmed);
    QVERIFY(!service->property("sending").toBool());
    // Still just the first send: the second draft never reached the server.
    QCOMPARE(calls(kSendMethod).size(), 1);

    // Shown again whenever its room is opened.
    QVERIFY(openLoaded(*service, QStringLiteral("302"), false));
    // The property shows only the open room's message. The copy for room 301 stays in the store
    // meanwhile.
    QVERIFY(service->property("pendingTeamMessage").toMap().isEmpty());
    service->openRoom(kRoom, QStringLiteral("Room"));
    QTRY_COMPARE(service->property("pendingTeamMessage").toMap().value("id").toString(), id);

    // And by a service built again on the same data folder.
    service.reset();
    // The old service is gone before its connection is dropped, so it cannot react to the loss or
    // connect again.
    messaging().drop();
    m_bench->core().clearAccounts();
    service = m_bench->makeVisibleService(tune);
    QVERIFY(service);
    service->openRoom(kRoom, QStringLiteral("Room"));
    // The new service never sent anything, so the message can come only from the store. This works
    // because the key is the same for the same address, user and room.
    QTRY_COMPARE(service->property("pendingTeamMessage").toMap().value("id").toString(), id);

    // Retry sends the same message with the same id; its confirmation removes the copy.
    messaging().release(kSendMethod);
    // The first spy watched the service that was destroyed, so the new one needs its own.
    QSignalSpy resent(service.get(), &TolvarService::messageSent);
    service->retryPendingTeamMessage();
    QVERIFY(service->property("sending").toBool());
    QVERIFY(resent.wait(20000));
    // Exactly one more send than before. The call must no longer be withheld at this point, or the
    // retry would time out like the first attempt.
    QCOMPARE(calls(kSendMethod).size(), 2);
    QCOMPARE(calls(kSendMethod).last(), (QJsonArray{301, "Draft one", QJsonArray(), id}));
    QCOMPARE(resent.first(), (QVariantList{kRoom, false, QStringLiteral("Draft one")}));
    QCOMPARE(savedCopy(*service, kRoom).status, ZarnithKeychain::ItemNotFound);
    QVERIFY(service->property("pendingTeamMessage").toMap().isEmpty());
    QCOMPARE(service->property("error").toString(), QString());
}

// Varies when the receipt comes and what it says. Status 1 counts as delivered as well as 2,
// whereas 99 means failure whether it comes before or after the reply.
void TestTolvarSending::smsReceipt_data() {
    QTest::addColumn<int>("receiptValue");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("unconfirmed");

    QTest::newRow("receipt after the reply") << int(SmsReceipt::AfterReply) << 2 << true << QString() << false;
    QTest::newRow("receipt before the reply") << int(SmsReceipt::BeforeReply) << 1 << true << QString() << false;
    QTest::newRow("failed status") << int(SmsReceipt::AfterReply) << 99 << false << kSmsFailed << false;
    QTest::newRow("failed status before the reply")
        << int(SmsReceipt::BeforeReply) << 99 << false << kSmsFailed << false;
    // Differs from a failed status: the message may have arrived, so its row is marked unconfirmed
    // and its status stays 0.
    QTest::newRow("no receipt in time") << int(SmsReceipt::Never) << 0 << false << kNotConfirmedSms << true;
}

// Sends one SMS and checks it from the local row to the final state. The reply alone does not
// complete it: messageSent needs a receipt.
void TestTolvarSending::smsReceipt() {
    QFETCH(int, receiptValue);
    const auto receipt = SmsReceipt(receiptValue);
    QFETCH(int, status);
    QFETCH(bool, delivered);
    QFETCH(QString, error);
    QFETCH(bool, unconfirmed);

    // A receipt the fake sends comes well within the time; the one that never comes is waited for 100 ms.
    const int receiptMs = receipt == SmsReceipt::Never ? 100 : 20000;
    auto service =
        m_bench->makeVisibleService([receiptMs](TolvarServiceConfig &config) { config.timing.smsReceipt = receiptMs; });
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kPhone, true));
    // Tells the fake when to push the receipt relative to its reply to the send, and with which
    // status.
    messaging().setSmsReceipt(receipt, status);
    QSignalSpy sent(service.get(), &TolvarService::messageSent);
    // Whether the send ever waited for a receipt after its reply.
    bool waited = false;
    // The awaited id exists only for a while and is empty again at the end, so it is looked at on
    // each changed signal and remembered.
    connect(service.get(), &TolvarService::changed, this,
            [&] { waited = waited || !service->awaitedSmsId().isEmpty(); });

    service->sendMessage(QStringLiteral(" Your order shipped "), kSender);
    // The row shows at once, before the server has it.
    QCOMPARE(localRows(*service).size(), 1);
    const QVariantMap local = localRows(*service).first().toMap();
    QCOMPARE(local.value("pending").toBool(), true);
    QCOMPARE(local.value("msg").toString(), QStringLiteral("Your order shipped"));
    QCOMPARE(local.value("did").toString(), kSender);
    QCOMPARE(local.value("dir").toString(), QStringLiteral("o"));
    // The id is chosen by the client and known before the server answers. It ties together this
    // row, the call and the final row.
    const QString id = local.value("id").toString();

    // Waits for the end of the send and not for messageSent, which does not come in the failing
    // cases.
    QTRY_VERIFY_WITH_TIMEOUT(!service->property("sending").toBool(), 20000);
    // Parameters are the party, the sending number, the trimmed text, the files and the local
    // row's id.
    QCOMPARE(calls(kSmsMethod),
             (QList<QJsonArray>{QJsonArray{kPhone, kSender, "Your order shipped", QJsonArray(), id}}));
    QCOMPARE(sent.size(), delivered ? 1 : 0);
    if (delivered)
        QCOMPARE(sent.first(), (QVariantList{kPhone, true, QStringLiteral("Your order shipped")}));
    QCOMPARE(service->property("error").toString(), error);
    // With the receipt already there when the reply comes, the send ends without waiting. Without
    // any receipt this is not compared, as the error already shows the wait ran out.
    if (receipt != SmsReceipt::Never)
        QCOMPARE(waited, receipt == SmsReceipt::AfterReply);
    QVERIFY(service->awaitedSmsId().isEmpty());
    // Looked up by the same id: the local row is updated in place instead of being replaced by
    // another one.
    const QVariantMap row = rowWithId(service->property("messages").toList(), id);
    QCOMPARE(row.value("pending").toBool(), false);
    QCOMPARE(row.value("unconfirmed").toBool(), unconfirmed);
    QCOMPARE(row.value("status").toInt(), status);
    // A delivered message is the latest of its party's row.
    if (delivered)
        QTRY_COMPARE(service->property("smsParties").toList().value(0).toMap().value("lastMsg").toString(),
                     QStringLiteral("Your order shipped"));
}

// Losing the connection ends the wait at once, with the same result as a receipt that never came:
// an unconfirmed row, the error and no messageSent.
void TestTolvarSending::smsDisconnectionWhileWaiting() {
    // One minute is far longer than the waits after the drop, so the end of the send cannot come
    // from this timeout.
    auto service = m_bench->makeVisibleService([](TolvarServiceConfig &config) { config.timing.smsReceipt = 60000; });
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kPhone, true));
    messaging().setSmsReceipt(SmsReceipt::Never);
    QSignalSpy sent(service.get(), &TolvarService::messageSent);
    service->sendMessage(QStringLiteral("Still there?"), kSender);
    QTRY_VERIFY_WITH_TIMEOUT(!service->awaitedSmsId().isEmpty(), 20000);
    // Taken before the drop, which empties it. The row is looked up with it afterwards.
    const QString id = service->awaitedSmsId();

    messaging().drop();
    QTRY_VERIFY(!service->isConnected());
    // No retry here: by the time the service reports itself disconnected, the send must already be
    // ended.
    QVERIFY(service->awaitedSmsId().isEmpty());
    QVERIFY(!service->property("sending").toBool());
    const QVariantMap row = rowWithId(service->property("messages").toList(), id);
    QCOMPARE(row.value("pending").toBool(), false);
    QCOMPARE(row.value("unconfirmed").toBool(), true);
    QCOMPARE(service->property("error").toString(), kNotConfirmedSms);
    QCOMPARE(sent.size(), 0);
}

// Signing out also ends a waiting SMS, but silently: no error, in contrast to a lost connection,
// and no rows left behind.
void TestTolvarSending::signOutEndsSends() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kPhone, true));
    messaging().setSmsReceipt(SmsReceipt::Never);
    service->sendMessage(QStringLiteral("Before leaving"), kSender);
    QTRY_VERIFY_WITH_TIMEOUT(!service->awaitedSmsId().isEmpty(), 20000);
    // Attached while the message is waiting, so it records only what signing out might emit.
    QSignalSpy sent(service.get(), &TolvarService::messageSent);

    service->signOut();
    // Read straight after signOut, so the state must be cleared within the call and not by a later
    // event.
    QVERIFY(service->awaitedSmsId().isEmpty());
    QVERIFY(!service->property("sending").toBool());
    QCOMPARE(service->property("uploadStatus").toString(), QString());
    QCOMPARE(service->property("error").toString(), QString());
    QVERIFY(service->property("messages").toList().isEmpty());
    // The published list is empty anyway once no conversation is open, so the rows kept for this
    // phone number are checked separately.
    QVERIFY(service->messageRows({}, kPhone).isEmpty());
    QVERIFY(service->property("pendingTeamMessage").toMap().isEmpty());
    QCOMPARE(sent.size(), 0);
}

TOLVAR_TEST_MAIN(TestTolvarSending)
#include "tst_TolvarSending.moc"
