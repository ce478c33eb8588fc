// The attachment transfer of the open assistant conversation against the fake: what the server accepts,
// the restore of a saved selection from the real secure store, the reply phase and the retry and
// deletion rules of upload steps.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/seams/SupervisorTransferTestHook.hpp"

namespace {
constexpr int kWait = 20000;
constexpr int kRetryMs = 5;
// How long a paused retry is watched: eighty retry intervals.
constexpr int kPausedWatchMs = 400;
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kThird = QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53");
const QString kRecovery = QStringLiteral("The saved files need recovery. They have not been uploaded again.");

QString uuid(int number) {
    return QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QLatin1Char('0'));
}

// A saved upload record of a 10-byte PDF in the open conversation.
QJsonObject record(int number, const QString &origin, const QJsonObject &changes = {}) {
    QJsonObject saved{{"version", 1},
                      {"id", uuid(number)},
                      {"conversationId", kFirst},
                      {"origin", origin},
                      {"file", QJsonObject{{"name", QStringLiteral("report-%1.pdf").arg(number)},
                                           {"mime", "application/pdf"},
                                           {"size", 10},
                                           {"sha256", QString(64, QLatin1Char('a'))},
                                           {"partMD5", QJsonArray{"AAAAAAAAAAAAAAAAAAAAAA=="}}}}};
    for (auto change = changes.begin(); change != changes.end(); ++change)
        saved.insert(change.key(), change.value());
    return saved;
}

QJsonObject withCaption(QJsonObject saved, const QString &caption) {
    saved.insert("caption", caption);
    return saved;
}
} // namespace

class TestZarnithSupervisorTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void capabilities_data();
    void capabilities();
    void sameKeyAsksAgainOnlyAfterRefusal();
    void restore_data();
    void restore();
    void replyPhase_data();
    void replyPhase();
    void busyUploadIsRetried_data();
    void busyUploadIsRetried();
    void pauseCancelsTheRetry();
    void deletedConversation_data();
    void deletedConversation();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] ZarnithSupervisorTransfer *transfer() const {
        return qobject_cast<ZarnithSupervisorTransfer *>(supervisor()->getTransfer());
    }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    // Reply-phase checks of the first conversation.
    [[nodiscard]] qsizetype replyChecks() {
        const auto calls = assistant().calls("transport:replyStatus");
        return std::count_if(calls.begin(), calls.end(), [](const BusinessFakeAssistant::Call &call) {
            return call.body.value("conversationId").toString() == kFirst;
        });
    }
    [[nodiscard]] QString origin() const { return supervisor()->apiBase().host(QUrl::FullyDecoded); }
    // Signed in with the retry shortened, the fixture's first conversation open and its exchange done.
    bool enterFirst();
    bool exchanged() const;
    // Opens another conversation and the first one again: a new exchange and restore.
    bool reopenFirst();

    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisorTransfer::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisorTransfer::cleanup() {
    assistant().release();
    m_bench->stop();
}

bool TestZarnithSupervisorTransfer::exchanged() const {
    return !transfer()->isLoading() && m_bench->settled() && supervisor()->getConversationReady();
}

bool TestZarnithSupervisorTransfer::enterFirst() {
    m_bench->start([](TolvarServiceConfig &config) { config.timing.supervisorTransferRetry = kRetryMs; });
    if (!m_bench->enter())
        return false;
    supervisor()->openConversation(kFirst);
    return TestWait::until([this] { return transfer()->conversationId() == kFirst && exchanged(); }, kWait);
}

bool TestZarnithSupervisorTransfer::reopenFirst() {
    supervisor()->openConversation(kThird);
    if (!TestWait::until([this] { return transfer()->conversationId() == kThird && exchanged(); }, kWait))
        return false;
    supervisor()->openConversation(kFirst);
    return TestWait::until([this] { return transfer()->conversationId() == kFirst && exchanged(); }, kWait);
}

