// The operator's reactions on social messages against the local fake: what "inbox-moderate" is sent, the
// saved command that stands until the server reports an outcome, its retry with the same request, and
// restarts.
#include <QJsonArray>
#include <QSettings>
#include <QTest>

#include "service/social/TolvarSocialService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialServiceBench.hpp"

namespace {
// The two texts go with the two fates of the saved command: with kNotSaved it has been removed,
// with kUnconfirmed it is kept and retryReaction() can send it again.
const QString kNotSaved = QStringLiteral("The reaction was not saved. Refresh and try again.");
const QString kUnconfirmed =
    QStringLiteral("Reaction is unconfirmed. Use Check saved reaction to check the same request.");
constexpr int kWait = SocialServiceBench::kWait;
const QString kModerate = QStringLiteral("inbox-moderate");

using Script = BusinessFakeSocial::Script;
const auto scripted = &SocialServiceBench::scripted;
} // namespace

class TestTolvarSocialServiceReactions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void react_data();
    void react();
    void tiktokOffersNothing();
    void canReact();
    void replies_data();
    void replies();
    void pendingBlocksAndRetrySendsTheSameRequest();
    void refusedRetryRemovesTheCommand();
    void savedReactionSurvivesARestart();
    void numericTextIdUsesOneKey();
    void replyForALeftThreadChangesNothing();

private:
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] QString error() const { return state().value("error").toString(); }
    // In order of arrival, so first() is the original request and at(1) its retry.
    [[nodiscard]] QList<BusinessFakeSocial::Received> moderated() { return fake().received(kModerate); }
    // The moderation data set listed and thread `id` open.
    void openThread(const QString &id);
    // Reacts and waits for the answer and the reloaded history.
    void reactAndSettle(const QString &messageId, const QString &emoji);
    [[nodiscard]] QVariantMap message(const QString &id) const;

    // Shared by all tests. Within a test, restart() replaces the running service but keeps its
    // settings.
    std::unique_ptr<SocialServiceBench> m_bench;
};

void TestTolvarSocialServiceReactions::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocialServiceReactions::init() {
    // Saved reactions live in this group. One left by an earlier test would be pending again after
    // the start and would block new reactions on the same message.
    QSettings().remove(QStringLiteral("tolvar/social"));
    QVERIFY(m_bench->start());
}

void TestTolvarSocialServiceReactions::cleanup() {
    m_bench->stop();
}

void TestTolvarSocialServiceReactions::openThread(const QString &id) {
    QVERIFY(fake().useDataSet("moderation"));
    QVERIFY(m_bench->showList());
    QVERIFY(m_bench->open(id));
    // Opening the thread sends requests of its own. They are dropped here, so the tests count only
    // what their reaction causes.
    fake().clearReceived();
}

