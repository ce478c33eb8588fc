/*
 * Registers a SIP core at a given server and then lets it answer calls from the event loop.
 * start() writes the core's settings, starts it and blocks until the registration succeeds; only
 * then does it attach the listener that answers and the timer that drives the core. The core is
 * held in a local variable until that point, so a failed start discards it and leaves m_peer null.
 */
#include "DemoTransferPeer.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "support/VorlanePeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>

namespace {

constexpr int kRegistrationMs = 15000;

// Answers every call with sound only; the call a REFER makes the core place is its own.
class Answering : public vorlane::CoreListener {
public:
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call,
                            vorlane::CallState state, const std::string &) override {
        if (state != vorlane::CallState::IncomingReceived)
            return;
        auto params = core->createCallParams(call);
        params->enableVideo(false);
        call->acceptWithParams(params);
    }
};

} // namespace

DemoTransferPeer::DemoTransferPeer() = default;

// The timer's handler dereferences m_peer, so it is stopped first. The listener is then removed
// while the core still exists; after a failed start there is none to remove.
DemoTransferPeer::~DemoTransferPeer() {
    m_iteration.stop();
    if (m_peer && m_answering)
        m_peer->core()->removeListener(m_answering);
}

bool DemoTransferPeer::start(const QString &user, const QString &password, const QString &domain,
                             const QString &serverUri) {
    // A folder of its own: the real transport over UDP on 127.0.0.1, without camera, read when the core is made.
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("Cannot make the transfer peer's folder");
        return false;
    }
    QFile rc(QDir(m_folder.path()).filePath(QStringLiteral("vorlanerc")));
    if (!rc.open(QIODevice::WriteOnly) ||
        rc.write("[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=127.0.0.1\nsip_port=0\n") < 0) {
        m_error = QStringLiteral("Cannot write the transfer peer's settings");
        return false;
    }
    // Closing flushes the buffered text to disk, where the core reads it when it is made.
    rc.close();
    auto peer = std::make_unique<VorlanePeer>(m_folder.path());
    if (!peer->start()) {
        m_error = QStringLiteral("The transfer peer's core did not start");
        return false;
    }
    const auto core = peer->core();
    const std::string name = user.toStdString(), realm = domain.toStdString();
    auto params = core->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:" + name + "@" + realm));
    params->setServerAddress(vorlane::Address::parse(serverUri.toStdString()));
    params->enableRegister(true);
    auto account = core->createAccount(params);
    core->addAuthInfo(vorlane::Factory::get()->createAuthInfo(name, "", password.toStdString(), "", "", realm));
    // The event loop does not drive the core yet, so iterateUntil() has to do it for the
    // registration to progress, for at most 15000 ms.
    if (core->addAccount(account) != 0 ||
        !peer->iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, kRegistrationMs)) {
        m_error = QStringLiteral("The transfer peer did not register at %1").arg(serverUri);
        return false;
    }
    m_answering = std::make_shared<Answering>();
    core->addListener(m_answering);
    m_peer = std::move(peer);
    m_account = account;
    // The timer is a member, so the connection ends with this object and the captured pointer
    // stays valid. m_peer has to be set before the timer starts, which then iterates the core
    // about 50 times a second.
    QObject::connect(&m_iteration, &QTimer::timeout, [this] { m_peer->iterate(); });
    m_iteration.start(20);
    return true;
}
