// The upload run against the fake assistant and its object storage: parts signed and checked by the
// storage, resume from the parts it holds, verification, attach and its confirmation, and removal.
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Upper limit in milliseconds for the waits in these tests. A wait ends as soon as its condition
// holds, so a large value costs time only when something fails.
constexpr int kWait = 30000;
// 8 MiB, the same number the capabilities in sendRefusals() give as partSize. A file of 20,000,000
// bytes therefore makes three parts: two full ones and a last one of 3,222,784 bytes.
constexpr qint64 kPart = 8388608;
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kDelivery =
    QStringLiteral("Delivery is not confirmed. Resume checks the same message without sending it twice.");

// The i / kPart term makes the parts differ. kPart is a multiple of 256, so i * 7 alone would
// repeat the same bytes in every part, and swapped parts would go unnoticed. With it, the first
// byte of part 1 is the seed and the first byte of part 2 is the seed plus one.
QByteArray content(qint64 size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Through the raw pointer: the checked index operator costs seconds for these sizes in a debug build.
    char *data = bytes.data();
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(seed + i * 7 + i / kPart);
    return bytes;
}

// The part numbers asked for with "parts", in order.
QList<int> askedParts(const QList<BusinessFakeAssistant::Call> &calls) {
    // Reads just the first number of each call, so a request for several parts would show up as
    // its first one. A call with an empty "parts" array must not be passed in, because first()
    // needs an element.
    QList<int> numbers;
    for (const BusinessFakeAssistant::Call &call : calls)
        numbers.append(call.body.value("parts").toArray().first().toInt());
    return numbers;
}
} // namespace

// A typical case calls enter() for a signed-in supervisor, select() to have files copied and
// saved, then send() on the transfer, and settled() to run the event loop until the upload stops.
// The results are read from two sides: the transfer's own state, and what the fake assistant and
// its storage recorded.
class TestZarnithSupervisorUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void uploadsAttachesAndDeletesCopies();
    void resumeSendsOnlyMissingParts();
    void asksForTheLowestMissingPart();
    void verificationGivesUpAfterNinetyPolls();
    void attachNotConfirmed_data();
    void attachNotConfirmed();
    void removeSealed_data();
    void removeSealed();
    void privateCopyProblems_data();
    void privateCopyProblems();
    void sendRefusals_data();
    void sendRefusals();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    // The cast gives null if the supervisor's transfer is of another type, and the callers use the
    // result unchecked. Like the other accessors here, it relies on enter() having started the
    // bench.
    [[nodiscard]] ZarnithSupervisorTransfer *transfer() const {
        return qobject_cast<ZarnithSupervisorTransfer *>(supervisor()->getTransfer());
    }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    [[nodiscard]] BusinessFakeAssistantUploads &uploads() { return assistant().uploads(); }
    [[nodiscard]] QString folder() const { return QDir(supervisor()->mediaFolder).filePath(supervisor()->stateKey()); }
    // A folder that does not exist gives an empty list too, so an empty result means that no
    // copies are left, whether or not the folder itself was removed.
    [[nodiscard]] QStringList copies() const { return QDir(folder()).entryList(QDir::Files); }
    // Signed in with AI sharing allowed and the first conversation's attachments enabled.
    bool enter();
    // Selects files of these sizes (PDFs) and waits until they are saved.
    bool select(const QList<qint64> &sizes);
    // The position must be within the current selections. After a received upload the list is
    // empty, so tests that compare ids later read them before sending.
    [[nodiscard]] QString recordId(int position) const {
        return transfer()->selections().at(position).toMap().value("id").toString();
    }
    // Waits until the run stops: received, paused or failed.
    bool settled() const;

    // Created once for the whole class, then started by enter() and stopped by cleanup() around
    // each test.
    std::unique_ptr<SupervisorBench> m_bench;
    // Holds the source files written by select(). Resetting it deletes the directory with the
    // files in it.
    std::unique_ptr<QTemporaryDir> m_files;
    // The bytes of the selected files in selection order, kept to compare with what the storage
    // received.
    QList<QByteArray> m_contents;
};

