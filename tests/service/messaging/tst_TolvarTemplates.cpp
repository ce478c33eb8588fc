// The CRM's message templates against the fake: the searched list loaded page by page, single templates
// loaded, created, changed and deleted, the checks before sending and the failure texts.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

// Each test calls the service as the app would, waits for it to settle, then compares what it
// exposes (properties and signals) with what the fake received and now stores. The bench is built
// once for the whole run, while a new signed-in service is made for every test and every data row.
// Calls return before their reply arrives, so results are read only after idle() or a signal spy
// has waited. Canned or held replies apply to the next request, so they are set up just before the
// call they are meant for. The error text table is the exception: it calls a static function
// directly, with no request.
Q_DECLARE_METATYPE(HttpResponse)

namespace {
const QString kRefreshFirst = QStringLiteral("Refresh this template before saving it.");
const QString kTooLong = QStringLiteral("The title or message is too long.");
const QString kEnterBoth = QStringLiteral("Enter a title and message.");
const QString kChanged = QStringLiteral("This template changed on another device. Refresh it and try again.");
const QString kUnavailable = QStringLiteral("Templates are unavailable. Please try again.");
const QString kUnconfirmed = QStringLiteral("The result couldn't be confirmed. Refresh templates before trying again.");
const QByteArray kCollection = QByteArray(BusinessFakeTemplates::kPath);

// An empty code or message leaves its key out instead of sending an empty string, so
// failure(QString()) gives an empty "error" object. The rows "without code" need this to show what
// the status alone decides.
QJsonObject failure(const QString &code, const QString &message = QString()) {
    QJsonObject error;
    if (!code.isEmpty())
        error.insert("code", code);
    if (!message.isEmpty())
        error.insert("message", message);
    return {{"success", false}, {"error", error}};
}

// Only "can_create" is named under permissions, which lets pagination() check that a permission
// absent from the reply reads as false. Empty pagination leaves the whole key out.
QJsonObject page(const QJsonObject &pagination, int rows = 1) {
    QJsonArray templates;
    for (int i = 0; i < rows; ++i)
        templates.append(QJsonObject{{"id", QStringLiteral("p%1").arg(i)}, {"title", "Row"}, {"preview", "Text"}});
    QJsonObject data{{"templates", templates}, {"permissions", QJsonObject{{"can_create", true}}}};
    if (!pagination.isEmpty())
        data.insert("pagination", pagination);
    return {{"success", true}, {"data", data}};
}
} // namespace

// Qt Test runs the private slots as tests and fills the table of a test from the slot with the
// same name plus "_data". The helpers stay outside the slots section so that they are not run as
// tests.
class TestTolvarTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchText_data();
    void searchText();
    void listPreview_data();
    void listPreview();
    void pagination_data();
    void pagination();
    void morePagesAppend();
    void onlyLatestRefreshCounts();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void createChangeAndDelete();
    void identifiersAreEncoded();
    void errorText_data();
    void errorText();
    void failedCalls_data();
    void failedCalls();
    void expiredTokenIsRefreshedOnce();
    void signedOut();

private:
    // Goes through m_bench, so it can be used only once initTestCase() has built the bench.
    [[nodiscard]] BusinessFakeTemplates &fake() { return m_bench->fake().templates(); }
    [[nodiscard]] bool idle() const;
    [[nodiscard]] QStringList titles() const;

    // Declared before the service because members are destroyed in reverse order: a service that
    // is still alive goes before the bench it was made from.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarTemplates::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    // A failure here makes Qt Test skip all the test functions, so none of them has to check the
    // bench again.
    QVERIFY(m_bench->isReady());
}

void TestTolvarTemplates::init() {
    // Runs before each data row as well as each plain test. The tests count on an empty store and
    // an empty request log: searchText(), for example, expects exactly one GET and only the rows
    // it added itself.
    m_bench->reset();
    m_service = m_bench->makeService();
    QVERIFY(ServiceBench::signInDemo(*m_service));
}

void TestTolvarTemplates::cleanup() {
    // A failed QVERIFY or QCOMPARE leaves its test function at once, so signing out is done here
    // and not at the end of each test.
    if (m_service)
        m_service->signOut();
    m_service.reset();
}

