// Workflow plans of assistant replies: the plan rules, the builder page data and its script, the builder's
// navigation test, and which plan of the open conversation may open the builder window.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/replies/WorkflowPlan.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/business/WorkflowPlanFixture.hpp"

namespace {
constexpr int kWait = 20000;
constexpr qint64 kOwner = 7001;
const QString kApiHost = QStringLiteral("app.zarnith.example");
// Both hosts are accepted as API bases in the page data rows. The account host of the navigation
// rows is not among them, as builderNavigationAllowed takes it as a separate argument.
const QStringList kApiHosts{kApiHost, QStringLiteral("crm.zarnith.example")};
// Only the origin of this address reaches the expected page addresses; the path /app/api/v2 is
// dropped and replaced by the page's own path.
const QUrl kApiBase(QStringLiteral("https://app.zarnith.example/app/api/v2"));
// The plans are put into this conversation; kSecond only serves to switch away from it.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kSecond = QStringLiteral("5a1d3c7e-2b4f-4e6a-8d0c-9f1e2a3b4c5d");
// The notices are compared as whole texts, so a change of wording in the service has to be
// repeated here.
const QString kNewer = QStringLiteral("A newer plan replaces this one. Review the latest plan.");
const QString kFinish = QStringLiteral("Finish reviewing the remaining settings in this account first.");
const QString kStartFailed = QStringLiteral("The secure builder could not start. Install or update Microsoft Edge "
                                            "WebView2 Runtime, then reopen this draft.");
const QString kChanged =
    QStringLiteral("Your account or plan changed. Close this draft and reopen it from the right chat.");

// The object is taken by value, so the design a row starts from stays unchanged. An existing key
// is replaced.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value) {
    object.insert(key, value);
    return object;
}

// A nested QJsonObject is read as a copy, so the changed plan has to be inserted back into the
// design. Without a "plan" object the result gets one that holds just this key.
QJsonObject withPlan(const QJsonObject &design, const QString &key, const QJsonValue &value) {
    return with(design, QStringLiteral("plan"), with(design.value("plan").toObject(), key, value));
}

// The result has exactly one step, the changed copy of the first; further steps are dropped.
// Undefined removes the key, while Null stays in the step as a value, and the tests rely on that
// difference.
QJsonObject withStep(const QJsonObject &design, const QString &key, const QJsonValue &value) {
    QJsonObject step = design.value("steps").toArray().first().toObject();
    if (value.isUndefined())
        step.remove(key);
    else
        step.insert(key, value);
    return with(design, QStringLiteral("steps"), QJsonArray{step});
}

// Gives a list of a chosen length for the size limits. The entries are numbered from 0, so
// texts(81) ends with "Blocker 80".
QJsonArray texts(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("Blocker %1").arg(i));
    return list;
}

// The first argument is the owner and the second the actor. Both are the same user here, which the
// page data check requires when the plan belongs to no buyer.
QJsonObject plan() {
    return WorkflowPlanFixture::design(kOwner, kOwner);
}
} // namespace

// The slots up to navigation() call normalisePlan, builderPageData and builderNavigationAllowed on
// fixed data and need no session. The next ones, up to windowNoticesAConversationSwitch, start the
// shared bench, enter it and go through the supervisor, and the last one uses a builder of its
// own. Qt Test runs initTestCase before all of them wherever it is declared, and cleanup after
// every test and every data row.
class TestZarnithSupervisorWorkflow : public QObject {
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
    void stepKeepsOnlyItsFields();
    void pageData_data();
    void pageData();
    void scriptEscapesThePlan();
    void navigation_data();
    void navigation();

    void initTestCase();
    void cleanup();
    void onlyTheLatestPlanOpens();
    void planMustFitTheTarget_data();
    void planMustFitTheTarget();
    void windowNoticesAConversationSwitch();
    void builderOpenNeedsDataAndAValidPlan();

private:
    // Puts the designs into the first conversation as assistant replies and opens it; the ids.
    QStringList openWithPlans(const QList<QJsonObject> &designs);
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    std::unique_ptr<SupervisorBench> m_bench;
};

