/*
 * Signs both ends of a test in at one domain: bob on the application's core, reached through
 * LibraryThreadCalls, and peers on cores of their own. Registration finishes some time after the
 * account is added, so both sign-ins poll for the state Ok and give null on a timeout. A peer that
 * startPeer() signed in can then open a room to bob and be asked for the text it received.
 */
#include "QuickTestDomain.hpp"

#include <QTest>

#include "model/core/CoreModel.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Factory.hpp>

std::string QuickTestDomain::sipAddress(const QString &user) {
    return "sip:" + user.toStdString() + "@" + kName;
}

std::shared_ptr<vorlane::Account> QuickTestDomain::signInBob(std::shared_ptr<vorlane::Account> account, bool reuse) {
    // A given account skips the lookup and the choice of the default account: the call then just
    // waits until it is registered.
    if (!account) {
        LibraryThreadCalls::run([&account, reuse] {
            auto core = CoreModel::getInstance()->getCore();
            const auto bob = vorlane::Address::parse(sipAddress(QStringLiteral("bob")));
            if (reuse)
                for (const auto &existing : core->getAccountList())
                    if (existing->getParams()->getIdentityAddress()->weakEqual(bob)) {
                        account = existing;
                        break;
                    }
            // Also reached when `reuse` found nothing. Without `reuse`, held accounts are not
            // looked at and a further one is added.
            if (!account) {
                auto params = core->createAccountParams();
                params->setIdentityAddress(bob);
                params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kName));
                params->enableRegister(true);
                account = core->createAccount(params);
                // The password is in the core before addAccount() brings in the account that has
                // to register with it.
                core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("bob", "", "secret", "", "", kName));
                core->addAccount(account);
            }
            core->setDefaultAccount(account);
        });
    }
    const bool registered = TestWait::until(
        [&account] {
            // The lambda writes to a local of this check, which relies on run() returning only
            // when the lambda is done.
            bool ok = false;
            LibraryThreadCalls::run([&] { ok = account && account->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        },
        5000);
    return registered ? account : nullptr;
}

std::shared_ptr<vorlane::Account> QuickTestDomain::startPeer(VorlanePeer &peer, std::unique_ptr<PeerIterator> &iterator,
                                                             const QString &user, int timeoutMs) {
    if (!peer.start())
        return nullptr;
    // Made before the wait below, as the registration advances only while the core is iterated.
    // The caller owns the iterator and keeps it for as long as the peer has to go on; it stays set
    // on a timeout too.
    iterator = std::make_unique<PeerIterator>(peer.core());
    auto account = peer.addAccount(user.toStdString(), kName, "secret");
    if (!TestWait::until([&] { return account->getState() == vorlane::RegistrationState::Ok; }, timeoutMs))
        return nullptr;
    return account;
}

std::shared_ptr<vorlane::ChatRoom> QuickTestDomain::roomWithBob(VorlanePeer &peer,
                                                                const std::shared_ptr<vorlane::Account> &account) {
    auto params = peer.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(account);
    return peer.core()->createChatRoom(params, {vorlane::Address::parse(sipAddress(QStringLiteral("bob")))});
}

QString QuickTestDomain::lastReceivedText(VorlanePeer &peer) {
    QString text;
    // Events without a message and the peer's own outgoing messages are passed over, so the text
    // stays empty when nothing came in.
    for (const auto &room : peer.core()->getChatRooms())
        for (const auto &event : room->getHistoryEvents(0))
            if (const auto message = event->getChatMessage(); message && !message->isOutgoing())
                text = QString::fromStdString(message->getUtf8Text());
    return text;
}