// Returns once neither flag is set, or when the time limit runs out. This works because the
// service raises its flag before the call returns, as searchText() checks right after
// refreshTemplates(). A call that sends nothing raises no flag, so the wait then ends at once.
bool TestTolvarTemplates::idle() const {
    return TestWait::until(
        [this] {
            return !m_service->property("templatesLoading").toBool() && !m_service->property("templateBusy").toBool();
        },
        20000);
}

// Keeps the order of the list property, so comparing with it checks the order of the rows as well
// as their titles.
QStringList TestTolvarTemplates::titles() const {
    QStringList list;
    for (const QVariant &row : m_service->property("messageTemplates").toList())
        list.append(row.toMap().value("title").toString());
    return list;
}

void TestTolvarTemplates::searchText_data() {
    QTest::addColumn<QString>("typed");
    // Tells a missing "search" parameter from an empty one, because queryValue() is expected to be
    // an empty string when the parameter is absent.
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("spaces around a word") << "  word  " << true << "word" << QStringList{"A word"};
    // Trimming leaves nothing to search for, so the parameter is left out and all three templates
    // come back.
    QTest::newRow("only spaces") << "   " << false << QString() << QStringList{"A word", "C++ & co", "Other"};
    // An unencoded ampersand would end the parameter early and a plus sign can be read as a space,
    // so this text only survives the trip if both are percent-encoded.
    QTest::newRow("plus and ampersand") << "C++ & co" << true << "C++ & co" << QStringList{"C++ & co"};
}

void TestTolvarTemplates::searchText() {
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    fake().add("A word", "Body");
    fake().add("C++ & co", "Body");
    fake().add("Other", "Body");

    m_service->refreshTemplates(typed);
    QVERIFY(m_service->property("templatesLoading").toBool());
    QVERIFY(idle());
    const auto requests = fake().received("GET");
    QCOMPARE(requests.size(), 1);
    const auto &request = requests.first();
    QCOMPARE(request.queryValue("page"), QStringLiteral("1"));
    QCOMPARE(request.queryValue("limit"), QStringLiteral("50"));
    QCOMPARE(request.hasQuery("search"), sent);
    QCOMPARE(request.queryValue("search"), search);
    QCOMPARE(titles(), found);
    QCOMPARE(m_service->property("templateError").toString(), QString());
}

// The list shows a short extract of each template: a long text ends after a whole word with an ellipsis, never
// in the middle of a word as if the sentence stopped there.
void TestTolvarTemplates::listPreview_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("preview");
    QTest::newRow("short") << "Thanks for your order."
                           << "Thanks for your order.";
    // The text up to "warehouse" is 55 characters long and " tomorrow" would make it 64, past the
    // 60 seen in the next row, so the cut falls back to the end of the previous word.
    QTest::newRow("long")
        << "Thanks for your order. Your parcel leaves our warehouse tomorrow morning and arrives soon."
        << QStringLiteral("Thanks for your order. Your parcel leaves our warehouse…");
    // There is no space to fall back to, so the first 60 of the 70 characters are kept and the
    // ellipsis follows them.
    QTest::newRow("one long word") << QString(70, 'x') << QString(60, 'x') + QStringLiteral("…");
}

void TestTolvarTemplates::listPreview() {
    QFETCH(QString, content);
    QFETCH(QString, preview);
    fake().add("Greeting", content);
    m_service->refreshTemplates(QString());
    QVERIFY(idle());
    const QVariantList rows = m_service->property("messageTemplates").toList();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toMap().value("preview").toString(), preview);
}

void TestTolvarTemplates::pagination_data() {
    QTest::addColumn<QJsonObject>("pagination");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<QString>("nextPage");

    // Two pages of 50 cover all 100 rows, so nothing is left. With a total of 101 in the next row,
    // one template remains and page 3 is asked for. The refresh itself requested page 1, so the
    // next page follows from the page named in the reply.
    QTest::newRow("page 2 of 100") << QJsonObject{{"page", 2}, {"limit", 50}, {"total", 100}} << false << QString();
    QTest::newRow("page 2 of 101") << QJsonObject{{"page", 2}, {"limit", 50}, {"total", 101}} << true << "3";
    QTest::newRow("no pagination") << QJsonObject() << false << QString();
    // A missing page counts as 1 and a missing limit as 50: 1 × 50 is less than 51, so page 2
    // exists.
    QTest::newRow("defaults fill the gaps") << QJsonObject{{"total", 51}} << true << "2";
}