void TestZarnithSupervisorUpload::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisorUpload::cleanup() {
    // The service is stopped before its source files are deleted, so no running transfer loses
    // them midway. The contents are cleared because the tests look at first(), which would
    // otherwise be a file of the previous test.
    m_bench->stop();
    m_files.reset();
    m_contents.clear();
}

bool TestZarnithSupervisorUpload::enter() {
    m_files = std::make_unique<QTemporaryDir>();
    // The poll and retry times are cut to 5 so that runs with many repeated steps, such as the
    // ninety status polls, finish quickly.
    m_bench->start([](TolvarServiceConfig &config) {
        config.timing.supervisorTransferPoll = 5;
        config.timing.supervisorTransferRetry = 5;
    });
    // Clears private copies left by an earlier test before signing in; otherwise the checks on the
    // number of copies would count them as well.
    QDir(supervisor()->mediaFolder).removeRecursively();
    if (!m_bench->enter() || !m_bench->allowSending())
        return false;
    supervisor()->openConversation(kFirst);
    // Opening a conversation finishes later, in the event loop. The transfer has to belong to this
    // conversation, be enabled by the server's capabilities, and have no exchange outstanding
    // before files can be selected.
    return TestWait::until(
        [this] { return transfer()->conversationId() == kFirst && transfer()->isEnabled() && m_bench->settled(); },
        kWait);
}

bool TestZarnithSupervisorUpload::select(const QList<qint64> &sizes) {
    QList<QUrl> urls;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // Every file gets its own seed, 'a' for the first, 'b' for the second, so files of equal
        // size still differ in content.
        m_contents.append(content(sizes.at(i), char('a' + i)));
        // The file object goes out of scope at the end of each round, which flushes and closes it.
        // The bytes are thus on disk before selectFiles() is given the URLs.
        QFile out(m_files->filePath(QStringLiteral("Report %1.pdf").arg(i)));
        if (!out.open(QIODevice::WriteOnly) || out.write(m_contents.last()) != sizes.at(i))
            return false;
        urls.append(QUrl::fromLocalFile(out.fileName()));
    }
    transfer()->selectFiles(urls);
    return TestWait::until([this] { return !transfer()->isBusy() && transfer()->state() == "selected"; }, kWait);
}

bool TestZarnithSupervisorUpload::settled() const {
    // The state alone is not enough: work may still be going on when it changes, so the transfer
    // must also have stopped being busy.
    const auto stopped = [this] {
        const QString state = transfer()->state();
        return !transfer()->isBusy() && (state == "received" || state == "paused" || state == "error");
    };
    // A real event loop between the steps: parts stream without a pause between the chunks.
    QDeadlineTimer deadline(kWait);
    while (!stopped()) {
        QSignalSpy step(transfer(), &ZarnithSupervisorTransfer::changed);
        // At least one millisecond is waited even when the deadline has passed. After a timeout
        // the condition is checked once more, so a run that stopped without a last signal still
        // counts as settled.
        if (!step.wait(int(qMax<qint64>(deadline.remainingTime(), 1))) && !stopped())
            return false;
    }
    return true;
}