// A refused row spoils one thing in a design that the first row proves valid, so a failure points
// to a single rule.
void TestZarnithSupervisorWorkflow::normalise_data() {
    QTest::addColumn<QJsonObject>("design");
    QTest::addColumn<bool>("accepted");
    const QJsonObject valid = plan();
    QTest::newRow("valid") << valid << true;
    QTest::newRow("version 2") << with(valid, "version", 2) << false;
    // Text is not converted: "1" is refused even though it reads as a number.
    QTest::newRow("version as text") << with(valid, "version", "1") << false;
    QTest::newRow("owner 0") << with(valid, "ownerId", 0) << false;
    QTest::newRow("owner 1.5") << with(valid, "ownerId", 1.5) << false;
    // JSON numbers are doubles, so an id can carry a fraction or exceed 32 bits. The rows around
    // this one pin the range: 0 and 1.5 fail, 2147483647 passes and 2147483648 fails.
    QTest::newRow("owner past 2^31-1") << with(valid, "ownerId", 2147483648.0) << false;
    // The buyer id moves along with the owner id, because a buyer other than the owner is refused,
    // as the row with kOwner + 1 shows.
    QTest::newRow("owner 2^31-1") << withPlan(with(valid, "ownerId", 2147483647.0), "buyerId", 2147483647.0) << true;
    QTest::newRow("actor 1.5") << with(valid, "actorId", 1.5) << false;
    QTest::newRow("canBuild as number") << with(valid, "canBuild", 1) << false;
    // 80 entries are the most a list may hold: this row passes and the next, with 81, fails. The
    // missing topics have the same upper limit.
    QTest::newRow("80 blockers") << with(valid, "blockers", texts(80)) << true;
    QTest::newRow("81 blockers") << with(valid, "blockers", texts(81)) << false;
    QTest::newRow("81 missing topics") << with(valid, "missingTopics", texts(81)) << false;
    // The length of each entry is limited as well: a single text of 4001 characters is enough to
    // refuse the plan.
    QTest::newRow("blocker of 4001") << with(valid, "blockers", QJsonArray{QString(4001, 'b')}) << false;
    QTest::newRow("buyer is the owner") << withPlan(valid, "buyerId", double(kOwner)) << true;
    QTest::newRow("buyer other than the owner") << withPlan(valid, "buyerId", double(kOwner + 1)) << false;
    QTest::newRow("question without text")
        << withPlan(valid, "question", QJsonObject{{"options", QJsonArray()}}) << false;
    // The question has its text here, so it is the number of options that refuses it.
    QTest::newRow("13 options") << withPlan(valid, "question", QJsonObject{{"text", "Which?"}, {"options", texts(13)}})
                                << false;
    QTest::newRow("inbound without mode") << withPlan(valid, "inbound", QJsonObject{{"name", "Desk"}}) << false;
    QTest::newRow("answer not text") << withPlan(valid, "answers", QJsonObject{{"greeting", 3}}) << false;
    QTest::newRow("definition of 101 nodes")
        << withPlan(valid, "definition", QJsonObject{{"name", "n"}, {"nodes", QJsonArray(texts(101))}}) << false;
    // Missing settings refuse the whole plan, unlike a missing "detail", which
    // stepKeepsOnlyItsFields shows being replaced by an empty text.
    QTest::newRow("step without settings") << withStep(valid, "settings", QJsonValue::Undefined) << false;
    QTest::newRow("settings not an array") << withStep(valid, "settings", QJsonObject()) << false;
    QTest::newRow("setting without value")
        << withStep(valid, "settings", QJsonArray{QJsonObject{{"label", "Source"}}}) << false;
    QTest::newRow("step not an object") << with(valid, "steps", QJsonArray{"s1"}) << false;
    // These three are the control characters a label may contain. The two rows below take one from
    // between LF and CR, U+000B, and the last one before the space, U+001F.
    QTest::newRow("tab, LF and CR pass") << withStep(valid, "label", "One\ttwo\nthree\rfour") << true;
    QTest::newRow("U+000B fails") << withStep(valid, "label", QStringLiteral("One\vtwo")) << false;
    QTest::newRow("U+001F fails") << withStep(valid, "detail", QString(QChar(0x1f))) << false;
    // The letters alone already take 131072 bytes, so the keys and quotes around them push the
    // object past the limit.
    QTest::newRow("whole object past 131072 bytes") << withPlan(valid, "notes", QString(131072, 'n')) << false;
}

