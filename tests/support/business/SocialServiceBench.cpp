/*
 * Runs a signed-in social service whose requests pass through a counting transport. begin() does
 * the work for both start() and restart(): it makes the service, signs in, waits for the scope,
 * swaps in the counted transport and clears the fake's request records. Tests then act through
 * showList() and open(), which wait for idle(), or read the wire directly. Functions that reach
 * the service need a successful start() first.
 */
#include "support/business/SocialServiceBench.hpp"

#include <QNetworkReply>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

// The wire exists from the beginning, so wire() and settled() work before start(): 0 of 0 requests
// count as settled.
SocialServiceBench::SocialServiceBench(std::function<void(TolvarServiceConfig &)> tune)
    : m_tune(std::move(tune))
    , m_bench(std::make_unique<ServiceBench>())
    , m_wire(std::make_shared<Wire>()) {}

SocialServiceBench::~SocialServiceBench() = default;

bool SocialServiceBench::isReady() const {
    return m_bench->isReady();
}

bool SocialServiceBench::start() {
    m_bench->reset();
    return begin(true);
}

// Signing out comes before the service is destroyed. A second call finds no service and does
// nothing.
void SocialServiceBench::stop() {
    if (!m_service)
        return;
    m_service->signOut();
    m_service.reset();
}

// The service is dropped without signing out. The unread count is not awaited, because the kept
// state of the fake may no longer give the fixture's 4.
bool SocialServiceBench::restart() {
    m_service.reset();
    return begin(false);
}

bool SocialServiceBench::begin(bool fixtureUnread) {
    m_service = m_bench->makeService(m_tune);
    // Set before sign-in, so that no timer starts with a short interval. The value is an hour in
    // milliseconds, far beyond the waits here.
    SocialServiceTestHook::setIntervals(*social(), kLongInterval, kLongInterval, kLongInterval);
    if (!ServiceBench::signInDemo(*m_service))
        return false;
    // The scope is final once the line is known; its first unread snapshot has counted the fixture.
    if (!TestWait::until([this] { return !m_service->property("activeNumber").toString().isEmpty(); }, 20000))
        return false;
    if (fixtureUnread &&
        !TestWait::until([this] { return state().value(QStringLiteral("unreadCount")).toInt() == 4; }, 20000))
        return false;
    // From here on the social service keeps the context given here.
    QObject::disconnect(m_service.get(), &TolvarService::changed, m_service.get(), &TolvarService::syncSocialContext);
    // A wire per service keeps answers to an earlier service out of the new counts.
    m_wire = std::make_shared<Wire>();
    social()->setContext(social()->scope(), social()->dataFolder(), counted(m_wire));
    // The records are cleared only after running requests end, otherwise a late one could show up
    // in a test's own records.
    if (!TestWait::until([this] { return requestsSettled(); }, 20000))
        return false;
    fake().clearReceived();
    m_bench->server().clearRequests();
    return true;
}

TolvarSocialService *SocialServiceBench::social() const {
    return qobject_cast<TolvarSocialService *>(m_service->getSocial());
}

BusinessFakeSocial &SocialServiceBench::fake() {
    return m_bench->fake().social();
}

QVariantMap SocialServiceBench::state() const {
    return social()->getState();
}

// Covers the whole business service, including requests that bypass the counted transport and so
// are not seen by settled().
bool SocialServiceBench::requestsSettled() const {
    const auto replies = m_service->networkAccessManager()->findChildren<QNetworkReply *>();
    return std::none_of(replies.begin(), replies.end(), [](QNetworkReply *reply) { return reply->isRunning(); });
}

bool SocialServiceBench::idle() const {
    const QVariantMap now = state();
    return settled() && !now.value(QStringLiteral("historyBusy")).toBool() &&
           !now.value(QStringLiteral("inboxBusy")).toBool() && !now.value(QStringLiteral("actionBusy")).toBool() &&
           !now.value(QStringLiteral("sending")).toBool();
}

// With pages = 3 the first page is loaded by showing the page and moreThreads() runs twice. Each
// load must finish before the next is asked for. An empty list counts as failure.
bool SocialServiceBench::showList(int pages) {
    social()->setVisible(true);
    if (!TestWait::until([this] { return idle(); }, kWait))
        return false;
    for (int page = 1; page < pages; ++page) {
        social()->moreThreads();
        if (!TestWait::until([this] { return idle(); }, kWait))
            return false;
    }
    return !state().value(QStringLiteral("threads")).toList().isEmpty();
}

// The id is compared as well, so a history left ready by another thread does not pass.
bool SocialServiceBench::open(const QString &id) {
    social()->openThread(id);
    return TestWait::until([this] { return idle(); }, kWait) &&
           state().value(QStringLiteral("historyReady")).toBool() && social()->threadId() == id;
}

// The returned function holds the wire by shared pointer, so an answer that arrives after the
// bench moved to a new wire still has a valid place to count.
ChannelTransport SocialServiceBench::counted(const std::shared_ptr<Wire> &wire) {
    const ChannelTransport real = m_service->socialTransport();
    return [real, wire](const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                        JsonCompletion done) {
        ++wire->started;
        const int running = ++wire->running[operation];
        // Keeps the peak: if two requests of one operation overlap, running reaches 2 and the peak
        // stays 2 after both end.
        wire->mostRunning[operation] = std::max(wire->mostRunning.value(operation), running);
        const QString text = operation + QLatin1Char('?') + query.toString();
        real(operation, query, body, post, [wire, operation, text, done](int status, const QJsonObject &reply) {
            // Counted before done runs, because done may send the next request. A follow-up of the
            // same operation then takes running through 1, 0, 1 and is not taken for an overlap.
            ++wire->completed;
            --wire->running[operation];
            // Texts are in the order of the answers, not of sending, for example
            // "inbox?kind=dms&limit=100".
            wire->completedQueries.append(text);
            done(status, reply);
        });
    };
}

// Starts from a default script, so the caller sets only the members it cares about.
BusinessFakeSocial::Script
SocialServiceBench::scripted(const std::function<void(BusinessFakeSocial::Script &)> &change) {
    BusinessFakeSocial::Script script;
    change(script);
    return script;
}

// Keeps the order of the rows, and a row without an id gives an empty string.
QStringList SocialServiceBench::idsOf(const QVariantList &rows) {
    QStringList ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value(QStringLiteral("id")).toString());
    return ids;
}