void TestZarnithSupervisorUpload::uploadsAttachesAndDeletesCopies() {
    QVERIFY(enter());
    QVERIFY(select({20000000}));
    const QString id = recordId(0);
    QSignalSpy sealed(transfer(), &ZarnithSupervisorTransfer::sendingCaption);
    QSignalSpy received(transfer(), &ZarnithSupervisorTransfer::received);
    // The composer's draft is the caption of the selected files.
    supervisor()->setDraft(QStringLiteral("  Figures for March \n"));
    supervisor()->send();
    // Checked straight after send(), with no event loop in between: the caption is announced and
    // the selection frozen before send() returns.
    QCOMPARE(sealed.size(), 1);
    QVERIFY(transfer()->isFrozen());
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("received"));
    QVERIFY(transfer()->error().isEmpty());

    // Three parts, each accepted by the storage after its signature and digest were checked.
    QCOMPARE(uploads().storedParts(), QList<int>({1, 2, 3}));
    QCOMPARE(uploads().refusedPuts(), 0);
    // The stored parts are compared with the source bytes as a whole, which would reveal a part
    // put in the wrong place or cut at the wrong offset.
    QCOMPARE(uploads().uploadedBytes(id), m_contents.first());
    // One signing request per part, in rising order; the numbers are not fetched in one batch.
    QCOMPARE(askedParts(assistant().calls("transport:parts")), QList<int>({1, 2, 3}));
    QCOMPARE(uploads().attached().size(), 1);
    const QJsonObject attach = uploads().attached().first().toObject();
    QCOMPARE(attach.value("id").toString(), id);
    // The draft had blanks in front and a blank and a newline behind; what is attached is the
    // trimmed text.
    QCOMPARE(attach.value("text").toString(), QStringLiteral("Figures for March"));
    // A single file is attached by "id" alone. The list in "ids" is for several files, as
    // attachNotConfirmed() shows with two.
    QVERIFY(!attach.contains("ids"));

    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), QStringLiteral("Figures for March"));
    QCOMPARE(transfer()->progress(), 1.0);
    QVERIFY(!transfer()->isFrozen());
    QVERIFY(transfer()->selections().isEmpty());
    // The copies may be deleted a little after the state turns to received, so this is waited for
    // rather than compared at once.
    QTRY_VERIFY_WITH_TIMEOUT(copies().isEmpty(), kWait);
    // The saved record in the keychain must go as well, or a later start could restore an upload
    // that is already delivered.
    QVERIFY(ZarnithKeychain::defaultRead(transfer()->key()).data.isEmpty());
    // The composer's text went with the files.
    QVERIFY(supervisor()->getDraft().isEmpty());
}

void TestZarnithSupervisorUpload::resumeSendsOnlyMissingParts() {
    QVERIFY(enter());
    QVERIFY(select({20000000}));
    // Paused while the storage takes the first part: its answer is never seen.
    connect(&uploads(), &BusinessFakeAssistantUploads::partStored, transfer(), [this](const QString &, int number) {
        if (number == 1)
            transfer()->pause();
    });
    transfer()->send(QStringLiteral("first caption"));
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("paused"));
    // Part 1 is in the storage although the client never took note of it, and parts 2 and 3 were
    // not sent after the pause.
    QCOMPARE(uploads().storedParts(), QList<int>({1}));
    // Remembers how many signing requests came before the pause. The list keeps growing, and
    // mid(asked) below leaves just those of the resumed run.
    const qsizetype asked = assistant().calls("transport:parts").size();
    uploads().disconnect(transfer());

    transfer()->send(QStringLiteral("another caption"));
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("received"));
    QCOMPARE(uploads().storedParts(), QList<int>({1, 2, 3}));
    // Part 1 is not asked for again: the resumed run learns from the server that it is there,
    // although its answer was lost to the first run.
    QCOMPARE(askedParts(assistant().calls("transport:parts").mid(asked)), QList<int>({2, 3}));
    // The caption sealed first is kept.
    QCOMPARE(uploads().attached().first().toObject().value("text").toString(), QStringLiteral("first caption"));
}

void TestZarnithSupervisorUpload::asksForTheLowestMissingPart() {
    QVERIFY(enter());
    // Four full parts and a fifth of 10 bytes.
    QVERIFY(select({kPart * 4 + 10}));
    const QString id = recordId(0);
    // Puts parts 1, 2 and 4 into the storage beforehand, leaving a gap. Part 4, for example,
    // starts at byte 3 * 8,388,608 = 25,165,824.
    for (const int number : {1, 2, 4})
        uploads().holdPart(id, number, m_contents.first().mid((number - 1) * kPart, kPart));
    transfer()->send(QString());
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("received"));
    // The gap at 3 is filled first, then 4 is skipped and 5 follows. Code that carried on from the
    // highest or the first held part would ask for other numbers.
    QCOMPARE(askedParts(assistant().calls("transport:parts")), QList<int>({3, 5}));
    // Parts placed with holdPart() are not in this list, so it shows exactly what the client
    // uploaded.
    QCOMPARE(uploads().storedParts(), QList<int>({3, 5}));
    QCOMPARE(uploads().uploadedBytes(id), m_contents.first());
    // With an empty caption the "text" key is left out altogether, not sent as an empty string.
    QVERIFY(!uploads().attached().first().toObject().contains("text"));
}