void TestTolvarTemplates::pagination() {
    QFETCH(QJsonObject, pagination);
    QFETCH(bool, hasMore);
    QFETCH(QString, nextPage);

    // The canned page serves the refresh only. The request from moreTemplates() further down meets
    // the fake's normal list, and just its page number matters there.
    fake().answerNext(200, page(pagination));
    m_service->refreshTemplates();
    QVERIFY(idle());
    QCOMPARE(m_service->property("templateHasMore").toBool(), hasMore);
    QVERIFY(m_service->property("templatesCanCreate").toBool());
    QVERIFY(!m_service->property("templatesCanUpdate").toBool());

    // Drops the refresh from the log, so the count below covers moreTemplates() alone: no request
    // without a next page, otherwise one.
    fake().clearReceived();
    m_service->moreTemplates();
    QVERIFY(idle());
    const auto requests = fake().received("GET");
    QCOMPARE(requests.size(), nextPage.isEmpty() ? 0 : 1);
    if (!nextPage.isEmpty())
        QCOMPARE(requests.first().queryValue("page"), nextPage);
}

void TestTolvarTemplates::morePagesAppend() {
    // 120 templates fill pages of 50, 50 and 20. The number is padded to three digits (T000 to
    // T119) so that sorting by title and by order of creation give the same list.
    for (int i = 0; i < 120; ++i)
        fake().add(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), "Body");
    m_service->refreshTemplates();
    QVERIFY(idle());
    QCOMPARE(titles().size(), 50);
    QVERIFY(m_service->property("templateHasMore").toBool());

    // A second request while the page is loading is not sent.
    fake().holdNext();
    m_service->moreTemplates();
    QVERIFY(m_service->property("templatesLoading").toBool());
    m_service->moreTemplates();
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, 20000);
    QCOMPARE(fake().releaseHeld(), 1);
    QVERIFY(idle());
    // One GET from the refresh and one from the first moreTemplates(). The call made while that
    // page was loading added none, and it wasn't queued for later either.
    QCOMPARE(fake().received("GET").size(), 2);
    QCOMPARE(titles().size(), 100);

    m_service->moreTemplates();
    QVERIFY(idle());
    const QStringList all = titles();
    QCOMPARE(all.size(), 120);
    QCOMPARE(all.first(), QStringLiteral("T000"));
    QCOMPARE(all.last(), QStringLiteral("T119"));
    QVERIFY(!m_service->property("templateHasMore").toBool());
    // After the last page a further call sends nothing, so the count stays at three, one for each
    // page.
    m_service->moreTemplates();
    QVERIFY(idle());
    QCOMPARE(fake().received("GET").size(), 3);
}

void TestTolvarTemplates::onlyLatestRefreshCounts() {
    fake().add("alpha", "Body");
    fake().add("beta", "Body");
    fake().holdNext();
    m_service->refreshTemplates("alpha");
    // Waiting until the fake holds the "alpha" request makes sure that this one is withheld and
    // the "beta" request is answered.
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, 20000);
    m_service->refreshTemplates("beta");
    // Succeeds while the first request is still open, so the loading flag follows the newest
    // refresh and not every outstanding one.
    QVERIFY(idle());
    QCOMPARE(titles(), QStringList{"beta"});

    // Created only after the "beta" list has arrived, so any signal it counts would come from the
    // late "alpha" reply.
    QSignalSpy changed(m_service.get(), &TolvarService::templatesChanged);
    QCOMPARE(fake().releaseHeld(), 1);
    // The first reply arrives and is ignored.
    QVERIFY(MessagingProbe::repliesHandled(*m_service));
    QCOMPARE(titles(), QStringList{"beta"});
    QCOMPARE(changed.size(), 0);
}

