// Moving a saved attachment selection from a deleted conversation to its successor through the real
// secure store: nothing to move, refusals that touch nothing, a complete move, an interrupted one that
// completes when run again, and a stop in the middle that calls nothing.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include "service/supervisor/sending/ZarnithAssistantDraftRecovery.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Upper bound in milliseconds for `run` and for the delayed file removals. A passing test goes on
// as soon as its condition holds, so the size matters only on a slow machine or in a failure.
constexpr int kWait = 20000;
// First part of each entry name in the store. `put`, `stored` and the expected key lists all
// append "-transport-" and the conversation id, so the three have to stay in step with what the
// move itself builds.
const QString kKey = QStringLiteral("assistant-v1-recovery-test");
// Its host has to equal the `origin` that `addRecord` writes. Otherwise each move here would be
// refused, as in the "host" row.
const QUrl kApiBase(QStringLiteral("https://crm.example/app/api/v2/"));
const QString kFrom = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kTo = QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53");

// Pads the number to eight decimal digits: 11 gives 00000011-0000-4000-8000-000000000000. The
// tests use 1 and 2 for old records and 11 and 12 for moved ones, so an id tells which side a copy
// belongs to.
QString uuid(int number) {
    return QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QLatin1Char('0'));
}
} // namespace

class TestZarnithAssistantDraftRecovery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nothingSaved();
    void refusedWithoutTouchingAnything_data();
    void refusedWithoutTouchingAnything();
    void moves_data();
    void moves();
    void interruptedMoveCompletes();
    void stopDuringTheCopyCallsNothing();

private:
    // A record in conversation `conversation` whose private copy holds `bytes`.
    QJsonObject addRecord(int number, const QString &conversation, const QByteArray &bytes,
                          const QString &caption = {});
    // The name depends on the record's id alone, not on its conversation. A moved record therefore
    // needs a new id to get a file of its own, and the old and the new copy can lie side by side
    // in one folder. The path is only built here; the file need not exist.
    [[nodiscard]] QString copyOf(const QJsonObject &record) const {
        return QDir(m_folder->path()).filePath(record.value("id").toString() + ".media");
    }
    void put(const QString &conversation, const QJsonObject &document);
    // Empty bytes stand for an entry that is absent or has been cleared; the tests don't tell the
    // two apart.
    [[nodiscard]] QByteArray stored(const QString &conversation) const;
    // Runs a move; false when `done` was not called.
    bool run(
        bool &ok, const std::function<bool()> &stillValid = [] { return true; },
        const std::function<bool()> &until = {});

    // Holds the private copies and, in its "store" subfolder, the keychain's files. It has to
    // outlive `m_store` and any pool job that still works on the copies.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ZarnithSessionStore> m_store;
    // Keys in the order they were asked for. Both lists are filled before the store is called, so
    // an attempt counts even if it fails, and an empty `m_writes` proves that no write was tried.
    QStringList m_reads;
    QStringList m_writes;
};

// Runs before each test and each data row, so no row sees the entries, copies or logged keys of
// the one before.
void TestZarnithAssistantDraftRecovery::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    // The folder is a static setting of the keychain, so it is pointed at the new directory before
    // a store is built that will use it.
    ZarnithKeychain::setStorageFolder(QDir(m_folder->path()).filePath("store"));
    m_store = std::make_unique<ZarnithSessionStore>();
    m_reads.clear();
    m_writes.clear();
}

// The order matters: pool jobs may still be removing or reading copies, so they finish first. Then
// the store goes, and only then the directory beneath it.
void TestZarnithAssistantDraftRecovery::cleanup() {
    QThreadPool::globalInstance()->waitForDone();
    m_store.reset();
    m_folder.reset();
}