void TestZarnithSupervisorUpload::verificationGivesUpAfterNinetyPolls() {
    QVERIFY(enter());
    QVERIFY(select({1000}));
    // With -1 the fake's verification does not come to an end, so the client's own limit has to
    // stop the run.
    uploads().setVerificationPolls(-1);
    transfer()->send(QString());
    QVERIFY(settled());
    QCOMPARE(transfer()->error(),
             QStringLiteral("Verification is still running. Tap Resume to check it without uploading again."));
    // Fetched as one list so that the completion and the status calls keep their order relative to
    // each other.
    const QList<BusinessFakeAssistant::Call> calls = assistant().calls("transport");
    const auto completed = std::find_if(calls.begin(), calls.end(), [](const BusinessFakeAssistant::Call &call) {
        return call.route == "transport:complete";
    });
    QVERIFY(completed != calls.end());
    // Counting starts at the completion call because status is also asked before the upload, and
    // those calls are not verification polls.
    QCOMPARE(std::count_if(completed, calls.end(),
                           [](const BusinessFakeAssistant::Call &call) { return call.route == "transport:status"; }),
             90);
    // Giving up is not a loss: the sealed selection stays, so a resume can check the same upload
    // again.
    QVERIFY(transfer()->isFrozen());
    QCOMPARE(transfer()->selections().size(), 1);
}

// The 200 rows each spoil one field of an otherwise correct confirmation. The 500 row sends the
// correct body unchanged, so the status alone must be enough to refuse it. In the 409 row a known
// error code replaces the general delivery text with its own.
void TestZarnithSupervisorUpload::attachNotConfirmed_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("ids in another order") << 200 << "reversed" << kDelivery;
    QTest::newRow("received false") << 200 << "not received" << kDelivery;
    QTest::newRow("other conversation") << 200 << "conversation" << kDelivery;
    QTest::newRow("server error") << 500 << "" << kDelivery;
    QTest::newRow("error code wins") << 409 << "closed"
                                     << QStringLiteral("This upload is closed. Remove it and select the file again.");
}

void TestZarnithSupervisorUpload::attachNotConfirmed() {
    QFETCH(int, status);
    QFETCH(QString, change);
    QFETCH(QString, text);
    QVERIFY(enter());
    QVERIFY(select({100, 200}));
    const QJsonArray ids{recordId(0), recordId(1)};
    // A complete confirmation for two files: "id" names the first and "ids" lists both in the
    // order they were sent. The branches below then change it.
    QJsonObject reply{{"id", ids.first()}, {"conversationId", kFirst}, {"received", true}, {"ids", ids}};
    if (change == "reversed")
        reply.insert("ids", QJsonArray{ids.at(1), ids.at(0)});
    else if (change == "not received")
        reply.insert("received", false);
    else if (change == "conversation")
        reply.insert("conversationId", QUuid::createUuid().toString(QUuid::WithoutBraces));
    else if (change == "closed")
        reply = {{"error", "media_upload_closed"}};
    assistant().script("transport:attach", status, reply);
    QSignalSpy received(transfer(), &ZarnithSupervisorTransfer::received);
    transfer()->send(QStringLiteral("two files"));
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("error"));
    QCOMPARE(transfer()->error(), text);
    QCOMPARE(assistant().calls("transport:attach").first().body.value("ids").toArray(), ids);
    // The signal must stay silent without a confirmation, since its receivers would take the
    // message as delivered.
    QVERIFY(received.isEmpty());
    // Everything stays for a resume.
    QVERIFY(transfer()->isFrozen());
    QCOMPARE(transfer()->selections().size(), 2);
    QCOMPARE(copies().size(), 2);
}

