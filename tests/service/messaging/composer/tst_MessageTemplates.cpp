// The message templates against a local HTTP server: pages and their permissions, replies of a replaced list or a
// reset dropped, the checks before saving, the calls of one template and the texts of failures.
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "service/messaging/composer/MessageTemplates.hpp"
#include "support/HttpResponder.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// The target as the server sees it, with the leading "/crm/" that the url callback in make() puts
// before each path. Keys of m_answers start from it, so a request to a different path misses its
// answer and gets 404.
const QString kCollection = QStringLiteral("/crm/mobile/messaging/templates");

// Serves both directions: the bodies of the server's answers here and the request bodies sent by
// the callback in make().
QByteArray json(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

HttpResponse reply(int status, const QJsonObject &body) {
    HttpResponse response;
    response.status = status;
    response.body = json(body);
    return response;
}

// A page of `rows` templates named after their page, with the permissions and pagination given.
HttpResponse page(int number, int rows, int total, const QJsonObject &permissions = {}) {
    // The ids let a test tell where a row came from: row 0 of page 2 is "p2-0". The pagination
    // reports a limit of 2 although the requests ask for 50, so a total of 3 leaves one row for a
    // second page.
    QJsonArray templates;
    for (int i = 0; i < rows; ++i)
        templates.append(QJsonObject{{"id", QStringLiteral("p%1-%2").arg(number).arg(i)}, {"title", "Row"}});
    const QJsonObject data{{"templates", templates},
                           {"permissions", permissions},
                           {"pagination", QJsonObject{{"page", number}, {"limit", 2}, {"total", total}}}};
    return reply(200, {{"success", true}, {"data", data}});
}

// The answer to a call on one template, used alike for loading, creating, changing and deleting.
// It holds nothing but the id, which is what the tests compare.
HttpResponse single(const QString &id) {
    return reply(200, {{"success", true}, {"data", QJsonObject{{"template", QJsonObject{{"id", id}}}}}});
}
} // namespace

// Each test registers answers with answer(), builds its templates with make() and drives them
// through real HTTP to m_server. The server runs in the same thread, so requests, replies and
// signals move on only while a test waits in the event loop. What was sent is then read back from
// m_requests.
class TestMessageTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedOutLoadsNothing();
    void pagesAppendWithTheirPermissions();
    void searchIsEncodedInTheQuery();
    void onlyTheLatestListCounts();
    void resetVoidsRepliesUnderWay();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void createChangeAndDelete();
    void failedCallKeepsTheList();
    void errorText_data();
    void errorText();
    void writesAnnounceOnlyChanges();

private:
    // The callbacks inside the result capture this test object and read its members when called,
    // so a test can still change m_signedIn or add answers afterwards.
    [[nodiscard]] std::unique_ptr<MessageTemplates> make();
    [[nodiscard]] QStringList requests() const;
    [[nodiscard]] bool idle(const MessageTemplates &templates) const;
    // A second answer for the same request replaces the first, and an answer stays valid for
    // repeated requests, which the reloads in createChangeAndDelete() rely on.
    void answer(const QString &request, const HttpResponse &response) { m_answers.insert(request, response); }

    QTcpServer m_server;
    QNetworkAccessManager m_network;
    bool m_signedIn = true;
    // Answers by "METHOD target"; every other request gets 404.
    QHash<QString, HttpResponse> m_answers;
    // In order of arrival, including requests that got 404 or whose answer is held back. Tests
    // address single bodies by index, so an additional request shifts the ones after it.
    QList<HttpRequest> m_requests;
    // Requests still in flight when a test's templates are gone: their answers must not reach them.
    QList<QPointer<QNetworkReply>> m_replies;
};

void TestMessageTemplates::initTestCase() {
    // Port 0 lets the system pick a free port. make() asks the server for the number, so parallel
    // runs don't collide.
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            HttpResponder::serve(socket, [this](const HttpRequest &request) {
                // Recorded before the answer is looked up, so a request counts as soon as it
                // arrives, whatever becomes of its reply.
                m_requests.append(request);
                // The target is compared as sent, percent codes included. A wrongly encoded search
                // or id therefore finds no answer and fails the test through the 404.
                return m_answers.value(QString::fromLatin1(request.method + ' ' + request.target),
                                       reply(404, {{"success", false}}));
            });
    });
}