// Builds the record and its file from the same bytes, so size and digests agree with the copy
// until a test changes one side. The SHA-256 is in hex, while the MD5 is in base64 inside a list
// with a single part. The key `caption` is left out when there is no text, rather than stored
// empty.
QJsonObject TestZarnithAssistantDraftRecovery::addRecord(int number, const QString &conversation,
                                                         const QByteArray &bytes, const QString &caption) {
    QJsonObject record{
        {"version", 1},
        {"id", uuid(number)},
        {"conversationId", conversation},
        {"origin", "crm.example"},
        {"file", QJsonObject{{"name", QStringLiteral("scan-%1.pdf").arg(number)},
                             {"mime", "application/pdf"},
                             {"size", double(bytes.size())},
                             {"sha256",
                              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())},
                             {"partMD5", QJsonArray{QString::fromLatin1(
                                             QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64())}}}}};
    if (!caption.isEmpty())
        record.insert("caption", caption);
    // The file is closed when `copy` goes out of scope on return, so the bytes are written out
    // before a caller starts a move.
    QFile copy(copyOf(record));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(bytes);
    return record;
}

// Writes through the keychain directly, not through `m_store`, so preparing a case leaves
// `m_writes` empty. A failed QCOMPARE marks the test as failed but returns only from this helper,
// not from its caller.
void TestZarnithAssistantDraftRecovery::put(const QString &conversation, const QJsonObject &document) {
    QCOMPARE(ZarnithKeychain::defaultWrite(kKey + "-transport-" + conversation,
                                           QJsonDocument(document).toJson(QJsonDocument::Compact)),
             ZarnithKeychain::Success);
}

// Also bypasses `m_store`, so looking at the result adds nothing to `m_reads`.
QByteArray TestZarnithAssistantDraftRecovery::stored(const QString &conversation) const {
    return ZarnithKeychain::defaultRead(kKey + "-transport-" + conversation).data;
}

// Returns whether `done` came, and passes its result through `ok`. Without a call `ok` keeps its
// old value, so callers set it beforehand to the opposite of what they expect. `until` ends the
// wait early in a test where `done` must not come.
bool TestZarnithAssistantDraftRecovery::run(bool &ok, const std::function<bool()> &stillValid,
                                            const std::function<bool()> &until) {
    QPointer<ZarnithSessionStore> store(m_store.get());
    const SecureReadFunction read = [this, store](const QString &key,
                                                  std::function<void(bool, const QByteArray &)> done) {
        m_reads.append(key);
        // A missing entry counts as a good read with empty data. Reported as a failure, it would
        // make "nothing saved" look the same as a store that can't be read.
        store->read(key, [done](const ZarnithKeychain::ReadResult &result) {
            done(result.status == ZarnithKeychain::Success || result.status == ZarnithKeychain::ItemNotFound,
                 result.data);
        });
    };
    const SecureWriteFunction write = [this, store](const QString &key, const QByteArray &data,
                                                    std::function<void(bool)> done) {
        m_writes.append(key);
        store->write(key, data, [done](qint32 status) { done(status == ZarnithKeychain::Success); });
    };
    bool called = false;
    ZarnithAssistantDraftRecovery::move(kKey, kApiBase, m_folder->path(), kFrom, kTo, read, write, stillValid,
                                        [&](bool result) {
                                            called = true;
                                            ok = result;
                                        });
    // The wait's own result is dropped because `called` already tells the two endings apart:
    // `done` arrived, or `until` or the time limit ended the wait.
    static_cast<void>(TestWait::until([&] { return called || (until && until()); }, kWait));
    return called;
}

// Having nothing to move is a success, not a refusal. Both entries are still read, the source
// before the destination, and neither is written.
void TestZarnithAssistantDraftRecovery::nothingSaved() {
    bool ok = false;
    QVERIFY(run(ok));
    QVERIFY(ok);
    QCOMPARE(m_reads, QStringList({kKey + "-transport-" + kFrom, kKey + "-transport-" + kTo}));
    QVERIFY(m_writes.isEmpty());
}

void TestZarnithAssistantDraftRecovery::refusedWithoutTouchingAnything_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("saved for another host") << "host";
    QTest::newRow("a copy whose bytes changed") << "changed";
    QTest::newRow("a stored new selection of another length") << "length";
    QTest::newRow("a stored new selection with other files") << "files";
}