// The answers are the scripted statuses of the abort calls, one per file. An empty list leaves the
// calls to the fake's own handling. In the last row the first abort counts as done and the second
// does not, and nothing may be dropped locally.
void TestZarnithSupervisorUpload::removeSealed_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("removed");
    QTest::newRow("404 and 410 count as done") << QList<int>{404, 410} << true;
    QTest::newRow("aborted by the server") << QList<int>{} << true;
    QTest::newRow("second abort refused") << QList<int>{404, 500} << false;
}

void TestZarnithSupervisorUpload::removeSealed() {
    QFETCH(QList<int>, answers);
    QFETCH(bool, removed);
    QVERIFY(enter());
    QVERIFY(select({100, 200}));
    const QStringList ids{recordId(0), recordId(1)};
    // Sealed, and stopped once the first file's upload is reserved.
    assistant().script("transport:status", 503, {{"error", "unavailable"}});
    transfer()->send(QString());
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("error"));
    QVERIFY(transfer()->isFrozen());
    for (const int status : answers)
        assistant().script("transport:abort", status, {{"error", "upload_not_found"}});

    // Naming one file removes every sealed file.
    transfer()->remove(ids.last());
    // remove() has to be busy by the time it returns; otherwise this wait would end at once and
    // the abort calls would be read too early.
    QTRY_VERIFY_WITH_TIMEOUT(!transfer()->isBusy(), kWait);
    QStringList aborted;
    for (const BusinessFakeAssistant::Call &call : assistant().calls("transport:abort"))
        aborted.append(call.body.value("id").toString());
    // The aborts go out in selection order, although the last file was the one named. This holds
    // in the refused case too, where both calls were made.
    QCOMPARE(aborted, ids);
    if (removed) {
        QCOMPARE(transfer()->state(), QStringLiteral("idle"));
        QVERIFY(transfer()->error().isEmpty());
        QVERIFY(transfer()->selections().isEmpty());
        QVERIFY(!transfer()->isFrozen());
        QTRY_VERIFY_WITH_TIMEOUT(copies().isEmpty(), kWait);
        QVERIFY(ZarnithKeychain::defaultRead(transfer()->key()).data.isEmpty());
    } else {
        QCOMPARE(transfer()->error(), QStringLiteral("Removal was not confirmed. Your files have been kept."));
        QCOMPARE(transfer()->selections().size(), 2);
        QVERIFY(transfer()->isFrozen());
        // Both copies remain, including that of the file whose abort was answered with 404, so the
        // removal can be tried again as a whole.
        QCOMPARE(copies().size(), 2);
    }
}

void TestZarnithSupervisorUpload::privateCopyProblems_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes changed, same size")
        << "bytes" << QStringLiteral("The private file copy changed. Remove it and select the file again.");
    QTest::newRow("size changed") << "size"
                                  << QStringLiteral(
                                         "The private file copy is unavailable. Remove it and choose the file again.");
    QTest::newRow("deleted") << "deleted"
                             << QStringLiteral(
                                    "The private file copy is unavailable. Remove it and choose the file again.");
}

void TestZarnithSupervisorUpload::privateCopyProblems() {
    QFETCH(QString, change);
    QFETCH(QString, text);
    QVERIFY(enter());
    QVERIFY(select({kPart + 100}));
    const QString copy = QDir(folder()).filePath(recordId(0) + ".media");
    if (change == "deleted") {
        QVERIFY(QFile::remove(copy));
    } else {
        // ReadWrite keeps the existing content, where WriteOnly alone would truncate the file and
        // change its size in both cases.
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Seeking to the end appends 7 bytes, taking the copy from 8,388,708 to 8,388,715. Seeking
        // to 10 overwrites bytes 10 to 16 and leaves the size as it was, so just a check of the
        // content can notice it.
        QVERIFY(file.seek(change == "size" ? file.size() : 10));
        QVERIFY(file.write("changed") == 7);
    }
    transfer()->send(QString());
    QVERIFY(settled());
    QCOMPARE(transfer()->state(), QStringLiteral("error"));
    QCOMPARE(transfer()->error(), text);
    // The altered bytes lie in part 1, so the change has to be found before the first part is put
    // into the storage.
    QVERIFY(uploads().storedParts().isEmpty());
    QCOMPARE(transfer()->selections().size(), 1);
}

