// Forwarding social messages against the local fake: the visibility-checked, paged list of destinations, the
// reviewed draft a forward leaves in the destination, and a forwarded photo that outlives its thread.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTest>

#include "service/social/TolvarSocialService.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

namespace {
// These texts are compared for exact equality with what the service shows, so a wording change in
// the service has to be made here as well.
const QString kNotice = QStringLiteral("Review the forwarded message, then choose Send.");
const QString kUnavailable = QStringLiteral("Choose an available conversation to forward to.");
const QString kHasDraft = QStringLiteral("That conversation already has a draft. Finish it before forwarding.");
const QString kOneAttachment = QStringLiteral("Forward one attachment at a time.");
const QString kGeneric = QStringLiteral("Could not connect to Social. Check your connection and try again.");
constexpr int kWait = SocialServiceBench::kWait;

using Script = BusinessFakeSocial::Script;
using Download = BusinessFakeSocialStorage::Download;
// Static member function held under a short name, so a test can write scripted([](Script &script)
// { ... }) inline.
const auto scripted = &SocialServiceBench::scripted;

// Keeps order and repeats, and forwardTexts relies on both: the draft follows the order of the
// ids, and one id given 200 times has to arrive 200 times.
QVariantList idList(const QStringList &ids) {
    QVariantList list;
    for (const QString &id : ids)
        list.append(id);
    return list;
}
} // namespace

// Drives the social service through one shared bench that is started and stopped around each test.
// A test opens a source thread, calls the service, then reads the outcome from the service's state
// map and the requests the fake recorded. Text-only forwards and refusals are checked right after
// the call, while page loads and photo transfers are waited for.
class TestTolvarSocialServiceForward : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void targetsLeaveOutHiddenAndUnanswerable();
    void unverifiedTargetPageFails();
    void forwardTexts();
    void refusals_data();
    void refusals();
    void destinationWithADraft();
    void forwardedPhotoOutlivesItsThreadAndIsSent();
    void unavailablePhotoLeavesTheTextDraft();
    void draftFilesSurviveAtAnyPosition();

private:
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] QString error() const { return state().value("error").toString(); }
    // Ids come back in the order of the state's list, so comparisons against this also fix the
    // order of the targets.
    [[nodiscard]] QStringList targetIds() const {
        return SocialServiceBench::idsOf(state().value("forwardTargets").toList());
    }
    // The moderation data set's two list pages shown and thread `id` open.
    void openThread(const QString &id);
    // Runs one load to its end, whether it succeeds or fails; the caller checks the outcome.
    void loadTargets(const QString &search, bool more);

    std::unique_ptr<SocialServiceBench> m_bench;
};

void TestTolvarSocialServiceForward::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocialServiceForward::init() {
    // Saved settings are removed before the service starts, so it can't pick up anything a
    // previous test left in this group.
    QSettings().remove(QStringLiteral("tolvar/social"));
    QVERIFY(m_bench->start());
}

void TestTolvarSocialServiceForward::cleanup() {
    m_bench->stop();
}

void TestTolvarSocialServiceForward::openThread(const QString &id) {
    QVERIFY(fake().useDataSet("moderation"));
    QVERIFY(m_bench->showList(2));
    QVERIFY(m_bench->open(id));
    // Cleared last, so that request counts in a test cover only what the test itself sets off and
    // not the requests for the list and thread.
    fake().clearReceived();
}

void TestTolvarSocialServiceForward::loadTargets(const QString &search, bool more) {
    social()->loadForwardTargets(search, more);
    // Busy has to be set before the call returns. Without this check the wait below could pass at
    // once and the test would read the previous list.
    QVERIFY(state().value("forwardBusy").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!state().value("forwardBusy").toBool(), kWait);
}