void TestZarnithAssistantDraftRecovery::refusedWithoutTouchingAnything() {
    // `ok` starts as true further down, so the final `!ok` can only come from a reported refusal.
    QFETCH(QString, kind);
    QJsonObject first = addRecord(1, kFrom, "first copy");
    const QJsonObject second = addRecord(2, kFrom, "second copy");
    // Changed after the copy was made, so the file and its digests stay right and the host alone
    // is the reason to refuse.
    if (kind == "host")
        first.insert("origin", "elsewhere.example");
    const QJsonObject old{{"version", 2}, {"drafts", QJsonArray{first, second}}, {"sealed", false}};
    put(kFrom, old);
    // The new text is also 11 bytes long, so a comparison of sizes would not notice it; only a
    // digest of the contents does. The first copy is left intact, which shows that one bad copy
    // refuses the whole selection.
    if (kind == "changed") {
        QFile copy(copyOf(second));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write("second copZ");
    }
    // This third copy is written in each row, even where no stored selection refers to it.
    QJsonObject moved = addRecord(11, kTo, "first copy");
    // One record stored at the destination against two at the source: it can't be an earlier
    // attempt at the same move.
    if (kind == "length")
        put(kTo, {{"version", 2}, {"drafts", QJsonArray{moved}}, {"sealed", false}});
    // Here the number of records fits and the first file matches, so the refusal has to come from
    // comparing the second file.
    if (kind == "files")
        put(kTo,
            {{"version", 2}, {"drafts", QJsonArray{moved, addRecord(12, kTo, "another file")}}, {"sealed", false}});
    // Taken after all the preparation, so the comparisons below cover exactly what the move did.
    // They compare raw bytes, so even rewriting the same JSON in another form would show.
    const QByteArray before = stored(kFrom);
    const QByteArray newBefore = stored(kTo);
    bool ok = true;
    QVERIFY(run(ok));
    QVERIFY(!ok);
    QVERIFY(m_writes.isEmpty());
    QCOMPARE(stored(kFrom), before);
    QCOMPARE(stored(kTo), newBefore);
    QVERIFY(QFile::exists(copyOf(first)) && QFile::exists(copyOf(second)));
    // The three are the copies of records 1, 2 and 11. A fourth would mean that a new copy was
    // started before the host was checked.
    if (kind == "host")
        QCOMPARE(QDir(m_folder->path()).entryList({"*.media"}).size(), 3);
}

void TestZarnithAssistantDraftRecovery::moves_data() {
    QTest::addColumn<bool>("older");
    QTest::newRow("sealed selection") << false;
    QTest::newRow("older single record") << true;
}

void TestZarnithAssistantDraftRecovery::moves() {
    QFETCH(bool, older);
    QList<QJsonObject> records{addRecord(1, kFrom, "first copy", "Please check")};
    if (!older)
        records.append(addRecord(2, kFrom, "second copy", "Please check"));
    QJsonArray drafts;
    for (const QJsonObject &record : records)
        drafts.append(record);
    // The older form is the bare record as the whole document; the newer one wraps a list and a
    // `sealed` flag. It starts sealed here because the moved selection must come out unsealed.
    put(kFrom, older ? records.first() : QJsonObject{{"version", 2}, {"drafts", drafts}, {"sealed", true}});
    bool ok = false;
    QVERIFY(run(ok));
    QVERIFY(ok);
    // The destination is written before the source is cleared. If the move stops between the two,
    // the selection is stored twice rather than lost, and a second run can finish it.
    QCOMPARE(m_writes, QStringList({kKey + "-transport-" + kTo, kKey + "-transport-" + kFrom}));
    QVERIFY(stored(kFrom).isEmpty());
    const QJsonObject moved = QJsonDocument::fromJson(stored(kTo)).object();
    QJsonArray list;
    // An old single record keeps its form when moved. It is put into a list here only so that the
    // loop below can check both forms alike.
    if (older) {
        QVERIFY(!moved.contains("version") || moved.value("version").toInt() == 1);
        list.append(moved);
    } else {
        QCOMPARE(moved.value("version").toInt(), 2);
        QCOMPARE(moved.value("sealed"), QJsonValue(false));
        list = moved.value("drafts").toArray();
    }
    QCOMPARE(list.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = list.at(i).toObject();
        // A new id also means a new file name. The `file` object, digests included, must carry
        // over unchanged, while the caption is dropped.
        QVERIFY(record.value("id").toString() != records.at(i).value("id").toString());
        QCOMPARE(record.value("conversationId").toString(), kTo);
        QVERIFY(!record.contains("caption"));
        QCOMPARE(record.value("file"), records.at(i).value("file"));
        QFile copy(copyOf(record));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Qt may report the current user's rights in addition to the owner's, so those two bits
        // are masked out. What remains must be owner read and write alone, which rules out access
        // for group or others.
        QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(copy.readAll(), i == 0 ? QByteArray("first copy") : QByteArray("second copy"));
        // The old copies may be removed after `done` was called, so this waits instead of checking
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copyOf(records.at(i))), kWait);
    }
}

