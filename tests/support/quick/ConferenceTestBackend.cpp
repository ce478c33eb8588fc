#include "support/quick/ConferenceTestBackend.hpp"

#include <QQmlEngine>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr int kJoinTimeoutMs = 15000;

// Answers every incoming call; remembers the last one.
struct Answering : vorlane::CoreListener {
    std::shared_ptr<vorlane::Call> call;
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &changed,
                            vorlane::CallState state, const std::string &) override {
        call = changed;
        if (state == vorlane::CallState::IncomingReceived)
            changed->accept();
    }
};

} // namespace

struct ConferenceTestBackend::Peer {
    VorlanePeer core;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<Answering> answering = std::make_shared<Answering>();
};

ConferenceTestBackend *ConferenceTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new ConferenceTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

ConferenceTestBackend::ConferenceTestBackend() {
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"dana", "erik", "fay"})
        board.addUser(QuickTestDomain::kName, user, "secret");
}

ConferenceTestBackend::~ConferenceTestBackend() = default;

ConferenceTestBackend::Peer *ConferenceTestBackend::peer(const QString &user) {
    auto &slot = m_peers[user];
    if (!slot) {
        auto p = std::make_unique<Peer>();
        if (!p->core.start())
            return nullptr;
        p->core.core()->addListener(p->answering);
        p->iterator = std::make_unique<PeerIterator>(p->core.core());
        auto account = p->core.addAccount(user.toStdString(), QuickTestDomain::kName, "secret");
        if (!QTest::qWaitFor([&] { return account->getState() == vorlane::RegistrationState::Ok; }, 5000))
            return nullptr;
        slot = std::move(p);
    }
    return slot.get();
}

bool ConferenceTestBackend::hostConference(const QString &subject) {
    Peer *host = peer(QStringLiteral("dana"));
    if (!host || !peer(QStringLiteral("erik")))
        return false;
    auto params = host->core.core()->createConferenceParams(nullptr);
    params->setSubject(subject.toStdString());
    params->enableVideo(true);
    m_conference = host->core.core()->createConferenceWithParams(params);
    if (!m_conference ||
        m_conference->inviteParticipants({vorlane::Address::parse(QuickTestDomain::sipAddress(QStringLiteral("bob"))),
                                          vorlane::Address::parse(QuickTestDomain::sipAddress(QStringLiteral("erik")))},
                                         nullptr) != 0)
        return false;
    // The application answers as its user would.
    return QTest::qWaitFor(
        [&] {
            LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
                for (const auto &call : core->getCalls())
                    if (call->getState() == vorlane::CallState::IncomingReceived)
                        call->accept();
            });
            return m_conference->getParticipantList().size() == 2;
        },
        kJoinTimeoutMs);
}

bool ConferenceTestBackend::invite(const QString &user) {
    Peer *guest = peer(user);
    if (!guest || !m_conference)
        return false;
    const auto before = m_conference->getParticipantList().size();
    if (m_conference->inviteParticipants({vorlane::Address::parse(QuickTestDomain::sipAddress(user))}, nullptr) != 0)
        return false;
    return QTest::qWaitFor([&] { return m_conference->getParticipantList().size() == before + 1; }, kJoinTimeoutMs);
}

void ConferenceTestBackend::leave(const QString &user) {
    Peer *guest = peer(user);
    if (guest && guest->answering->call)
        guest->answering->call->terminate();
}

void ConferenceTestBackend::end() {
    if (m_conference)
        m_conference->terminate();
    m_conference.reset();
}