void TestZarnithSupervisorWorkflow::normalise() {
    QFETCH(QJsonObject, design);
    QFETCH(bool, accepted);
    const QJsonObject normalised = normalisePlan(design);
    // A refusal shows as an empty object; there is no separate error value.
    QCOMPARE(!normalised.isEmpty(), accepted);
    // A result passes again unchanged.
    QCOMPARE(normalisePlan(normalised), normalised);
}

// Shows which defects are repaired instead of refusing the plan. A missing text becomes empty, a
// missing list becomes an empty array, an unknown step key is dropped, and a flag of the wrong
// type becomes false.
void TestZarnithSupervisorWorkflow::stepKeepsOnlyItsFields() {
    QJsonObject design = withStep(plan(), "detail", QJsonValue::Undefined);
    design = withStep(design, "extra", "dropped");
    design = withStep(design, "actionLabel", QJsonValue::Null);
    // A text never switches the flag on: "yes" here and "true" for canPrepareAgent below both end
    // as false. canBuild is stricter, since a number there refuses the whole plan.
    design = withStep(design, "needsSetup", "yes");
    design.remove("setupTasks");
    design.insert("canPrepareAgent", "true");
    const QJsonObject normalised = normalisePlan(design);
    const QJsonObject step = normalised.value("steps").toArray().first().toObject();
    QCOMPARE(step.value("detail"), QJsonValue(""));
    QVERIFY(!step.contains("extra"));
    // Null is a permitted value for this key, so it has to remain in the step and not be dropped
    // or turned into an empty text.
    QVERIFY(step.contains("actionLabel") && step.value("actionLabel").isNull());
    QCOMPARE(step.value("needsSetup"), QJsonValue(false));
    QCOMPARE(normalised.value("setupTasks"), QJsonValue(QJsonArray()));
    QCOMPARE(normalised.value("canPrepareAgent"), QJsonValue(false));
    // The plan object itself is kept as received.
    QCOMPARE(normalised.value("plan"), design.value("plan"));
}

// An empty "url" marks a row whose page data must be refused. The signed-in user is kOwner in
// every row, so the rows vary the design, the API base and the target around that user.
void TestZarnithSupervisorWorkflow::pageData_data() {
    QTest::addColumn<QJsonObject>("design");
    QTest::addColumn<QUrl>("apiBase");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("url");
    const QString owner = QString::number(kOwner);
    const QString origin = QStringLiteral("https://app.zarnith.example");
    const QJsonObject agent = WorkflowPlanFixture::agentDesign(kOwner, kOwner);
    QTest::newRow("workflow") << plan() << kApiBase << "workflow" << origin + "/app/workflow/new";
    QTest::newRow("agent") << agent << kApiBase << "agent" << origin + "/app/voiceai/wizard";
    // A buyer workspace's plan: the owner is the buyer, not the signed-in user.
    QTest::newRow("buyer workspace") << withPlan(WorkflowPlanFixture::design(42, kOwner), "buyerId", 42) << kApiBase
                                     << "workflow" << origin + "/app/buyer-workspaces/42/workflow/new";
    // The buyer here is the owner, which normalisePlan accepts. The refusal therefore comes from
    // the agent target, which does not go with a buyer.
    QTest::newRow("agent with a buyer") << withPlan(agent, "buyerId", double(kOwner)) << kApiBase << "agent"
                                        << "";
    QTest::newRow("workflow with a pending question")
        << withPlan(plan(), "question", QJsonObject{{"text", "Which list?"}}) << kApiBase << "workflow"
        << "";
    QTest::newRow("workflow with a blocker") << with(plan(), "blockers", texts(1)) << kApiBase << "workflow"
                                             << "";
    QTest::newRow("workflow that cannot build") << with(plan(), "canBuild", false) << kApiBase << "workflow"
                                                << "";
    QTest::newRow("agent not prepared") << with(agent, "canPrepareAgent", false) << kApiBase << "agent"
                                        << "";
    QTest::newRow("actor absent") << WorkflowPlanFixture::design(kOwner, 0) << kApiBase << "workflow"
                                  << "";
    // The actor has to be the signed-in user: 7002 is refused for user 7001 although the owner
    // matches.
    QTest::newRow("another actor") << WorkflowPlanFixture::design(kOwner, kOwner + 1) << kApiBase << "workflow"
                                   << "";
    // Without a matching buyer the owner must be the signed-in user. The buyer workspace row may
    // have owner 42 only because its plan also names buyer 42.
    QTest::newRow("another owner") << WorkflowPlanFixture::design(kOwner + 1, kOwner) << kApiBase << "workflow"
                                   << "";
    QTest::newRow("unknown target") << plan() << kApiBase << "draft"
                                    << "";
    QTest::newRow("http API base") << plan() << QUrl("http://app.zarnith.example/app/api/v2") << "workflow"
                                   << "";
    // This host begins with an accepted one, so a comparison by prefix would wrongly let it pass.
    QTest::newRow("API base on another host") << plan() << QUrl("https://app.zarnith.example.org/") << "workflow"
                                              << "";
    QTest::newRow("API base on port 8443") << plan() << QUrl("https://app.zarnith.example:8443/") << "workflow"
                                           << "";
    QTest::newRow("API base with user info") << plan() << QUrl("https://u@app.zarnith.example/") << "workflow"
                                             << "";
    // 443 is the default port of https, so it is accepted and left out of the result. The crm host
    // shows that the page address follows the API base and not the first host in the list.
    QTest::newRow("API base on port 443") << plan() << QUrl("https://crm.zarnith.example:443/app") << "workflow"
                                          << "https://crm.zarnith.example/app/workflow/new";
    Q_UNUSED(owner)
}