void TestTolvarSocialServiceForward::targetsLeaveOutHiddenAndUnanswerable() {
    openThread("f1");
    loadTargets("", false);
    QCOMPARE(targetIds(), (QStringList{"f1", "i2", "k3"}));
    QVERIFY(state().value("forwardMore").toBool());
    const QVariantMap blank = state().value("forwardTargets").toList().at(1).toMap();
    QCOMPARE(blank.value("title").toString(), QString("bo.lind"));
    QCOMPARE(blank.value("platform").toString(), QString("instagram"));
    const auto pages = fake().received("inbox");
    QCOMPARE(pages.size(), 1);
    // The whole query is compared, so a first page with a blank search must send neither a search
    // nor a before item.
    QCOMPARE(pages.first().query, (QList<QPair<QString, QString>>{{"kind", "dms"}, {"limit", "50"}}));
    const auto checks = fake().received("inbox-conversation-visibility");
    QCOMPARE(checks.size(), 1);
    // One request asks about the page's candidates together. h4 is asked about but is missing from
    // the targets above, so it is the visibility answer that removes it.
    QCOMPARE(checks.first().body.value("conversationIds").toArray(), (QJsonArray{"f1", "i2", "k3", "h4"}));
    QCOMPARE(checks.first().body.value("hide"), QJsonValue(false));

    // The next page merges by id: the offline and the non-repliable conversations are never among them.
    loadTargets("", true);
    // f7 from the second page lands between f1 and i2 and not at the end, so the merged list is
    // not in order of arrival.
    QCOMPARE(targetIds(), (QStringList{"f1", "f7", "i2", "k3"}));
    QVERIFY(!state().value("forwardMore").toBool());
    QCOMPARE(fake().received("inbox").last().item("before"), QString("p4"));

    // A search starts over, trimmed; an older load's answer is dropped.
    fake().clearReceived();
    // Called directly and not through loadTargets, which would wait for it: this load must still
    // be running when the next one starts.
    social()->loadForwardTargets("anything", false);
    loadTargets("  Ann  ", false);
    QCOMPARE(fake().received("inbox").last().item("search"), QString("Ann"));
    // Waiting for idle gives the older answer time to arrive. Checked sooner, the list could look
    // right only because that answer was still on its way.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QCOMPARE(targetIds(), (QStringList{"f1"}));

    // The next page with an empty cursor loads the first page again and merges it.
    loadTargets("", true);
    QVERIFY(fake().received("inbox").last().item("before").isEmpty());
    // The list held f1 from the search, and the first page brings f1, i2 and k3, so f1 must appear
    // once. f7 is absent because the search had replaced the earlier list.
    QCOMPARE(targetIds(), (QStringList{"f1", "i2", "k3"}));
}

void TestTolvarSocialServiceForward::unverifiedTargetPageFails() {
    openThread("f1");
    // The answer clears z9, which is not among the four ids the page asks about. One such id fails
    // the whole page, so f1, i2 and k3 are not offered either.
    fake().script("inbox-conversation-visibility", scripted([](Script &script) {
                      script.field = "clearedConversationIds";
                      script.value = QJsonArray{"f1", "i2", "k3", "h4", "z9"};
                  }));
    loadTargets("", false);
    QVERIFY(targetIds().isEmpty());
    QCOMPARE(error(), kGeneric);
}

void TestTolvarSocialServiceForward::forwardTexts() {
    openThread("f1");
    social()->forwardTo("zz", idList({"101"}));
    QCOMPARE(error(), kUnavailable);
    // The ids are given as 102, 101, and the draft has the second note first: one heading line,
    // then the texts in the given order with a blank line between. The successful forward also
    // clears the error left by the refused one.
    social()->forwardTo("i2", idList({"102", "101"}));
    QCOMPARE(social()->threadId(), QString("i2"));
    QVERIFY(error().isEmpty());
    QCOMPARE(state().value("draft").toString(), QString("Forwarded message:\nSecond note\n\nFirst note"));
    QCOMPARE(state().value("sendNotice").toString(), kNotice);
    QVERIFY(state().value("draftFiles").toList().isEmpty());
    // A request sent late would escape the two checks below, so the service must come to rest
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    // Nothing goes out by itself.
    QVERIFY(fake().received("inbox-send").isEmpty());
    QVERIFY(fake().received("media-prepare").isEmpty());

    // 200 messages are one forward.
    QVERIFY(m_bench->open("f1"));
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many.append("101");
    social()->forwardTo("f7", idList(many));
    QCOMPARE(social()->threadId(), QString("f7"));
    QCOMPARE(state().value("draft").toString().count("First note"), 200);
}