void TestZarnithSupervisorTransfer::capabilities_data() {
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("maximumFiles");
    QTest::newRow("accepted") << QJsonObject() << true << 3;
    QTest::newRow("maxBytes one less") << QJsonObject{{"maxBytes", 499999999}} << false << 3;
    QTest::newRow("maxBytes as text") << QJsonObject{{"maxBytes", "500000000"}} << false << 3;
    QTest::newRow("partSize other") << QJsonObject{{"partSize", 8388607}} << false << 3;
    QTest::newRow("mode other") << QJsonObject{{"mode", "direct"}} << false << 3;
    QTest::newRow("version 2") << QJsonObject{{"version", 2}} << false << 3;
    QTest::newRow("not enabled") << QJsonObject{{"enabled", "true"}} << false << 3;
    QTest::newRow("maxFiles 2") << QJsonObject{{"maxFiles", 2}} << true << 1;
    QTest::newRow("maxFiles 5") << QJsonObject{{"maxFiles", 5}} << true << 1;
    QTest::newRow("maxFiles 3 as text") << QJsonObject{{"maxFiles", "3"}} << true << 1;
    QTest::newRow("single attachments") << QJsonObject{{"multipleAttachments", false}} << true << 1;
}

void TestZarnithSupervisorTransfer::capabilities() {
    QFETCH(QJsonObject, changes);
    QFETCH(bool, enabled);
    QFETCH(int, maximumFiles);
    m_bench->start();
    assistant().setCapabilities([&] {
        QJsonObject reply{{"version", 1},
                          {"enabled", true},
                          {"mode", "transport"},
                          {"maxBytes", 500000000},
                          {"partSize", 8388608},
                          {"types", QJsonArray{"application/pdf", 7, "audio/wav"}},
                          {"replyStatus", true},
                          {"textWithAttachment", true},
                          {"multipleAttachments", true},
                          {"maxFiles", 3}};
        for (auto change = changes.begin(); change != changes.end(); ++change)
            reply.insert(change.key(), change.value());
        return reply;
    }());
    QVERIFY(m_bench->enter());
    QTRY_VERIFY_WITH_TIMEOUT(!assistant().calls("transport:capabilities").isEmpty() && exchanged(), kWait);
    QCOMPARE(assistant().calls("transport:capabilities").first().body.value("conversationId").toString(),
             supervisor()->getConversationId());
    QCOMPARE(transfer()->isEnabled(), enabled);
    QCOMPARE(transfer()->maximumFiles(), maximumFiles);
    // Read in every case; only text entries count.
    QCOMPARE(transfer()->types(), QStringList({"application/pdf", "audio/wav"}));
    QCOMPARE(transfer()->audioEnabled(), enabled);
    QCOMPARE(transfer()->canAdd(), enabled);
    QCOMPARE(transfer()->state(), QStringLiteral("idle"));
    QVERIFY(transfer()->error().isEmpty());
}

void TestZarnithSupervisorTransfer::sameKeyAsksAgainOnlyAfterRefusal() {
    QVERIFY(enterFirst());
    QVERIFY(transfer()->isEnabled());
    const qsizetype asked = assistant().calls("transport:capabilities").size();
    // The supervisor hands over its context on every change: the same key while enabled changes nothing.
    emit supervisor()->changed();
    QVERIFY(exchanged());
    QCOMPARE(assistant().calls("transport:capabilities").size(), asked);

    assistant().setCapabilities({{"version", 1}, {"enabled", false}});
    QVERIFY(reopenFirst());
    QVERIFY(!transfer()->isEnabled());
    const qsizetype refused = assistant().calls("transport:capabilities").size();
    assistant().setCapabilities({{"version", 1},
                                 {"enabled", true},
                                 {"mode", "transport"},
                                 {"maxBytes", 500000000},
                                 {"partSize", 8388608},
                                 {"types", QJsonArray{"application/pdf"}}});
    emit supervisor()->changed();
    QTRY_VERIFY_WITH_TIMEOUT(transfer()->isEnabled() && exchanged(), kWait);
    QCOMPARE(assistant().calls("transport:capabilities").size(), refused + 1);
    QCOMPARE(transfer()->key(), supervisor()->stateKey() + "-transport-" + kFirst);
}