void TestZarnithSupervisorWorkflow::pageData() {
    QFETCH(QJsonObject, design);
    QFETCH(QUrl, apiBase);
    QFETCH(QString, target);
    QFETCH(QString, url);
    const QJsonObject data = builderPageData(design, apiBase, QString::number(kOwner), target, kApiHosts);
    QCOMPARE(data.value("url").toString(), url);
    if (url.isEmpty()) {
        // A refusal must leave nothing behind, neither title nor script; an empty address alone
        // would not be enough.
        QVERIFY(data.isEmpty());
        return;
    }
    // Built from the host alone, so the row with port 443 also expects an origin without a port.
    QCOMPARE(data.value("origin").toString(), QStringLiteral("https://") + apiBase.host());
    QCOMPARE(data.value("title").toString(), target == "agent" ? "Agent setup" : "Workflow draft");
    // The script posts its messages to this exact object, so the name zarnithBuilder is shared
    // with whatever receives them and cannot be changed on one side only.
    QVERIFY(data.value("script").toString().contains("window.webkit.messageHandlers.zarnithBuilder.postMessage"));
}

void TestZarnithSupervisorWorkflow::scriptEscapesThePlan() {
    // The name holds what is harmless in JSON but not in a script: a closing script tag, and two
    // separators that older JavaScript treats as line ends inside a string.
    const QString name = QStringLiteral("</script><b>x</b>\u2028line\u2029para");
    const QJsonObject design = withPlan(plan(), "definition", QJsonObject{{"name", name}, {"nodes", QJsonArray()}});
    const QString script =
        builderPageData(design, kApiBase, QString::number(kOwner), "workflow", kApiHosts).value("script").toString();
    QVERIFY(!script.contains("DATA"));
    QVERIFY(!script.contains(QChar(0x2028)) && !script.contains(QChar(0x2029)));
    QVERIFY(!script.contains("</script>"));
    // 13 is the length of "const data = ", so start is the first character of the embedded JSON.
    const qsizetype start = script.indexOf("const data = ") + 13;
    // JSON writes a line break inside a string as an escape, so the first ";\n" after start is the
    // end of the statement and cannot come from the plan.
    const QString embedded = script.mid(start, script.indexOf(";\n", start) - start);
    QVERIFY(!embedded.contains('<'));
    QVERIFY(embedded.contains(QStringLiteral("\\u003c/script>\\u003cb>x\\u003c/b>\\u2028line\\u2029para")));
    // The escapes are JSON's own: the embedded text still reads as the page data.
    const QJsonObject data = QJsonDocument::fromJson(embedded.toUtf8()).object();
    // The script gets the path alone, while the "url" of the page data itself includes the origin.
    QCOMPARE(data.value("url").toString(), "/app/workflow/new");
    QCOMPARE(data.value("target").toString(), "workflow");
    // After parsing, the name equals the one put in, so the escaping loses nothing.
    QCOMPARE(data.value("design").toObject().value("plan").toObject().value("definition").toObject().value("name"),
             QJsonValue(name));
}