void TestTolvarSocialServiceForward::refusals_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("ids");
    // Empty: nothing happens at all.
    QTest::addColumn<QString>("error");
    QStringList tooMany;
    for (int i = 0; i < 201; ++i)
        tooMany.append("101");
    // One more than the 200 that forwardTexts sends successfully, so the two tests together pin
    // the limit.
    QTest::newRow("201 messages") << "i2" << tooMany << "";
    QTest::newRow("no message") << "i2" << QStringList() << "";
    QTest::newRow("two attachments") << "i2" << QStringList{"103", "104"} << kOneAttachment;
    // 101 can be forwarded alone, but one missing id refuses the whole forward; no partial draft
    // is made.
    QTest::newRow("a message that is gone") << "i2" << QStringList{"101", "999"} << "";
    QTest::newRow("an unavailable message") << "i2" << QStringList{"107"} << "";
    QTest::newRow("an unknown destination") << "zz" << QStringList{"101"} << kUnavailable;
    QTest::newRow("an offline destination") << "o6" << QStringList{"101"} << kUnavailable;
    QTest::newRow("a destination without replies") << "n5" << QStringList{"101"} << kUnavailable;
}

void TestTolvarSocialServiceForward::refusals() {
    QFETCH(QString, destination);
    QFETCH(QStringList, ids);
    QFETCH(QString, error);
    openThread("f1");
    social()->forwardTo(destination, idList(ids));
    QCOMPARE(social()->threadId(), QString("f1"));
    // The column variable hides the member function of the same name, hence this->. For rows with
    // an empty text, the error must stay blank.
    QCOMPARE(this->error(), error);
    QVERIFY(!state().value("actionBusy").toBool());
    QVERIFY(state().value("sendNotice").toString().isEmpty());
    QVERIFY(fake().received("inbox-attachment").isEmpty());
}

// The refusal must leave both sides as they were: f1 stays open, and the draft in i2 keeps its
// text with nothing appended.
void TestTolvarSocialServiceForward::destinationWithADraft() {
    openThread("i2");
    social()->draft("Half written");
    QVERIFY(m_bench->open("f1"));
    social()->forwardTo("i2", idList({"101"}));
    QCOMPARE(social()->threadId(), QString("f1"));
    QCOMPARE(error(), kHasDraft);
    QVERIFY(m_bench->open("i2"));
    QCOMPARE(state().value("draft").toString(), QString("Half written"));
}