void TestTolvarTemplates::checksBeforeSaving_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");

    const QString euro = QStringLiteral("€");
    // The title is measured in UTF-8 bytes, not characters. The euro sign takes three bytes, so
    // 255 of them make 765 bytes and are refused, while the 85 in the next row make exactly 255
    // and pass.
    QTest::newRow("255 three-byte characters") << QString() << QString() << euro.repeated(255) << "Body" << kTooLong;
    QTest::newRow("85 three-byte characters") << QString() << QString() << euro.repeated(85) << "Body" << QString();
    // Together with the next row this marks the exact edge: 10000 bytes are accepted and one more
    // is refused.
    QTest::newRow("content of 10001 bytes") << QString() << QString() << "Title" << QString(10001, 'x') << kTooLong;
    QTest::newRow("content of 10000 bytes") << QString() << QString() << "Title" << QString(10000, 'x') << QString();
    QTest::newRow("blank title") << QString() << QString() << "   "
                                 << "Body" << kEnterBoth;
    QTest::newRow("blank content") << QString() << QString() << "Title"
                                   << " \n " << kEnterBoth;
    // A non-empty identifier makes the save a change, which needs a revision, and one made of
    // spaces counts as missing. The rows above have no identifier and create a template, so they
    // need none.
    QTest::newRow("existing template without revision") << "t1"
                                                        << "  "
                                                        << "Title"
                                                        << "Body" << kRefreshFirst;
}

void TestTolvarTemplates::checksBeforeSaving() {
    QFETCH(QString, id);
    QFETCH(QString, revision);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, error);
    fake().add("Existing", "Body");

    QSignalSpy saved(m_service.get(), &TolvarService::templateSaved);
    m_service->saveTemplate(id, revision, title, content);
    if (!error.isEmpty()) {
        // Read without waiting, because these checks run inside saveTemplate() itself. The busy
        // flag is never left set and nothing reaches the fake.
        QCOMPARE(m_service->property("templateError").toString(), error);
        QVERIFY(!m_service->property("templateBusy").toBool());
        QVERIFY(idle());
        QVERIFY(fake().received().isEmpty());
        return;
    }
    QVERIFY(saved.wait(20000));
    QCOMPARE(fake().received("POST").size(), 1);
    QCOMPARE(fake().count(), 2);
    // The list is loaded again after the save.
    QVERIFY(idle());
    // This test never asks for the list itself, so two titles can only come from the reload after
    // the save.
    QCOMPARE(titles().size(), 2);
}