// An address passes if it uses https on the default port, has no user info, names exactly one of
// the two hosts and has no "api" segment in its path. Each refused row breaks one of these
// conditions, apart from the javascript address, which has no host at all.
void TestZarnithSupervisorWorkflow::navigation_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("dashboard") << "https://app.zarnith.example/app/dashboard" << true;
    QTest::newRow("port 443") << "https://app.zarnith.example:443/app/workflow/new" << true;
    QTest::newRow("account host") << "https://account.zarnith.example/signin" << true;
    // Only a whole path segment counts, so a word that merely begins with "api" passes.
    QTest::newRow("apiary") << "https://app.zarnith.example/apiary/hives" << true;
    // The query is not searched, so "/api/" inside it does no harm.
    QTest::newRow("api in a query") << "https://app.zarnith.example/app/dashboard?next=/api/" << true;
    QTest::newRow("api segment") << "https://app.zarnith.example/app/api/v2/workflows" << false;
    // The segment counts without a slash after it and in any letter case.
    QTest::newRow("ends in /API") << "https://app.zarnith.example/app/API" << false;
    // %61 is the letter a, so this path means /api/x. The test has to look at the decoded path, or
    // the encoded form would slip through.
    QTest::newRow("percent-encoded a") << "https://app.zarnith.example/%61pi/x" << false;
    QTest::newRow("mixed case on the account host") << "https://account.zarnith.example/Api/" << false;
    QTest::newRow("another host") << "https://outside.example/offer" << false;
    QTest::newRow("a host below the origin") << "https://evil.app.zarnith.example/" << false;
    QTest::newRow("http") << "http://app.zarnith.example/app/dashboard" << false;
    QTest::newRow("port 8443") << "https://app.zarnith.example:8443/app/dashboard" << false;
    QTest::newRow("user info") << "https://user@app.zarnith.example/app/dashboard" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
}

void TestZarnithSupervisorWorkflow::navigation() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(builderNavigationAllowed(QUrl(url), QUrl("https://app.zarnith.example"), "account.zarnith.example"),
             allowed);
}

// The bench is only built here. Each test that needs a session starts it itself, because cleanup
// stops it again.
void TestZarnithSupervisorWorkflow::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisorWorkflow::cleanup() {
    // Runs after the rows of the plain function tests as well, so stop() is also called on a bench
    // that was not started.
    m_bench->stop();
}

// The replies are added before the conversation is opened, so that opening it loads them. If it
// does not open, the list is empty, and the callers notice through their check of the size.
QStringList TestZarnithSupervisorWorkflow::openWithPlans(const QList<QJsonObject> &designs) {
    const QStringList ids = WorkflowPlanFixture::append(m_bench->assistant(), kFirst, designs);
    return m_bench->open(kFirst) ? ids : QStringList();
}

void TestZarnithSupervisorWorkflow::onlyTheLatestPlanOpens() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    // The plans have to name the signed-in user, who is known only after entering. toLongLong()
    // gives 0 for a text that is not a number, which the next check catches.
    const qint64 user = supervisor()->identity().toLongLong();
    QVERIFY(user > 0);
    // Both designs are equal, so only their order can explain why the first is refused and the
    // last one opens.
    const QStringList ids =
        openWithPlans({WorkflowPlanFixture::design(user, user), WorkflowPlanFixture::design(user, user)});
    QCOMPARE(ids.size(), 2);
    // The rows carry the normalised plan.
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->messageModel().rows().size() >= 2, kWait);

    supervisor()->workflow(ids.first(), "workflow");
    QCOMPARE(supervisor()->getError(), kNewer);
    // A refused plan sets the error and opens no window.
    QVERIFY(!supervisor()->builder()->browser());

    supervisor()->workflow(ids.last(), "workflow");
    auto *browser = supervisor()->builder()->browser();
    QVERIFY(browser);
    QCOMPARE(browser->windowTitle(), QStringLiteral("Workflow draft · Zarnith"));
    // This executable has no web engine: the window says so and offers nothing to continue.
    QCOMPARE(browser->hintText(), kStartFailed);
    QVERIFY(!browser->canContinue());
    // The path is read before close(), because the window is gone afterwards and the browser
    // pointer must not be used any more.
    const QString profile = browser->profilePath();
    QVERIFY(QFileInfo(profile).isDir());
    supervisor()->builder()->close();
    QVERIFY(!supervisor()->builder()->browser());
    // The profile folder lasts only as long as the window: closing has to remove it from the disk
    // as well.
    QVERIFY(!QFileInfo::exists(profile));
}