void TestTolvarSocialServiceReactions::reactAndSettle(const QString &messageId, const QString &emoji) {
    social()->react(messageId, emoji);
    // The flag must be set inside react(). The helper therefore suits only reactions that are
    // really sent; for one that is ignored, this check fails.
    QVERIFY(state().value("actionBusy").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
}

QVariantMap TestTolvarSocialServiceReactions::message(const QString &id) const {
    // Read from the service at each call, so after a reload it shows the new history and not an
    // older copy.
    return social()->messageById(id);
}

void TestTolvarSocialServiceReactions::react_data() {
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QString>("emoji");
    // Empty: nothing is sent.
    QTest::addColumn<QString>("action");
    QTest::newRow("an emoji on a message without the own reaction") << "101"
                                                                    << "😀"
                                                                    << "react";
    // Message 102 already carries the operator's 👍. Choosing the same emoji again works as a
    // switch and takes it off.
    QTest::newRow("the own standing emoji takes it off") << "102"
                                                         << "👍"
                                                         << "unreact";
    // A replacement is one "react" with the new emoji; the old one is not taken off by a request
    // of its own first.
    QTest::newRow("another emoji replaces the own one") << "102"
                                                        << "😀"
                                                        << "react";
    // From here on the choice is ignored without a word: no request, no saved command and no error
    // text.
    QTest::newRow("an emoji outside the catalogue") << "101"
                                                    << "xx"
                                                    << "";
    QTest::newRow("no emoji") << "101"
                              << ""
                              << "";
    QTest::newRow("a message that is not loaded") << "999"
                                                  << "😀"
                                                  << "";
    QTest::newRow("an unavailable message") << "107"
                                            << "😀"
                                            << "";
    QTest::newRow("a message that cannot take a reaction") << "108"
                                                           << "😀"
                                                           << "";
    QTest::newRow("an id that is no whole number") << "m-9"
                                                   << "😀"
                                                   << "";
}

void TestTolvarSocialServiceReactions::react() {
    QFETCH(QString, messageId);
    QFETCH(QString, emoji);
    QFETCH(QString, action);
    openThread("f1");

    social()->react(messageId, emoji);
    if (action.isEmpty()) {
        // All checked right after the call. Being busy or pending would mean that a command had
        // been created.
        QVERIFY(!state().value("actionBusy").toBool());
        QVERIFY(!social()->reactionPending(messageId));
        QVERIFY(error().isEmpty());
        QVERIFY(moderated().isEmpty());
        return;
    }
    // Saved before it leaves.
    QVERIFY(social()->reactionPending(messageId));
    QVERIFY(state().value("actionBusy").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QCOMPARE(moderated().size(), 1);
    const QJsonObject body = moderated().first().body;
    QCOMPARE(moderated().first().method, QByteArray("POST"));
    QCOMPARE(body.value("id"), QJsonValue("f1"));
    // The service takes ids as text but sends a number: "101" becomes 101. A JSON text "101" would
    // not be equal to it.
    QCOMPARE(body.value("messageId"), QJsonValue(messageId.toLongLong()));
    QCOMPARE(body.value("version"), QJsonValue::fromVariant(state().value("thread").toMap().value("version")));
    // The version has to go out as a number too, not as text.
    QVERIFY(body.value("version").isDouble());
    QCOMPARE(body.value("action"), QJsonValue(action));
    QCOMPARE(body.value("requestId").toString().size(), 36);
    // Comparing the id with its own lower-case form fails on any capital letter.
    QCOMPARE(body.value("requestId").toString(), body.value("requestId").toString().toLower());
    // Taking a reaction off needs no emoji, and the field must be absent altogether, not merely
    // empty.
    if (action == "unreact")
        QVERIFY(!body.contains("emoji"));
    else
        QCOMPARE(body.value("emoji"), QJsonValue(emoji));

    // Confirmed: the command is gone and the reloaded history shows the reaction the server holds.
    QVERIFY(!social()->reactionPending(messageId));
    QVERIFY(error().isEmpty());
    // The operator's own reaction is kept under "self". The map is empty when there is none.
    const QVariantMap own = message(messageId).value("reactions").toMap().value("self").toMap();
    if (action == "unreact")
        QVERIFY(own.isEmpty());
    else
        QCOMPARE(own.value("emoji").toString(), emoji);
}

void TestTolvarSocialServiceReactions::tiktokOffersNothing() {
    openThread("k3");
    // Even with capability records that would allow it, a TikTok thread takes no reaction.
    QVariantMap withCapabilities = message("301");
    // An empty message is refused by canReact() in any case, so without this check the test could
    // pass for the wrong reason if 301 were not loaded.
    QVERIFY(!withCapabilities.isEmpty());
    // A record that allows everything, in the form canReact() below checks field by field. What is
    // left to refuse the reaction is the platform of the thread.
    const QVariantMap allowing{{"supported", true},        {"textFallback", false}, {"scope", "provider"},
                               {"recipientVisible", true}, {"canAdd", true},        {"canRemove", true}};
    withCapabilities.insert("reactionCapabilities", allowing);
    QVERIFY(!social()->canReact(withCapabilities));
    social()->react("301", "😀");
    QVERIFY(!state().value("actionBusy").toBool());
    QVERIFY(moderated().isEmpty());
}

void TestTolvarSocialServiceReactions::canReact() {
    openThread("f1");
    // canReact() judges the map it is given and not an id, which is why the tests below can hand
    // it altered copies of a real message.
    QVERIFY(social()->canReact(message("101")));
    QVERIFY(!social()->canReact(QVariantMap()));
    QVERIFY(!social()->canReact(message("107")));
    QVERIFY(!social()->canReact(message("108")));
    QVERIFY(!social()->canReact(message("m-9")));
    // Each field of a capability record counts; a missing "textFallback" counts as false.
    const QVariantMap allowing = message("101").value("reactionCapabilities").toMap();
    // Each round starts from fresh copies, so exactly one field is missing at a time. A missing
    // field counts as not allowed.
    for (const QString key : {"supported", "scope", "recipientVisible", "canAdd"}) {
        QVariantMap changed = message("101");
        QVariantMap record = allowing;
        record.remove(key);
        changed.insert("reactionCapabilities", record);
        QVERIFY2(!social()->canReact(changed), qPrintable(key));
    }
    QVariantMap fallback = message("101");
    QVariantMap record = allowing;
    // A reaction that would go out as plain text is not offered, even though all other fields
    // allow it.
    record.insert("textFallback", true);
    fallback.insert("reactionCapabilities", record);
    QVERIFY(!social()->canReact(fallback));
    // Taken out altogether, unlike the four fields above, this field does not stand in the way.
    record.remove("textFallback");
    fallback.insert("reactionCapabilities", record);
    QVERIFY(social()->canReact(fallback));
}

void TestTolvarSocialServiceReactions::replies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("error");
    // As a script value, undefined leaves the named field out of the reply. In rows with an empty
    // field name it changes nothing.
    const QJsonValue none = QJsonValue::Undefined;
    QTest::newRow("succeeded") << 200 << false << "" << none << false << "";
    QTest::newRow("failed") << 200 << false << "state" << QJsonValue("failed") << false << kNotSaved;
    // With status 200 the command is settled only if the reply gives a final state and names the
    // same message and action. Anything else leaves it open, since the reaction may or may not
    // have taken effect.
    QTest::newRow("state pending") << 200 << false << "state" << QJsonValue("pending") << true << kUnconfirmed;
    QTest::newRow("no state") << 200 << false << "state" << none << true << kUnconfirmed;
    QTest::newRow("another message id") << 200 << false << "messageId" << QJsonValue(999) << true << kUnconfirmed;
    QTest::newRow("another action") << 200 << false << "action" << QJsonValue("unreact") << true << kUnconfirmed;
    QTest::newRow("success false") << 200 << true << "" << none << true << kUnconfirmed;
    // A refusal with 400 or 409 is final, so the command is removed. 408, 429 and 503 do not tell
    // whether the request was carried out, and the command stays for a check.
    QTest::newRow("refused with 400") << 400 << true << "" << none << false << kNotSaved;
    QTest::newRow("refused with 409") << 409 << true << "" << none << false << kNotSaved;
    QTest::newRow("408 is unconfirmed") << 408 << true << "" << none << true << kUnconfirmed;
    QTest::newRow("429 is unconfirmed") << 429 << true << "" << none << true << kUnconfirmed;
    QTest::newRow("server error") << 503 << true << "" << none << true << kUnconfirmed;
}

void TestTolvarSocialServiceReactions::replies() {
    QFETCH(int, status);
    QFETCH(bool, failure);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(bool, pending);
    QFETCH(QString, error);
    openThread("f1");
    fake().script(kModerate, scripted([&](Script &script) {
                      script.status = status;
                      script.failure = failure;
                      script.field = field;
                      script.value = value;
                  }));
    reactAndSettle("101", "😀");
    QCOMPARE(social()->reactionPending("101"), pending);
    // The column variable `error` hides the method of the same name, hence the `this->`.
    QCOMPARE(this->error(), error);
    // Every outcome reloads the thread, which brings the reactions as the server has them.
    QVERIFY(!fake().received("inbox-detail").isEmpty());
    QVERIFY(!fake().received("inbox-messages").isEmpty());
}

void TestTolvarSocialServiceReactions::pendingBlocksAndRetrySendsTheSameRequest() {
    openThread("f1");
    // The script covers the first request only. The retry further down gets the fake's normal
    // answer and succeeds.
    fake().script(kModerate, scripted([](Script &script) {
                      script.field = "state";
                      script.value = "pending";
                  }));
    reactAndSettle("101", "😀");
    QVERIFY(social()->reactionPending("101"));
    QCOMPARE(error(), kUnconfirmed);

    // A pending reaction must be resolved first: neither the same nor another emoji is sent.
    social()->react("101", "😀");
    // If another emoji were sent now, two requests for one message would be open, and the outcome
    // of the first could no longer be told.
    social()->react("101", "👍");
    QVERIFY(!state().value("actionBusy").toBool());
    QCOMPARE(moderated().size(), 1);
    // Other messages are not blocked.
    QVERIFY(!social()->reactionPending("104"));

    social()->retryReaction("101");
    QVERIFY(state().value("actionBusy").toBool());
    // One request at a time.
    social()->retryReaction("101");
    // The second retry was made while the first was running. The total of two requests below shows
    // that it was ignored and not queued.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QCOMPARE(moderated().size(), 2);
    // The whole body is the same, including "requestId" and "version". The same request id is what
    // lets a server recognise a repeat and not carry it out twice.
    QCOMPARE(moderated().at(1).body, moderated().at(0).body);
    QVERIFY(!social()->reactionPending("101"));
    QVERIFY(error().isEmpty());

    // Nothing saved: nothing to retry.
    social()->retryReaction("101");
    QVERIFY(!state().value("actionBusy").toBool());
    // With no saved command there is no body to repeat, so the call ends without a request or an
    // error.
    QCOMPARE(moderated().size(), 2);
}

void TestTolvarSocialServiceReactions::refusedRetryRemovesTheCommand() {
    openThread("f1");
    // The two scripts are used in turn: the first request gets 503 and stays unconfirmed, the
    // retry gets 422 and is refused.
    fake().script(kModerate, scripted([](Script &script) {
                      script.status = 503;
                      script.failure = true;
                  }));
    fake().script(kModerate, scripted([](Script &script) {
                      script.status = 422;
                      script.failure = true;
                  }));
    reactAndSettle("101", "😀");
    QVERIFY(social()->reactionPending("101"));
    QCOMPARE(error(), kUnconfirmed);

    // A refused retry never leaves the reaction pending for good.
    social()->retryReaction("101");
    // Goes through the same rules as a first attempt: 422 is final, so the command goes and the
    // text changes from kUnconfirmed to kNotSaved.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QCOMPARE(moderated().size(), 2);
    QVERIFY(!social()->reactionPending("101"));
    QCOMPARE(error(), kNotSaved);
}

void TestTolvarSocialServiceReactions::savedReactionSurvivesARestart() {
    openThread("f1");
    // Leaves the request without a confirmed outcome, so the command is still saved when the
    // service restarts.
    fake().script(kModerate, scripted([](Script &script) { script.unprocessed = true; }));
    reactAndSettle("102", "👍");
    QVERIFY(social()->reactionPending("102"));
    // Kept aside because the recorded requests are cleared before the retry, which has to send
    // exactly this body.
    const QJsonObject first = moderated().first().body;
    QCOMPARE(first.value("action"), QJsonValue("unreact"));

    // Unlike init(), this does not remove the settings, so the new service finds the command the
    // old one had saved.
    QVERIFY(m_bench->restart());
    QVERIFY(m_bench->showList());
    QVERIFY(m_bench->open("f1"));
    QVERIFY(social()->reactionPending("102"));
    // Another thread of the same account has no saved reaction for that id.
    fake().clearReceived();
    social()->retryReaction("102");
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QCOMPARE(moderated().size(), 1);
    // The saved body is sent as it was, with the request id from before the restart. A command
    // built anew would differ in that id.
    QCOMPARE(moderated().first().body, first);
    QVERIFY(!social()->reactionPending("102"));
    QVERIFY(message("102").value("reactions").toMap().value("self").toMap().isEmpty());
}

void TestTolvarSocialServiceReactions::numericTextIdUsesOneKey() {
    openThread("f1");
    // Makes sure the message is known under its text id with the leading zero before that id is
    // used.
    QVERIFY(!message("0105").isEmpty());
    reactAndSettle("0105", "😀");
    QCOMPARE(moderated().size(), 1);
    // "0105" and 105 are the same message in two spellings. If the command were saved under one
    // and removed under the other, it would stay behind for good.
    QCOMPARE(moderated().first().body.value("messageId"), QJsonValue(105));
    // Removed under the key it was saved under: nothing of it is left in the settings.
    QVERIFY(!social()->reactionPending("0105"));
    // Reads the group directly, because reactionPending() looks under one spelling and could miss
    // an entry left under the other. A failure lists the keys that were found.
    QSettings settings;
    settings.beginGroup("tolvar/social/" + social()->scope() + "/reaction");
    QVERIFY2(settings.allKeys().isEmpty(), qPrintable(settings.allKeys().join(", ")));
    QVERIFY(error().isEmpty());
}

void TestTolvarSocialServiceReactions::replyForALeftThreadChangesNothing() {
    openThread("f1");
    fake().script(kModerate, scripted([](Script &script) { script.held = true; }));
    // The command is saved in this call, before the answer, so it exists when the thread is left.
    social()->react("101", "😀");
    // Answered once the other thread is open.
    social()->openThread("i2");
    // The answer is released only after the other thread has fully loaded; released sooner, it
    // might still arrive in the old one.
    QTRY_VERIFY_WITH_TIMEOUT(social()->threadId() == "i2" && state().value("historyReady").toBool(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, kWait);
    QCOMPARE(moderated().size(), 1);
    QCOMPARE(fake().releaseHeld(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    // The late answer belongs to f1, so the page of i2 shows nothing of it.
    QVERIFY(error().isEmpty());
    // Back in the thread, the reaction still waits for a check.
    QVERIFY(m_bench->open("f1"));
    // Nothing in the script makes the answer a failure, yet it is not applied once the thread has
    // been left. The command stays saved, so retryReaction() can still ask for the outcome.
    QVERIFY(social()->reactionPending("101"));
}

// As the class is defined in this .cpp, its moc code is included below, where the definition is
// already known.
TOLVAR_TEST_MAIN(TestTolvarSocialServiceReactions)
#include "tst_TolvarSocialServiceReactions.moc"