void TestZarnithAssistantDraftRecovery::interruptedMoveCompletes() {
    const QJsonObject first = addRecord(1, kFrom, "first copy");
    const QJsonObject second = addRecord(2, kFrom, "second copy");
    put(kFrom, {{"version", 2}, {"drafts", QJsonArray{first, second}}, {"sealed", false}});
    // An earlier attempt stored the new selection and made only its first copy.
    auto movedTo = [](QJsonObject record, int number) {
        record.insert("id", uuid(number));
        record.insert("conversationId", kTo);
        return record;
    };
    const QJsonObject movedFirst = movedTo(first, 11);
    const QJsonObject movedSecond = movedTo(second, 12);
    // Only record 11 gets its file. Record 12 is named in the stored selection but has no copy
    // yet, and that is the gap the second run has to fill.
    QVERIFY(QFile::copy(copyOf(first), copyOf(movedFirst)));
    const QJsonObject earlier{{"version", 2}, {"drafts", QJsonArray{movedFirst, movedSecond}}, {"sealed", false}};
    put(kTo, earlier);
    QVERIFY(!QFile::exists(copyOf(movedSecond)));
    bool ok = false;
    QVERIFY(run(ok));
    QVERIFY(ok);
    // The stored ids 11 and 12 are kept. With fresh ids the copy already made would no longer
    // belong to any record.
    QCOMPARE(QJsonDocument::fromJson(stored(kTo)).object(), earlier);
    QVERIFY(stored(kFrom).isEmpty());
    QFile made(copyOf(movedSecond));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), QByteArray("second copy"));
    QVERIFY(QFile::exists(copyOf(movedFirst)));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copyOf(first)) && !QFile::exists(copyOf(second)), kWait);
}

void TestZarnithAssistantDraftRecovery::stopDuringTheCopyCallsNothing() {
    const QJsonObject first = addRecord(1, kFrom, "first copy");
    put(kFrom, {{"version", 2}, {"drafts", QJsonArray{first}}, {"sealed", false}});
    const QByteArray before = stored(kFrom);
    // Signed out while the copy runs: the test holds after both reads and fails from the copy's end on.
    int checks = 0;
    // The third call of `stillValid` is the first to return false, and the same count ends the
    // wait through `until`. The test therefore doesn't sit out the full `kWait` for a `done` that
    // must not come.
    bool ok = false;
    const bool called = run(
        ok, [&checks] { return ++checks <= 2; }, [&checks] { return checks >= 3; });
    QVERIFY(!called);
    // Lets the copy job finish and delivers what it posted to this thread. Without these two steps
    // a late write could arrive after the checks and go unnoticed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_writes.isEmpty());
    QCOMPARE(stored(kFrom), before);
    QVERIFY(stored(kTo).isEmpty());
    QVERIFY(QFile::exists(copyOf(first)));
}

TOLVAR_TEST_MAIN(TestZarnithAssistantDraftRecovery)
#include "tst_ZarnithAssistantDraftRecovery.moc"