void TestZarnithSupervisorUpload::sendRefusals_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("textAccepted");
    QTest::addColumn<int>("maxFilesLater");
    QTest::addColumn<QString>("text");
    // One message covers both reasons, a server that takes no text and a caption that is too long.
    const QString captionText =
        QStringLiteral("Text with these files is unavailable, or the caption exceeds 8,000 bytes.");
    QTest::newRow("caption while text is not accepted") << "Look" << false << 3 << captionText;
    // Three blanks trim to nothing, so there is no text for the server to refuse and the upload
    // goes ahead. An empty expected text marks the rows that must succeed.
    QTest::newRow("empty caption while text is not accepted") << "   " << false << 3 << QString();
    // The limit counts UTF-8 bytes, not characters: "é" takes two, so 7,999 + 2 = 8,001 bytes in
    // 8,000 characters is refused. The next row has 7,998 + 2 = 8,000 bytes and passes.
    QTest::newRow("caption of 8,001 bytes") << QString(7999, 'c') + QStringLiteral("é") << true << 3 << captionText;
    QTest::newRow("caption of 8,000 bytes") << QString(7998, 'c') + QStringLiteral("é") << true << 3 << QString();
    QTest::newRow("more files than the server takes now")
        << "" << true << 1
        << QStringLiteral("Multiple attachments are unavailable on this server. Your files have been kept.");
}

void TestZarnithSupervisorUpload::sendRefusals() {
    QFETCH(QString, caption);
    QFETCH(bool, textAccepted);
    QFETCH(int, maxFilesLater);
    QFETCH(QString, text);
    QVERIFY(enter());
    QVERIFY(select({10, 20, 30}));
    // Changed after the selection on purpose: the three files are accepted under the earlier
    // capabilities, and send() must then judge them by the new ones.
    const QJsonObject capabilities{{"version", 1},
                                   {"enabled", true},
                                   {"mode", "transport"},
                                   {"maxBytes", 500000000},
                                   {"partSize", 8388608},
                                   {"types", QJsonArray{"application/pdf"}},
                                   {"multipleAttachments", true},
                                   {"maxFiles", maxFilesLater},
                                   {"textWithAttachment", textAccepted}};
    assistant().setCapabilities(capabilities);
    // Another conversation and back: the exchange and the restore run again.
    QVERIFY(m_bench->open(QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53")));
    QVERIFY(m_bench->open(kFirst));
    QTRY_VERIFY_WITH_TIMEOUT(transfer()->isEnabled() && transfer()->conversationId() == kFirst, kWait);
    // Shows that the new capabilities have arrived; otherwise the outcome below would say nothing
    // about them.
    QCOMPARE(transfer()->maximumFiles(), maxFilesLater);
    // A lower limit does not cut down an existing selection. With a maximum of 1, all three files
    // are still there.
    QCOMPARE(transfer()->selections().size(), 3);

    transfer()->send(caption);
    if (text.isEmpty()) {
        QVERIFY(settled());
        QCOMPARE(transfer()->state(), QStringLiteral("received"));
        return;
    }
    // No wait here: a refusal is decided inside send(), before anything is sealed or a start
    // request goes to the server.
    QCOMPARE(transfer()->state(), QStringLiteral("error"));
    QCOMPARE(transfer()->error(), text);
    QVERIFY(!transfer()->isFrozen());
    QVERIFY(assistant().calls("transport:start").isEmpty());
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorUpload)
#include "tst_ZarnithSupervisorUpload.moc"