void TestTolvarTemplates::createChangeAndDelete() {
    fake().add("Existing", "Body");
    fake().setPermissions(true, true, false);
    // The letter "e" occurs in both "Existing" and "Greeting", so the template created below still
    // matches when the search is repeated. The spaces are trimmed, and the reload is expected to
    // send just "e".
    m_service->refreshTemplates("  e  ");
    QVERIFY(idle());
    QVERIFY(m_service->property("templatesCanCreate").toBool());
    QVERIFY(m_service->property("templatesCanUpdate").toBool());
    QVERIFY(!m_service->property("templatesCanDelete").toBool());

    // Created: the reply's template, then the list again from page 1 with the same search.
    QSignalSpy saved(m_service.get(), &TolvarService::templateSaved);
    fake().clearReceived();
    // A blank identifier and revision count as none, so this is sent as a POST. The title is
    // trimmed, but the content keeps its leading spaces and line break, since they may be part of
    // the message.
    m_service->saveTemplate(" ", " ", "  Greeting  ", "  Hello there\n");
    QVERIFY(m_service->property("templateBusy").toBool());
    QVERIFY(saved.wait(20000));
    const QVariantMap created = saved.first().first().toMap();
    QCOMPARE(created.value("title").toString(), QStringLiteral("Greeting"));
    QCOMPARE(created.value("content").toString(), QStringLiteral("  Hello there\n"));
    const auto post = fake().received("POST");
    QCOMPARE(post.size(), 1);
    // QUuid::fromString() gives a null value for text that isn't a UUID, so this checks the form
    // of the request identifier and not merely that it is there.
    QCOMPARE(QUuid::fromString(post.first().body.value("requestId").toString()).isNull(), false);
    QVERIFY(!post.first().body.contains("revision"));
    QVERIFY(idle());
    const auto reload = fake().received("GET");
    QCOMPARE(reload.size(), 1);
    QCOMPARE(reload.first().queryValue("page"), QStringLiteral("1"));
    QCOMPARE(reload.first().queryValue("search"), QStringLiteral("e"));
    QCOMPARE(titles(), (QStringList{"Existing", "Greeting"}));

    // Loaded, then changed with its revision sent back untrimmed.
    const QString id = created.value("id").toString();
    QSignalSpy loaded(m_service.get(), &TolvarService::templateLoaded);
    m_service->loadTemplate("  " + id + " ");
    QVERIFY(loaded.wait(20000));
    const QVariantMap full = loaded.first().first().toMap();
    QCOMPARE(full.value("id").toString(), id);
    QCOMPARE(full.value("revision").toString(), QStringLiteral("1"));
    fake().clearReceived();
    // The new template starts at revision 1 and this change moves it to 2. That is why saving with
    // "1" again further down is stale and the deletion uses "2".
    m_service->saveTemplate(id, "1", "Greeting", "Hello again");
    // The spy still holds the signal from the creation, but wait() only counts signals emitted
    // after it starts, so this does wait for the change.
    QVERIFY(saved.wait(20000));
    const auto patch = fake().received("PATCH");
    QCOMPARE(patch.size(), 1);
    QCOMPARE(patch.first().body.value("revision"), QJsonValue("1"));
    QCOMPARE(patch.first().body.value("values").toObject(),
             (QJsonObject{{"title", "Greeting"}, {"content", "Hello again"}}));
    QCOMPARE(fake().find(id).value("content").toString(), QStringLiteral("Hello again"));
    QVERIFY(idle());

    // A stale revision is refused by the server; the right one deletes, with its body.
    m_service->saveTemplate(id, "1", "Greeting", "Third");
    // A refused save is seen through the error property, so the test polls that instead of waiting
    // for a signal.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("templateError").toString(), kChanged, 20000);
    QVERIFY(!m_service->property("templateBusy").toBool());
    QSignalSpy deleted(m_service.get(), &TolvarService::templateDeleted);
    fake().clearReceived();
    // Spaces around both values are stripped: the signal carries the plain identifier and the
    // request body the revision "2".
    m_service->deleteTemplate(" " + id + " ", " 2 ");
    QVERIFY(deleted.wait(20000));
    QCOMPARE(deleted.first().first().toString(), id);
    const auto removal = fake().received("DELETE");
    QCOMPARE(removal.size(), 1);
    QCOMPARE(removal.first().body.value("revision"), QJsonValue("2"));
    QVERIFY(!removal.first().body.value("requestId").toString().isEmpty());
    QVERIFY(idle());
    QCOMPARE(titles(), QStringList{"Existing"});
    // The text left by the refused save is gone again after the successful deletion.
    QCOMPARE(m_service->property("templateError").toString(), QString());
}

void TestTolvarTemplates::identifiersAreEncoded() {
    const QString id = fake().add("Odd", "Body", "a/b c~ü");
    QSignalSpy loaded(m_service.get(), &TolvarService::templateLoaded);
    m_service->loadTemplate(id);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(loaded.first().first().toMap().value("id").toString(), id);
    QSignalSpy deleted(m_service.get(), &TolvarService::templateDeleted);
    m_service->deleteTemplate(id, "1");
    QVERIFY(deleted.wait(20000));
    // The slash must become %2F, or the identifier would split into two path segments. The space
    // becomes %20 and "ü" its two UTF-8 bytes, C3 and BC, while "~" is allowed in a URL as it is
    // and stays.
    const QByteArray encoded = kCollection + "/a%2Fb%20c~%C3%BC";
    const auto requests = fake().received();
    // Requests are picked by position, load first and deletion second, because a reload of the
    // list may follow them in the log.
    QCOMPARE(requests.at(0).target, encoded);
    QCOMPARE(requests.at(1).method, QByteArray("DELETE"));
    QCOMPARE(requests.at(1).target, encoded);
    QCOMPARE(fake().count(), 0);

    // Empty identifiers and revisions are ignored without a word.
    QVERIFY(idle());
    // Cleared only after idle(), so that nothing still running from the deletion is logged among
    // the calls below, which must send nothing.
    fake().clearReceived();
    m_service->loadTemplate("  ");
    m_service->deleteTemplate(id, " ");
    m_service->deleteTemplate(" ", "1");
    QVERIFY(!m_service->property("templateBusy").toBool());
    QCOMPARE(m_service->property("templateError").toString(), QString());
    QVERIFY(fake().received().isEmpty());
}