// The server and the network manager live on across tests; what is cleared here is the state a
// test leaves behind, so that counts and indexes of requests start from zero.
void TestMessageTemplates::init() {
    m_signedIn = true;
    m_answers.clear();
    m_requests.clear();
}

// Runs after the test function has returned and its templates are destroyed, also when a failed
// check left it early. createChangeAndDelete(), for one, ends without waiting for its last list.
void TestMessageTemplates::cleanup() {
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_replies))
        if (reply) {
            // This must come before abort(), which emits finished itself: the handler connected in
            // make() would otherwise run its completion for templates that are gone. Its context
            // is this test object, so the connection doesn't end with the templates.
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    m_replies.clear();
}

std::unique_ptr<MessageTemplates> TestMessageTemplates::make() {
    MessageTemplates::Access access;
    access.url = [this](const QString &path) {
        // The path goes in with the last arg() call, so percent codes in it, such as "%20", aren't
        // taken for placeholders.
        return QUrl(QStringLiteral("http://127.0.0.1:%1/crm/%2").arg(m_server.serverPort()).arg(path));
    };
    access.request = [this](const QUrl &url, const QJsonObject &body, bool post, const QByteArray &method,
                            MessageTemplates::Completion done) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // A method given by name wins over the post flag. PATCH and DELETE go this way, and the
        // deletion needs it because it carries its revision in a body. Without a name the flag
        // chooses between POST and GET, and GET drops the body.
        QNetworkReply *reply = !method.isEmpty() ? m_network.sendCustomRequest(request, method, json(body))
                               : post            ? m_network.post(request, json(body))
                                                 : m_network.get(request);
        // Kept for cleanup(). The QPointer turns null once a finished reply is deleted, so the
        // list may hold entries that need no more work.
        m_replies.append(reply);
        connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
            reply->deleteLater();
            // Without an HTTP answer the status attribute is an invalid value and becomes 0, the
            // status that errorText_data() lists as "no answer". The deletion asked for above is
            // deferred, so the body can still be read here.
            done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
        });
    };
    access.signedIn = [this] { return m_signedIn; };
    return std::make_unique<MessageTemplates>(std::move(access));
}

QStringList TestMessageTemplates::requests() const {
    QStringList list;
    for (const HttpRequest &request : m_requests)
        list.append(QString::fromLatin1(request.method + ' ' + request.target));
    return list;
}

// Waits up to 20 seconds for both the list (isLoading) and the call on one template (isBusy). It
// returns true at once when nothing runs, so the action has to be started before it.
bool TestMessageTemplates::idle(const MessageTemplates &templates) const {
    return TestWait::until([&] { return !templates.isLoading() && !templates.isBusy(); }, 20000);
}

// The refusal comes within refresh() itself: the error is there without any waiting, and no
// loading state is left behind.
void TestMessageTemplates::signedOutLoadsNothing() {
    m_signedIn = false;
    const auto templates = make();
    templates->refresh("x");
    QCOMPARE(templates->error(), QString("Sign in to use templates."));
    QVERIFY(!templates->isLoading());
    QVERIFY(m_requests.isEmpty());
}

void TestMessageTemplates::pagesAppendWithTheirPermissions() {
    // Both pages report a total of 3, and their permissions differ on purpose: creating is allowed
    // on page 1 only, updating on page 2 only, and deleting turns from true into the string "yes",
    // which must not count as allowed.
    answer("GET " + kCollection + "?page=1&limit=50", page(1, 2, 3, {{"can_create", true}, {"can_delete", true}}));
    answer("GET " + kCollection + "?page=2&limit=50", page(2, 1, 3, {{"can_update", true}, {"can_delete", "yes"}}));
    const auto templates = make();
    QSignalSpy changed(templates.get(), &MessageTemplates::changed);
    // A search of blanks counts as none: the answer registered above has no search parameter, so
    // sending one would end in 404.
    templates->refresh("  ");
    QVERIFY(templates->isLoading());
    QVERIFY(idle(*templates));
    QCOMPARE(templates->rows().size(), 2);
    QVERIFY(templates->hasMore());
    QVERIFY(templates->canCreate());
    QVERIFY(!templates->canUpdate());
    QVERIFY(templates->canDelete());
    // A lower bound, since the test doesn't fix how many announcements one load makes.
    QVERIFY(changed.count() >= 2);

    templates->more();
    // A second request for more while the page loads asks for nothing.
    templates->more();
    QVERIFY(idle(*templates));
    // The second page is added to the first, 2 + 1 rows, and its row comes last.
    QCOMPARE(templates->rows().size(), 3);
    QCOMPARE(templates->rows().last().toMap().value("id").toString(), QString("p2-0"));
    QVERIFY(!templates->hasMore());
    // Permissions are those of the last page; only a true value allows.
    QVERIFY(!templates->canCreate());
    QVERIFY(templates->canUpdate());
    QVERIFY(!templates->canDelete());
    // One request for each page. Had the second more() asked as well, there would be three.
    QCOMPARE(requests().size(), 2);

    // Without more pages, more asks for nothing.
    templates->more();
    QCOMPARE(requests().size(), 2);
}

