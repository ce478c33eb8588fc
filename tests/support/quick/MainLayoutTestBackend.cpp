/*
 * Gives QML tests of the main layout control over what the application sees from outside: unread
 * counts served by the fake business server, the reachability of the SIP line, and calls from a
 * second SIP client. Counters let a test check which requests were made or are still open. The
 * calling client is set up at the first ring and kept for later ones; ringing and hanging up wait
 * for the call to reach the expected state and report whether it did.
 */
#include "support/quick/MainLayoutTestBackend.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QQmlEngine>
#include <algorithm>
#include <utility>

#include "service/TolvarService.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

// The order of the members matters: they are destroyed from last to first, so the call, the
// account and the iterator go before the peer whose core they use.
struct MainLayoutTestBackend::Caller {
    VorlanePeer peer;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<vorlane::Account> account;
    std::shared_ptr<vorlane::Call> call;
};

QPointer<BusinessFake> MainLayoutTestBackend::s_fake;

MainLayoutTestBackend *MainLayoutTestBackend::create(QQmlEngine *, QJSEngine *) {
    static auto *instance = new MainLayoutTestBackend();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

MainLayoutTestBackend::MainLayoutTestBackend(QObject *parent)
    : QObject(parent) {}

MainLayoutTestBackend::~MainLayoutTestBackend() = default;

void MainLayoutTestBackend::useFake(BusinessFake *fake) {
    s_fake = fake;
}

int MainLayoutTestBackend::requestCount(const QString &path) const {
    // -1 means that there is no fake, so a test can tell it from a path that got no requests.
    return s_fake ? int(s_fake->server().requests(path).size()) : -1;
}

int MainLayoutTestBackend::messagingCallCount(const QString &method) const {
    return s_fake ? int(s_fake->messaging().calls().count(method)) : -1;
}

int MainLayoutTestBackend::pendingRequests(QObject *service, const QString &path) const {
    auto *tolvar = qobject_cast<TolvarService *>(service);
    if (!tolvar)
        return -1;
    // Replies are children of their manager and may linger there after finishing, hence the check
    // for unfinished ones.
    const auto replies = tolvar->networkAccessManager()->findChildren<QNetworkReply *>();
    return int(std::count_if(replies.cbegin(), replies.cend(), [&path](const QNetworkReply *reply) {
        // Compares the path alone: a request for "/a/b?x=1" counts for "/a/b".
        return !reply->isFinished() && reply->url().path() == path;
    }));
}

void MainLayoutTestBackend::setSmsUnread(int count) {
    if (!s_fake)
        return;
    // A single party carries the whole count, so the unread total equals the count given.
    const QJsonObject party{{QStringLiteral("phone"), QStringLiteral("(555) 201-3344")},
                            {QStringLiteral("latest"), QStringLiteral("2026-12-02T11:00:00.000Z")},
                            {QStringLiteral("lastMsg"), QStringLiteral("Thanks!")},
                            {QStringLiteral("unreadCount"), count}};
    s_fake->messaging().setResult(QStringLiteral("getUserSmsPartiesV2"), QJsonArray{party});
}

void MainLayoutTestBackend::setLiveChatUnread(int count) {
    if (!s_fake)
        return;
    QJsonArray conversations = s_fake->liveChat().conversations();
    for (qsizetype i = 0; i < conversations.size(); ++i) {
        QJsonObject row = conversations.at(i).toObject();
        // The first conversation takes the whole count and the others are set to 0: a count of 3
        // over three conversations gives 3, 0, 0. With no conversations the count has nowhere to
        // go.
        const int unread = i == 0 ? count : 0;
        row.insert(QStringLiteral("unread"), unread > 0);
        row.insert(QStringLiteral("unreadCount"), unread);
        // The row is a copy, so it must be put back into the array.
        conversations.replace(i, row);
    }
    s_fake->liveChat().setConversations(conversations);
}

void MainLayoutTestBackend::setLineReachable(bool reachable, int timeoutMs) {
    if (!s_fake)
        return;
    auto &board = vorlane::Switchboard::instance();
    // Applies whether the line goes up or down, so a test that shortened the timeout passes the
    // usual one when it restores the line.
    board.setRequestTimeoutMs(timeoutMs);
    board.setReachable(BusinessFakeAccount::sipLine().domain.toStdString(), reachable);
}

void MainLayoutTestBackend::refreshRegistrations() {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) { core->refreshRegisters(); });
}

bool MainLayoutTestBackend::ringFromPeer() {
    const auto line = BusinessFakeAccount::sipLine();
    const std::string domain = line.domain.toStdString();
    // Later rings reuse the registered caller.
    if (!m_caller) {
        auto caller = std::make_unique<Caller>();
        // The registrar must know the user before the peer's account tries to register.
        vorlane::Switchboard::instance().addUser(domain, "caller", "caller-secret");
        if (!caller->peer.start())
            return false;
        caller->iterator = std::make_unique<PeerIterator>(caller->peer.core());
        caller->account = caller->peer.addAccount("caller", domain, "caller-secret");
        if (!TestWait::until([&] { return caller->account->getState() == vorlane::RegistrationState::Ok; }))
            return false;
        // Kept only once registered; after a failed attempt the member stays null and the next
        // ring starts afresh.
        m_caller = std::move(caller);
    }
    m_caller->call = m_caller->peer.core()->inviteAddressWithParams(
        vorlane::Address::parse("sip:" + line.username.toStdString() + "@" + domain), nullptr);
    const auto call = m_caller->call;
    // Waits until the caller's side hears ringing, which shows that the invitation reached the
    // line; no call at all gives false.
    return call && TestWait::until([&] { return call->getState() == vorlane::CallState::OutgoingRinging; });
}

bool MainLayoutTestBackend::peerHangsUp() {
    // Takes the call out of the caller, so a second hang-up returns false, while the local pointer
    // keeps the call alive until it is released.
    const auto call = m_caller ? std::exchange(m_caller->call, nullptr) : nullptr;
    if (!call)
        return false;
    call->terminate();
    return TestWait::until([&] { return call->getState() == vorlane::CallState::Released; });
}

bool MainLayoutTestBackend::missedCallFromPeer() {
    // Hangs up only if the line rang; nothing here answers the call in between, so it ends as a
    // missed one.
    return ringFromPeer() && peerHangsUp();
}