// The rows fix the order in which status, code and message decide. Status 400 has no text of its
// own, so it is used where the code alone should choose. An unknown code falls back to the
// server's message, and without one to the general text.
void TestTolvarTemplates::errorText_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("text");

    const QString noAccess = QStringLiteral("Templates aren't available for this account.");
    const QString suspended = QStringLiteral("Template changes are temporarily unavailable.");
    const QString gone = QStringLiteral("That template no longer exists. Refresh the list.");
    const QString invalid = QStringLiteral("Check the template title and message, then try again.");
    // Status 401 wins over any code: the same code gives the "temporarily unavailable" text with
    // status 403 below.
    QTest::newRow("401 whatever the code")
        << 401 << failure("operations_suspended") << "Your session expired. Sign in again to use templates.";
    QTest::newRow("403 without code") << 403 << failure(QString()) << noAccess;
    QTest::newRow("access denied code") << 400 << failure("templates_access_denied") << noAccess;
    QTest::newRow("403 operations suspended") << 403 << failure("operations_suspended") << suspended;
    // The code is also read from the top level of the body when there is no "error" object.
    QTest::newRow("top-level code") << 400 << QJsonObject{{"code", "operations_suspended"}} << suspended;
    // Status 403 means "no access" only when no code is given. With an unknown code the server's
    // own message is shown.
    QTest::newRow("403 with another code falls through") << 403 << failure("other", "Shown as is") << "Shown as is";
    QTest::newRow("409 without code") << 409 << failure(QString()) << kChanged;
    QTest::newRow("template changed code") << 400 << failure("template_changed") << kChanged;
    QTest::newRow("404") << 404 << QJsonObject() << gone;
    QTest::newRow("not found code") << 400 << failure("template_not_found") << gone;
    QTest::newRow("422") << 422 << failure(QString()) << invalid;
    QTest::newRow("invalid value code") << 400 << failure("invalid_template_value") << invalid;
    QTest::newRow("429") << 429 << QJsonObject() << "Too many template requests. Wait a moment and try again.";
    // Status 0 stands for no HTTP reply at all. The server may still have carried out the request,
    // so the text asks for a refresh before another try.
    QTest::newRow("no answer") << 0 << QJsonObject() << kUnconfirmed;
    QTest::newRow("500 with a message") << 500 << failure("boom", "Maintenance until noon.")
                                        << "Maintenance until noon.";
    QTest::newRow("500 without a message") << 500 << failure("boom") << kUnavailable;
    QTest::newRow("codes are case-sensitive") << 400 << failure("Template_Changed") << kUnavailable;
    // A 200 status isn't enough: without "success" in the body the reply counts as a failure.
    QTest::newRow("200 without success") << 200 << QJsonObject{{"data", QJsonObject()}} << kUnavailable;
}

void TestTolvarTemplates::errorText() {
    QFETCH(int, status);
    QFETCH(QJsonObject, body);
    QFETCH(QString, text);
    // The function takes the raw body, so the row's object is serialised first. An empty object
    // arrives as "{}" and not as an empty body.
    QCOMPARE(TolvarService::templateErrorText(status, QJsonDocument(body).toJson()), text);
}