void TestMessageTemplates::searchIsEncodedInTheQuery() {
    // The surrounding blanks are trimmed and the rest is encoded: "+" becomes %2B, a space %20,
    // "&" %26 and "é" its two UTF-8 bytes %C3%A9. A bare "&" would end the parameter, and a bare
    // "+" can be read as a space.
    answer("GET " + kCollection + "?page=1&limit=50&search=a%2Bb%20%26%20%C3%A9", page(1, 1, 1));
    const auto templates = make();
    templates->refresh(" a+b & é ");
    QVERIFY(idle(*templates));
    // The search is kept trimmed but not encoded, as the user typed it.
    QCOMPARE(templates->search(), QString("a+b & é"));
    QCOMPARE(templates->rows().size(), 1);
    QCOMPARE(templates->error(), QString());
}

void TestMessageTemplates::onlyTheLatestListCounts() {
    std::function<void(const HttpResponse &)> late;
    HttpResponse held;
    // Instead of answering, the server hands over the function that sends the reply. The test
    // keeps it in late and so decides when the old list arrives.
    held.deferred = [&late](std::function<void(const HttpResponse &)> send) { late = std::move(send); };
    answer("GET " + kCollection + "?page=1&limit=50&search=old", held);
    answer("GET " + kCollection + "?page=1&limit=50&search=new", page(1, 1, 1));
    const auto templates = make();
    templates->refresh("old");
    // The first request must have reached the server before it is replaced. Until then late is
    // empty, and calling an empty std::function throws.
    QVERIFY(TestWait::until([&] { return bool(late); }, 20000));
    templates->refresh("new");
    // Idle is reached while the old request is still open, so the loading state follows the newest
    // list alone.
    QVERIFY(idle(*templates));
    QCOMPARE(templates->rows().size(), 1);

    // The reply of the replaced list arrives and changes nothing.
    QSignalSpy changed(templates.get(), &MessageTemplates::changed);
    // An ignored reply gives no signal of the templates to wait for, so the network manager's
    // finished marks its arrival. The spy is set up after the new list has ended and can't catch
    // that one.
    QSignalSpy finished(&m_network, &QNetworkAccessManager::finished);
    // Two rows instead of one, so the row count would show it if this reply were taken.
    late(page(1, 2, 2));
    QVERIFY(finished.wait(20000));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(templates->rows().size(), 1);
    QCOMPARE(templates->search(), QString("new"));
}

void TestMessageTemplates::resetVoidsRepliesUnderWay() {
    std::function<void(const HttpResponse &)> late;
    HttpResponse held;
    held.deferred = [&late](std::function<void(const HttpResponse &)> send) { late = std::move(send); };
    answer("GET " + kCollection + "/t1", held);
    // Two rows of 4 and a permission give reset() something to clear: rows, hasMore() and
    // canCreate() would all be unchanged by it on an empty list.
    answer("GET " + kCollection + "?page=1&limit=50", page(1, 2, 4, {{"can_create", true}}));
    const auto templates = make();
    templates->refresh(QString());
    QVERIFY(idle(*templates));
    QSignalSpy loaded(templates.get(), &MessageTemplates::loaded);
    // The id is trimmed: the held answer is registered for "/t1" without blanks, and late is set
    // only when that request comes in.
    templates->load(" t1 ");
    QVERIFY(templates->isBusy());
    // One call at a time.
    templates->load("t2");
    QVERIFY(TestWait::until([&] { return bool(late); }, 20000));

    // The reply for t1 is still held, so the busy state is ended by reset() and not by an answer.
    templates->reset();
    QVERIFY(!templates->isBusy());
    QVERIFY(templates->rows().isEmpty());
    QVERIFY(!templates->hasMore());
    QVERIFY(!templates->canCreate());
    QSignalSpy finished(&m_network, &QNetworkAccessManager::finished);
    // A successful answer on purpose: it would emit loaded if the call still counted, and it must
    // leave no error either.
    late(single("t1"));
    QVERIFY(finished.wait(20000));
    QCOMPARE(loaded.count(), 0);
    QVERIFY(!templates->isBusy());
    QCOMPARE(templates->error(), QString());
    // Looked at last, after the event loop has run long enough for a request of t2 to show up.
    QCOMPARE(requests().count("GET " + kCollection + "/t2"), 0);
}