// A row names only the kind of plan. The design itself needs the id of the signed-in user, which
// does not exist yet when the rows are made.
void TestZarnithSupervisorWorkflow::planMustFitTheTarget_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::newRow("agent for a plan with a buyer") << "buyer"
                                                   << "agent";
    QTest::newRow("workflow with a pending question") << "question"
                                                      << "workflow";
    QTest::newRow("plan without an actor") << "no actor"
                                           << "workflow";
}

void TestZarnithSupervisorWorkflow::planMustFitTheTarget() {
    QFETCH(QString, kind);
    QFETCH(QString, target);
    m_bench->start();
    QVERIFY(m_bench->enter());
    const qint64 user = supervisor()->identity().toLongLong();
    // An actor id of 0 makes the fixture's plan without an actor. The "question" kind replaces
    // this design below with one for a workflow.
    QJsonObject design = WorkflowPlanFixture::agentDesign(user, kind == "no actor" ? 0 : user);
    if (kind == "buyer")
        design = withPlan(design, "buyerId", double(user));
    else if (kind == "question")
        design = withPlan(WorkflowPlanFixture::design(user, user), "question", QJsonObject{{"text", "Which list?"}});
    const QStringList ids = openWithPlans({design});
    QCOMPARE(ids.size(), 1);
    supervisor()->workflow(ids.first(), target);
    // The plan is the latest of the conversation, so the notice is the one about unfinished
    // settings and not the one about a newer plan.
    QCOMPARE(supervisor()->getError(), kFinish);
    QVERIFY(!supervisor()->builder()->browser());
}

void TestZarnithSupervisorWorkflow::windowNoticesAConversationSwitch() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    const qint64 user = supervisor()->identity().toLongLong();
    const QStringList ids = openWithPlans({WorkflowPlanFixture::design(user, user)});
    QCOMPARE(ids.size(), 1);
    supervisor()->workflow(ids.first(), "workflow");
    QVERIFY(supervisor()->builder()->browser());
    QVERIFY(m_bench->open(kSecond));
    // Switching the conversation leaves the window open. The change is noticed when the user
    // continues: the hint then names it and continuing is no longer offered.
    supervisor()->builder()->browser()->continueToDraft();
    QCOMPARE(supervisor()->builder()->browser()->hintText(), kChanged);
    QVERIFY(!supervisor()->builder()->browser()->canContinue());
}

void TestZarnithSupervisorWorkflow::builderOpenNeedsDataAndAValidPlan() {
    ZarnithSupervisorBuilder builder;
    const QJsonObject data =
        builderPageData(plan(), kApiBase, QString::number(kOwner), QStringLiteral("workflow"), kApiHosts);
    builder.open(data, [] { return true; });
    // A QPointer turns null when its object is deleted. It can therefore show below that the old
    // window is really gone, and at once, since no event loop runs in between.
    QPointer<ZarnithSupervisorBuilder::Browser> first = builder.browser();
    QVERIFY(first);
    // Each of these only deletes the current window.
    builder.open({}, [] { return true; });
    QVERIFY(!first && !builder.browser());
    // A window is opened again so that the next refused call has one to delete.
    builder.open(data, [] { return true; });
    first = builder.browser();
    // The data is valid this time, and the check that answers false is what refuses it.
    builder.open(data, [] { return false; });
    QVERIFY(!first && !builder.browser());
    // A missing check counts as a refusal, not as permission.
    builder.open(data, {});
    QVERIFY(!builder.browser());
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorWorkflow)
#include "tst_ZarnithSupervisorWorkflow.moc"
