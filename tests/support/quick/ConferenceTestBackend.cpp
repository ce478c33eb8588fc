#include "support/quick/ConferenceTestBackend.hpp"

#include <QQmlEngine>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/RegisteredPeer.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr int kJoinTimeoutMs = 15000;

} // namespace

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

RegisteredPeer *ConferenceTestBackend::peer(const QString &user) {
    auto &slot = m_peers[user];
    if (!slot) {
        auto p = std::make_unique<RegisteredPeer>();
        if (!p->start(user.toUtf8().constData(), QuickTestDomain::kName))
            return nullptr;
        p->answer = true;
        slot = std::move(p);
    }
    return slot.get();
}

bool ConferenceTestBackend::hostConference(const QString &subject) {
    RegisteredPeer *host = peer(QStringLiteral("dana"));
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
    RegisteredPeer *guest = peer(user);
    if (!guest || !m_conference)
        return false;
    const auto before = m_conference->getParticipantList().size();
    if (m_conference->inviteParticipants({vorlane::Address::parse(QuickTestDomain::sipAddress(user))}, nullptr) != 0)
        return false;
    return QTest::qWaitFor([&] { return m_conference->getParticipantList().size() == before + 1; }, kJoinTimeoutMs);
}

void ConferenceTestBackend::leave(const QString &user) {
    RegisteredPeer *guest = peer(user);
    if (guest && guest->last())
        guest->last()->terminate();
}

bool ConferenceTestBackend::share(const QString &user, bool enabled) {
    RegisteredPeer *member = peer(user);
    const auto call = member ? member->last() : nullptr;
    if (!call || !m_conference)
        return false;
    auto params = member->core.core()->createCallParams(call);
    params->enableScreenSharing(enabled);
    params->enableVideo(true);
    call->update(params);
    return QTest::qWaitFor([&] { return (m_conference->getScreenSharingParticipantDevice() != nullptr) == enabled; },
                           kJoinTimeoutMs);
}

void ConferenceTestBackend::end() {
    if (m_conference)
        m_conference->terminate();
    m_conference.reset();
}