// An empty id stands for a new template, a filled one for a change, which needs a revision as
// well. The expected text tells which check stopped the save.
void TestMessageTemplates::checksBeforeSaving_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");

    const QString enter = QStringLiteral("Enter a title and message.");
    const QString tooLong = QStringLiteral("The title or message is too long.");
    QTest::newRow("blank title") << ""
                                 << ""
                                 << "  "
                                 << "Text" << enter;
    QTest::newRow("blank message") << ""
                                   << ""
                                   << "Title"
                                   << " \n"
                                   << enter;
    // The limit counts UTF-8 bytes, not characters: 128 times "é" is 128 characters but 256 bytes,
    // one more than allowed.
    QTest::newRow("title over 255 bytes") << ""
                                          << "" << QString(128, QChar(0xe9)) << "Text" << tooLong;
    // One byte per "x" gives 10001 bytes, again one over the limit.
    QTest::newRow("message over 10000 bytes") << ""
                                              << ""
                                              << "Title" << QString(10001, 'x') << tooLong;
    QTest::newRow("a change without its revision") << "t1"
                                                   << " "
                                                   << "Title"
                                                   << "Text"
                                                   << "Refresh this template before saving it.";
}

// save() has to refuse before it starts a call, so the error is compared right after it, with no
// waiting.
void TestMessageTemplates::checksBeforeSaving() {
    QFETCH(QString, id);
    QFETCH(QString, revision);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, error);
    const auto templates = make();
    templates->save(id, revision, title, content);
    QCOMPARE(templates->error(), error);
    QVERIFY(!templates->isBusy());
    QVERIFY(m_requests.isEmpty());
}

// Each successful write is followed by a reload of the list, so the requests alternate: 0 list, 1
// POST, 2 list, 3 PATCH, 4 list, 5 DELETE, 6 list. The indexes and counts below follow from this
// order.
void TestMessageTemplates::createChangeAndDelete() {
    answer("POST " + kCollection, single("new"));
    answer("PATCH " + kCollection + "/t%201", single("t 1"));
    answer("DELETE " + kCollection + "/t%201", single("t 1"));
    answer("GET " + kCollection + "?page=1&limit=50&search=q", page(1, 1, 1));
    const auto templates = make();
    templates->refresh("q");
    QVERIFY(idle(*templates));
    QSignalSpy saved(templates.get(), &MessageTemplates::saved);
    QSignalSpy deleted(templates.get(), &MessageTemplates::deleted);

    // Without an id the save becomes a POST to the collection. The title is sent trimmed, as the
    // comparison of "values" below shows.
    templates->save("", "", " Title ", "Text");
    QVERIFY(templates->isBusy());
    QVERIFY(saved.wait(20000));
    QCOMPARE(saved.first().at(0).toMap().value("id").toString(), QString("new"));
    // The list is loaded again under the same search.
    QVERIFY(TestWait::until([this] { return m_requests.size() == 3; }, 20000));
    // The reload has to end before the next save, so that each call starts from an idle state and
    // the order of requests stays fixed.
    QVERIFY(idle(*templates));
    const QJsonObject created = QJsonDocument::fromJson(m_requests.at(1).body).object();
    QCOMPARE(created.value("values").toObject(), (QJsonObject{{"title", "Title"}, {"content", "Text"}}));
    // The request id is only required to be there, as its value isn't known to the test. A new
    // template has no revision to send.
    QVERIFY(!created.value("requestId").toString().isEmpty());
    QVERIFY(!created.contains("revision"));

    templates->save("t 1", "r7", "Title", "Text");
    // wait() needs a new emission, so the one from the creation doesn't satisfy it.
    QVERIFY(saved.wait(20000));
    QVERIFY(TestWait::until([this] { return m_requests.size() == 5; }, 20000));
    QVERIFY(idle(*templates));
    QCOMPARE(QJsonDocument::fromJson(m_requests.at(3).body).object().value("revision").toString(), QString("r7"));

    // Both arguments are trimmed: the request goes to "t%201", the body says "r8", and the signal
    // reports the id without its blanks.
    templates->remove(" t 1 ", " r8 ");
    QVERIFY(deleted.wait(20000));
    QCOMPARE(deleted.first().at(0).toString(), QString("t 1"));
    QVERIFY(TestWait::until([this] { return m_requests.size() == 7; }, 20000));
    QCOMPARE(QJsonDocument::fromJson(m_requests.at(5).body).object().value("revision").toString(), QString("r8"));
    QCOMPARE(requests(),
             (QStringList{"GET " + kCollection + "?page=1&limit=50&search=q", "POST " + kCollection,
                          "GET " + kCollection + "?page=1&limit=50&search=q", "PATCH " + kCollection + "/t%201",
                          "GET " + kCollection + "?page=1&limit=50&search=q", "DELETE " + kCollection + "/t%201",
                          "GET " + kCollection + "?page=1&limit=50&search=q"}));

    // A deletion needs an id and a revision.
    templates->remove("t 1", "");
    templates->remove("", "r9");
    QVERIFY(!templates->isBusy());
}