void TestTolvarSocialServiceForward::forwardedPhotoOutlivesItsThreadAndIsSent() {
    openThread("f1");
    // The key is thread, message and attachment index, matching download("f1", "104", 2) in the
    // last test. It is served before the forward, which starts fetching the photo.
    fake().storage().serve("f1/104/2", Download::sample("photo.jpg"));
    social()->forwardTo("i2", idList({"104"}));
    // Held busy while the photo comes; a second forward waits its turn.
    QVERIFY(state().value("actionBusy").toBool());
    social()->forwardTo("f7", idList({"101"}));
    // Unlike a text-only forward, the destination opens only after the photo has been fetched, so
    // this waits. The draft then holds only the text of 104 and nothing from the f7 call.
    QTRY_COMPARE_WITH_TIMEOUT(social()->threadId(), QString("i2"), kWait);
    QCOMPARE(state().value("draft").toString(), QString("Forwarded message:\nLook"));
    QCOMPARE(state().value("sendNotice").toString(), kNotice);
    const QVariantList files = state().value("draftFiles").toList();
    QCOMPARE(files.size(), 1);
    const QUrl photo = files.first().toMap().value("file").toUrl();
    QVERIFY(QFileInfo::exists(photo.toLocalFile()));
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);

    // The source thread is opened again and closed by the server: its files go, the forwarded one stays.
    QVERIFY(m_bench->open("f1"));
    // Scripted once f1 is open, so that the refusal meets the refresh and closes a thread that is
    // already showing.
    fake().script("inbox-detail", scripted([](Script &script) {
                      script.status = 403;
                      script.failure = true;
                  }));
    social()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(social()->threadId().isEmpty(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QVERIFY(QFileInfo::exists(photo.toLocalFile()));

    QVERIFY(m_bench->open("i2"));
    QCOMPARE(state().value("file").toUrl(), photo);
    fake().clearReceived();
    social()->send();
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(fake().received("inbox-send").size(), 1, kWait);
    const auto uploads = fake().storage().uploads();
    QVERIFY(!uploads.isEmpty());
    QCOMPARE(uploads.last().method, QByteArray("PUT"));
    // Comparing with the sample's size on disk shows that the photo came through both the download
    // and the upload at full length.
    QCOMPARE(uploads.last().size, QFileInfo(QString(TOLVAR_TEST_DATA_DIR "/business/social/media/photo.jpg")).size());
    QCOMPARE(fake().received("inbox-send").first().body.value("message").toString(),
             QString("Forwarded message:\nLook"));
}

void TestTolvarSocialServiceForward::unavailablePhotoLeavesTheTextDraft() {
    openThread("f1");
    // Nothing is served for attachment 2 of message 104, so its download fails. Two messages are
    // fine here because only one has an attachment.
    social()->forwardTo("i2", idList({"101", "104"}));
    QTRY_COMPARE_WITH_TIMEOUT(social()->threadId(), QString("i2"), kWait);
    QCOMPARE(state().value("draft").toString(), QString("Forwarded message:\nFirst note\n\nLook"));
    QVERIFY(state().value("draftFiles").toList().isEmpty());
    QCOMPARE(state().value("sendNotice").toString(), kNotice);
    // The download's own failure stays in view in the destination.
    QCOMPARE(error(), QString("This attachment is unavailable. Refresh the conversation and try again."));
    QVERIFY(!state().value("actionBusy").toBool());
}

void TestTolvarSocialServiceForward::draftFilesSurviveAtAnyPosition() {
    openThread("f1");
    fake().storage().serve("f1/103/0", Download::sample("photo.jpg"));
    fake().storage().serve("f1/104/2", Download::sample("picture.png"));
    QList<QUrl> fetched;
    for (const auto &[id, index] : {std::pair{"103", 0}, std::pair{"104", 2}}) {
        // Each download is awaited before the next starts, so the files are in a known order: the
        // one from 103 first, then the one from 104.
        const qsizetype before = fetched.size();
        social()->download("f1", id, index, [&fetched](const QUrl &file, const QString &) { fetched.append(file); });
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), before + 1, kWait);
        QVERIFY(!fetched.last().isEmpty());
    }
    QCOMPARE(fetched.size(), 2);
    // The files were downloaded from the open thread and now also belong to its draft, so closing
    // the thread must not take them away.
    social()->chooseFiles(fetched);
    QCOMPARE(state().value("draftFiles").toList().size(), 2);

    // Signed out of the session: the thread closes, its draft and both of the draft's files stay.
    social()->reportFailure(401);
    QVERIFY(social()->threadId().isEmpty());
    // Both files are checked, as keeping only the first would pass with a single file. A failure
    // prints the path that is missing.
    for (const QUrl &file : std::as_const(fetched))
        QVERIFY2(QFileInfo::exists(file.toLocalFile()), qPrintable(file.toLocalFile()));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
TOLVAR_TEST_MAIN(TestTolvarSocialServiceForward)
#include "tst_TolvarSocialServiceForward.moc"