void TestZarnithSupervisorTransfer::restore_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("count");
    QTest::newRow("open drafts") << "open"
                                 << "selected" << 2;
    QTest::newRow("sealed drafts") << "sealed"
                                   << "paused" << 3;
    QTest::newRow("older record with caption") << "older sealed"
                                               << "paused" << 1;
    QTest::newRow("older record without caption") << "older open"
                                                  << "selected" << 1;
    QTest::newRow("four drafts") << "four"
                                 << "error" << 0;
    QTest::newRow("repeated id") << "repeated"
                                 << "error" << 0;
    QTest::newRow("name of 241 bytes") << "long name"
                                       << "error" << 0;
    QTest::newRow("another host") << "host"
                                  << "error" << 0;
    QTest::newRow("differing caption") << "captions"
                                       << "error" << 0;
    QTest::newRow("sealed without caption") << "uncaptioned"
                                            << "error" << 0;
    QTest::newRow("sealed not a boolean") << "sealed text"
                                          << "error" << 0;
    QTest::newRow("not JSON") << "garbage"
                              << "error" << 0;
}

void TestZarnithSupervisorTransfer::restore() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(int, count);
    QVERIFY(enterFirst());
    const QString host = origin();
    auto drafts = [&](int n, const QString &caption = {}) {
        QJsonArray list;
        for (int i = 1; i <= n; ++i)
            list.append(caption.isEmpty() ? record(i, host) : withCaption(record(i, host), caption));
        return list;
    };
    auto v2 = [](const QJsonArray &list, const QJsonValue &sealed) {
        return QJsonObject{{"version", 2}, {"drafts", list}, {"sealed", sealed}};
    };
    QJsonObject saved;
    if (kind == "open")
        saved = v2(drafts(2), false);
    else if (kind == "sealed")
        saved = v2(drafts(3, "Please look"), true);
    else if (kind == "older sealed")
        saved = withCaption(record(1, host), "Please look");
    else if (kind == "older open")
        saved = record(1, host);
    else if (kind == "four")
        saved = v2(drafts(4), false);
    else if (kind == "repeated")
        saved = v2(QJsonArray{record(1, host), record(1, host)}, false);
    else if (kind == "long name")
        saved = v2(QJsonArray{record(1, host),
                              record(2, host,
                                     {{"file", QJsonObject{{"name", QString(237, 'n') + ".pdf"},
                                                           {"mime", "application/pdf"},
                                                           {"size", 10},
                                                           {"sha256", QString(64, QLatin1Char('a'))},
                                                           {"partMD5", QJsonArray{"AAAAAAAAAAAAAAAAAAAAAA=="}}}}})},
                   false);
    else if (kind == "host")
        saved = v2(QJsonArray{record(1, "elsewhere.example")}, false);
    else if (kind == "captions")
        saved = v2(QJsonArray{withCaption(record(1, host), "One"), withCaption(record(2, host), "Two")}, true);
    else if (kind == "uncaptioned")
        saved = v2(drafts(2), true);
    else if (kind == "sealed text")
        saved = v2(drafts(1), "false");
    const QByteArray bytes = kind == "garbage" ? QByteArray("{not json") : QJsonDocument(saved).toJson();
    QCOMPARE(ZarnithKeychain::defaultWrite(transfer()->key(), bytes), ZarnithKeychain::Success);
    assistant().clearCalls();
    QVERIFY(reopenFirst());

    QCOMPARE(transfer()->state(), state);
    QCOMPARE(transfer()->selections().size(), count);
    if (count == 0) {
        QCOMPARE(transfer()->error(), kRecovery);
        QVERIFY(!transfer()->isEnabled());
        QCOMPARE(replyChecks(), 0);
        // Nothing is written over what needs recovery.
        QCOMPARE(ZarnithKeychain::defaultRead(transfer()->key()).data, bytes);
        return;
    }
    QVERIFY(transfer()->isEnabled());
    QVERIFY(transfer()->error().isEmpty());
    QCOMPARE(transfer()->isFrozen(), state == "paused");
    QCOMPARE(transfer()->canAdd(), state == "selected" && count < 3);
    const QVariantMap first = transfer()->selections().first().toMap();
    QCOMPARE(first.value("id").toString(), uuid(1));
    QCOMPARE(first.value("name").toString(), QStringLiteral("report-1.pdf"));
    QCOMPARE(first.value("sizeText").toString(), QStringLiteral("1 KB"));
    QCOMPARE(first.value("kind").toString(), QStringLiteral("file"));
    QVERIFY(!first.contains("sha256") && !first.contains("partMD5"));
    QCOMPARE(transfer()->name(), QStringLiteral("report-1.pdf"));
    QVERIFY(!transfer()->selectedFile().contains("id"));
    // The reply phase is asked after a successful restore.
    QTRY_VERIFY_WITH_TIMEOUT(replyChecks() > 0, kWait);
}