// The answer is a 409 with its code nested under "error"; errorText_data() has the case of a code
// at the top level.
void TestMessageTemplates::failedCallKeepsTheList() {
    answer("GET " + kCollection + "?page=1&limit=50", page(1, 2, 2));
    answer("PATCH " + kCollection + "/t1",
           reply(409, {{"success", false}, {"error", QJsonObject{{"code", "template_changed"}}}}));
    const auto templates = make();
    templates->refresh(QString());
    QVERIFY(idle(*templates));
    QSignalSpy saved(templates.get(), &MessageTemplates::saved);
    templates->save("t1", "r1", "Title", "Text");
    QVERIFY(TestWait::until([&] { return !templates->isBusy(); }, 20000));
    QCOMPARE(templates->error(), QString("This template changed on another device. Refresh it and try again."));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(templates->rows().size(), 2);
    // The list and the PATCH. A failed write doesn't reload the list, so the rows loaded before
    // stay on show beside the error.
    QCOMPARE(m_requests.size(), 2);
}

// Status and body together choose the text. A 401 or 404 has its own text even with an empty body,
// a known code decides for a 400, and a 500 passes on the server's message or, with a body that
// isn't JSON, falls back to the general text.
void TestMessageTemplates::errorText_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("expired session") << 401 << QByteArray("{}")
                                     << "Your session expired. Sign in again to use templates.";
    QTest::newRow("refused without a code")
        << 403 << QByteArray("{}") << "Templates aren't available for this account.";
    QTest::newRow("code at the top level")
        << 400 << QByteArray(R"({"code":"operations_suspended"})") << "Template changes are temporarily unavailable.";
    QTest::newRow("not found") << 404 << QByteArray() << "That template no longer exists. Refresh the list.";
    QTest::newRow("invalid value") << 422 << QByteArray() << "Check the template title and message, then try again.";
    QTest::newRow("too many") << 429 << QByteArray() << "Too many template requests. Wait a moment and try again.";
    QTest::newRow("no answer") << 0 << QByteArray()
                               << "The result couldn't be confirmed. Refresh templates before trying again.";
    QTest::newRow("server message") << 500 << QByteArray(R"({"error":{"message":"Down for repairs"}})")
                                    << "Down for repairs";
    QTest::newRow("nothing known") << 500 << QByteArray("<html>") << "Templates are unavailable. Please try again.";
}

void TestMessageTemplates::errorText() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(MessageTemplates::errorText(status, body), text);
}

// The setters are called directly, without any request. Each is called twice with the same value,
// so six writes make three announcements.
void TestMessageTemplates::writesAnnounceOnlyChanges() {
    const auto templates = make();
    QSignalSpy changed(templates.get(), &MessageTemplates::changed);
    templates->setHasMore(true);
    templates->setHasMore(true);
    templates->setError("Failed");
    templates->setError("Failed");
    templates->setRows({QVariantMap{{"id", "1"}}});
    // A new list with equal content: rows are compared by value, so setting them again stays
    // silent.
    templates->setRows({QVariantMap{{"id", "1"}}});
    QCOMPARE(changed.count(), 3);
    QVERIFY(templates->hasMore());
    QCOMPARE(templates->error(), QString("Failed"));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
TOLVAR_TEST_MAIN(TestMessageTemplates)
#include "tst_MessageTemplates.moc"