void TestTolvarTemplates::failedCalls_data() {
    QTest::addColumn<QString>("operation");
    // A column type must be known to Qt's meta-type system, which is what the Q_DECLARE_METATYPE
    // at the top is for.
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<QString>("text");

    const auto answer = [](int status, const QJsonObject &body) { return BusinessFakeServer::json(status, body); };
    // Takes the body as plain text, unlike the lambda above, so it can send something that doesn't
    // parse as JSON along with a successful status.
    QTest::newRow("page: 200 that is not JSON") << "page" << ServiceBench::json(200, "<html>") << kUnavailable;
    QTest::newRow("page: 500 with a message")
        << "page" << answer(500, failure("x", "Down for maintenance.")) << "Down for maintenance.";
    QTest::newRow("load: 404") << "load" << answer(404, QJsonObject())
                               << QStringLiteral("That template no longer exists. Refresh the list.");
    QTest::newRow("change: 409 without code") << "save" << answer(409, failure(QString())) << kChanged;
    QTest::newRow("change: operations suspended") << "save" << answer(403, failure("operations_suspended"))
                                                  << QStringLiteral("Template changes are temporarily unavailable.");
    QTest::newRow("delete: 404") << "delete" << answer(404, QJsonObject())
                                 << "That template no longer exists. Refresh the list.";
}

void TestTolvarTemplates::failedCalls() {
    QFETCH(QString, operation);
    QFETCH(HttpResponse, response);
    QFETCH(QString, text);
    fake().add("Kept", "Body");
    m_service->refreshTemplates();
    QVERIFY(idle());
    // Leaves only the failing call in the log, so the count of one below rules out both a reload
    // and an automatic retry.
    fake().clearReceived();

    QSignalSpy done(m_service.get(), &TolvarService::templateSaved);
    // Set after the first refresh has finished, otherwise that refresh would use up the prepared
    // failure.
    fake().answerNext(response);
    if (operation == "page")
        m_service->refreshTemplates();
    else if (operation == "load")
        m_service->loadTemplate("t1");
    else if (operation == "save")
        m_service->saveTemplate("t1", "1", "Kept", "Changed");
    else
        m_service->deleteTemplate("t1", "1");
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("templateError").toString(), text, 20000);
    QVERIFY(idle());
    // Nothing reloads after a failure, and nothing changed on the server.
    QCOMPARE(fake().received().size(), 1);
    // The spy watches templateSaved only, so this says something chiefly for the "save" rows: a
    // refused change must not be reported as saved.
    QCOMPARE(done.size(), 0);
    QCOMPARE(fake().find("t1").value("content").toString(), QStringLiteral("Body"));
    // A failed load, change or deletion leaves the shown list as it was. For a failed page the
    // contents of the list are left open.
    if (operation != "page")
        QCOMPARE(titles(), QStringList{"Kept"});
}

void TestTolvarTemplates::expiredTokenIsRefreshedOnce() {
    fake().add("Kept", "Body");
    // The token is revoked on the server only, so the service still sends it, is refused, gets a
    // new one and repeats the request. The caller sees the list and no error, and the count of one
    // shows that the token was renewed a single time.
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    m_service->refreshTemplates();
    QVERIFY(idle());
    QCOMPARE(titles(), QStringList{"Kept"});
    QCOMPARE(m_bench->fake().account().refreshCount(), 1);
    QCOMPARE(m_service->property("templateError").toString(), QString());
}

void TestTolvarTemplates::signedOut() {
    fake().add("Kept", "Body");
    fake().holdNext();
    m_service->refreshTemplates("Kept");
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, 20000);
    // Signing out with a request still open must clear the loading flag and the list at once,
    // without waiting for the reply.
    m_service->signOut();
    QVERIFY(!m_service->property("templatesLoading").toBool());
    QVERIFY(m_service->property("messageTemplates").toList().isEmpty());
    // The late reply belongs to the session that has ended. The list is checked again below and
    // must still be empty.
    fake().releaseHeld();

    m_service->refreshTemplates("Kept");
    QCOMPARE(m_service->property("templateError").toString(), QStringLiteral("Sign in to use templates."));
    QVERIFY(!m_service->property("templatesLoading").toBool());
    QVERIFY(m_service->property("messageTemplates").toList().isEmpty());
    // The one request is the held one from before the sign-out. The refresh made afterwards was
    // refused in the service itself, which is why its error could be read without waiting.
    QCOMPARE(fake().received().size(), 1);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the class.
TOLVAR_TEST_MAIN(TestTolvarTemplates)
#include "tst_TolvarTemplates.moc"