void TestZarnithSupervisorTransfer::replyPhase_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("phase");
    QTest::newRow("thinking") << "thinking"
                              << "thinking";
    QTest::newRow("unavailable") << "unavailable"
                                 << "unavailable";
    QTest::newRow("other case") << "Thinking"
                                << "";
    QTest::newRow("unknown") << "typing"
                             << "";
}

void TestZarnithSupervisorTransfer::replyPhase() {
    QFETCH(QString, reported);
    QFETCH(QString, phase);
    QVERIFY(enterFirst());
    assistant().setReplyPhase(reported);
    transfer()->checkReplyStatus();
    QTRY_VERIFY_WITH_TIMEOUT(!assistant().calls("transport:replyStatus").isEmpty() && exchanged(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(transfer()->replyPhase(), phase, kWait);
}

void TestZarnithSupervisorTransfer::busyUploadIsRetried_data() {
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("status");
    QTest::newRow("three busy answers") << 3 << 4 << 404;
    QTest::newRow("fifteen") << 15 << 16 << 404;
    QTest::newRow("sixteen: the last one is handed on") << 16 << 16 << 409;
}

void TestZarnithSupervisorTransfer::busyUploadIsRetried() {
    QFETCH(int, busy);
    QFETCH(int, requests);
    QFETCH(int, status);
    QVERIFY(enterFirst());
    assistant().setUploadBusy(busy);
    int answered = 0;
    QJsonObject reply;
    SupervisorTransferTestHook::request(*transfer(), "status", {{"id", uuid(7)}, {"action", "forged"}},
                                        [&](int code, const QJsonObject &answer) {
                                            answered = code;
                                            reply = answer;
                                        });
    QTRY_VERIFY_WITH_TIMEOUT(answered != 0, kWait);
    QCOMPARE(answered, status);
    QCOMPARE(assistant().calls("transport:status").size(), requests);
    const QJsonObject body = assistant().calls("transport:status").last().body;
    QCOMPARE(body.value("conversationId").toString(), kFirst);
    QCOMPARE(body.value("id").toString(), uuid(7));
}

void TestZarnithSupervisorTransfer::pauseCancelsTheRetry() {
    QVERIFY(enterFirst());
    assistant().setUploadBusy(5);
    bool answered = false;
    // Paused while the server takes the first retry, so a loaded machine cannot slip in another one.
    QObject listening;
    connect(&assistant(), &BusinessFakeAssistant::called, &listening, [this](const QString &route) {
        if (route == "transport:status" && assistant().calls("transport:status").size() == 2)
            transfer()->pause();
    });
    SupervisorTransferTestHook::request(*transfer(), "status", {{"id", uuid(7)}},
                                        [&](int, const QJsonObject &) { answered = true; });
    QTRY_COMPARE_WITH_TIMEOUT(assistant().calls("transport:status").size(), 2, kWait);
    // Several retry intervals pass without another request or an answer.
    bool waited = false;
    QTimer::singleShot(kPausedWatchMs, this, [&] { waited = true; });
    QTRY_VERIFY_WITH_TIMEOUT(waited, kWait);
    QVERIFY(exchanged());
    QCOMPARE(assistant().calls("transport:status").size(), 2);
    QVERIFY(!answered);
}

void TestZarnithSupervisorTransfer::deletedConversation_data() {
    QTest::addColumn<bool>("changed");
    QTest::newRow("selection moves") << false;
    QTest::newRow("a copy whose bytes changed") << true;
}

void TestZarnithSupervisorTransfer::deletedConversation() {
    QFETCH(bool, changed);
    QVERIFY(enterFirst());
    // Upload steps are refused before AI sharing is allowed.
    QVERIFY(m_bench->allowSending());
    QTemporaryDir files;
    QFile chosen(files.filePath("minutes.pdf"));
    QVERIFY(chosen.open(QIODevice::WriteOnly) && chosen.write("minutes of the meeting") > 0);
    chosen.close();
    transfer()->selectFiles({QUrl::fromLocalFile(chosen.fileName())});
    QTRY_COMPARE_WITH_TIMEOUT(transfer()->state(), QStringLiteral("selected"), kWait);
    const QString key = transfer()->key();
    const QJsonObject saved = QJsonDocument::fromJson(ZarnithKeychain::defaultRead(key).data).object();
    const QString oldCopy = transfer()->privateCopyPath(saved.value("drafts").toArray().first().toObject());
    if (changed) {
        QFile copy(oldCopy);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write("minutes of the meetinG") > 0);
    }
    QSignalSpy deleted(transfer(), &ZarnithSupervisorTransfer::conversationDeleted);
    assistant().setTransportDeleted(true);
    // "abort" reaches its step.
    int aborted = 0;
    QString error;
    SupervisorTransferTestHook::request(*transfer(), "abort", {{"id", uuid(7)}},
                                        [&](int code, const QJsonObject &reply) {
                                            aborted = code;
                                            error = reply.value("error").toString();
                                        });
    QTRY_COMPARE_WITH_TIMEOUT(aborted, 404, kWait);
    QCOMPARE(error, QStringLiteral("conversation_deleted"));
    QCOMPARE(deleted.size(), 0);

    // Any other action pauses and hands over to the supervisor, which moves to a new conversation.
    bool answered = false;
    SupervisorTransferTestHook::request(*transfer(), "parts", {{"id", uuid(7)}, {"parts", QJsonArray{1}}},
                                        [&](int, const QJsonObject &) { answered = true; });
    QTRY_COMPARE_WITH_TIMEOUT(deleted.size(), 1, kWait);
    QVERIFY(!answered);
    assistant().setTransportDeleted(false);
    if (changed) {
        // The move fails: the recovery waits with its record and the old selection stays.
        QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(),
                                  QStringLiteral("Your draft could not be restored securely. Try connecting again."),
                                  kWait);
        QCOMPARE(supervisor()->getConversationId(), kFirst);
        QVERIFY(!supervisor()->recovery().isEmpty());
        QVERIFY(QFile::exists(oldCopy));
        QCOMPARE(QJsonDocument::fromJson(ZarnithKeychain::defaultRead(key).data).object(), saved);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationId() != kFirst && supervisor()->getConversationReady() &&
                                 !supervisor()->getBusy(),
                             kWait);
    QVERIFY(supervisor()->deletedConversations().contains(kFirst));
    QTRY_VERIFY_WITH_TIMEOUT(transfer()->conversationId() == supervisor()->getConversationId() && exchanged(), kWait);
    QVERIFY(transfer()->isEnabled());
    QVERIFY(!answered);
    // The selection came along, open, under a new id; the old copy is gone.
    QCOMPARE(transfer()->state(), QStringLiteral("selected"));
    QCOMPARE(transfer()->selections().size(), 1);
    const QVariantMap row = transfer()->selections().first().toMap();
    QCOMPARE(row.value("name").toString(), QStringLiteral("minutes.pdf"));
    QVERIFY(QFile::exists(QUrl(row.value("url").toString()).toLocalFile()));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(oldCopy), kWait);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorTransfer)
#include "tst_ZarnithSupervisorTransfer.moc"
