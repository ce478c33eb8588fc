#include "ConferenceScenarios.hpp"
#include "SceneWait.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <list>
#include <memory>

#include "OpenedView.hpp"
#include "Scenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr int kTimeoutMs = 15000;

bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Carol, the second peer, iterated while the scenario runs.
std::unique_ptr<VorlanePeer> carol;
std::unique_ptr<QTimer> carolTimer;

std::shared_ptr<vorlane::Core> startCarol() {
    vorlane::Switchboard::instance().addUser(Scenarios::kDomain, "carol", "secret");
    carol = std::make_unique<VorlanePeer>();
    if (!carol->start())
        return nullptr;
    const auto account = carol->addAccount("carol", Scenarios::kDomain, "secret");
    if (!carol->iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, kTimeoutMs))
        return nullptr;
    carolTimer = std::make_unique<QTimer>();
    QObject::connect(carolTimer.get(), &QTimer::timeout, [] { carol->iterate(); });
    carolTimer->start(20);
    return carol->core();
}

void setEncryption(vorlane::MediaEncryption encryption, const std::shared_ptr<vorlane::Core> &peer) {
    Scenarios::runOnLibraryThread(
        [encryption] { CoreModel::getInstance()->getCore()->setMediaEncryption(encryption); });
    peer->setMediaEncryption(encryption);
}

// The ringing call of that peer, answered; null with the reason written.
QSharedPointer<CallCore> answered(App &app, const std::shared_ptr<vorlane::Core> &peer) {
    auto audio = peer->createCallParams(nullptr);
    audio->enableVideo(false);
    const auto placed =
        peer->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + Scenarios::kDomain), audio);
    if (!placed) {
        fail(QStringLiteral("The peer placed no call"));
        return nullptr;
    }
    QSharedPointer<CallCore> call;
    if (!TestWait::until(
            [&] {
                const auto list = app.getCallList();
                call = list ? list->getFirstIncomingCall() : nullptr;
                return call != nullptr;
            },
            kTimeoutMs)) {
        fail(QStringLiteral("The application got no call"));
        return nullptr;
    }
    emit call->lAccept(false);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, kTimeoutMs)) {
        fail(QStringLiteral("The call did not start"));
        return nullptr;
    }
    return call;
}

// Bob's and carol's calls answered and merged here; the call window shows the conference.
QQuickWindow *mergedConference(App &app, VorlanePeer &peer, vorlane::MediaEncryption encryption) {
    if (!Scenarios::startWithPeer(app, peer))
        return nullptr;
    const auto second = startCarol();
    if (!second) {
        fail(QStringLiteral("Carol did not register"));
        return nullptr;
    }
    setEncryption(encryption, peer.core());
    second->setMediaEncryption(encryption);
    const auto bobCall = answered(app, peer.core());
    if (!bobCall)
        return nullptr;
    CallGui::openCallsWindow(bobCall);
    const auto carolCall = answered(app, second);
    if (!carolCall)
        return nullptr;
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    if (!window) {
        fail(QStringLiteral("No call window"));
        return nullptr;
    }
    // The conference's first device to join is the one heard, and the one its layout shows large: carol answers
    // the move into the conference only once bob's call is in it, so that bob speaks in every run.
    carolTimer->stop();
    emit app.getCallList()->lMergeAll();
    const bool bobJoined = TestWait::until([&] { return bobCall->getIsConference(); }, kTimeoutMs);
    carolTimer->start();
    if (!bobJoined) {
        fail(QStringLiteral("Bob's call did not join the conference"));
        return nullptr;
    }
    const bool merged = TestWait::until(
        [&] {
            return bobCall->getIsConference() && carolCall->getIsConference() &&
                   window->property("isConference").toBool() &&
                   bobCall->getState() == VorlaneEnums::CallState::StreamsRunning &&
                   carolCall->getState() == VorlaneEnums::CallState::StreamsRunning;
        },
        kTimeoutMs);
    if (!merged) {
        fail(QStringLiteral("The calls were not merged"));
        return nullptr;
    }
    // The header's security row follows the call's start.
    if (!TestWait::until(
            [&] {
                return window->property("call").value<CallGui *>() &&
                       window->property("call").value<CallGui *>()->getCore()->getDuration() > 0;
            },
            kTimeoutMs)) {
        fail(QStringLiteral("The conference did not start"));
        return nullptr;
    }
    SceneWait::still(window);
    return window;
}

QObject *child(QObject *root, const char *name) {
    return root ? root->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

bool ConferenceScenarios::mergeHistory(App &app, VorlanePeer &peer) {
    return mergedConference(app, peer, vorlane::MediaEncryption::None) != nullptr;
}

bool ConferenceScenarios::mergeHistoryFollowUp(QQuickWindow *window, const QString &screenshot) {
    App *app = App::getInstance();
    // One press of the end button, as the user ends the conference.
    QObject *bar = child(window, "bottomButtonsLayout");
    QObject *end = child(bar, "endCallButton");
    if (!end || !QMetaObject::invokeMethod(end, "clicked"))
        return fail(QStringLiteral("No end button"));
    if (!TestWait::until([&] { return app->getCallList()->rowCount() == 0; }, kTimeoutMs))
        return fail(QStringLiteral("The end button left %1 call(s) running").arg(app->getCallList()->rowCount()));
    QString error;
    QObject *page = OpenedView::open(app->getMainWindow(), QStringLiteral("ConferenceHistoryPage"), {}, &error);
    if (!page)
        return fail(error);
    if (!OpenedView::waitUntilReady(page))
        return fail(QStringLiteral("The history did not load: %1 entries")
                        .arg(page->property("names").toStringList().join(QStringLiteral(", "))));
    const QStringList names = page->property("names").toStringList();
    if (names.size() != 2 || !names.contains(QStringLiteral("bob")) || !names.contains(QStringLiteral("carol")))
        return fail(QStringLiteral("The history lists: ") + names.join(QStringLiteral(", ")));
    return VisualCheck::grabTo(app->getMainWindow(), VisualCheck::sibling(screenshot, QStringLiteral("-history")));
}

bool ConferenceScenarios::encryptionOff(App &app, VorlanePeer &peer) {
    QQuickWindow *window = mergedConference(app, peer, vorlane::MediaEncryption::None);
    if (!window)
        return false;
    auto *row = qobject_cast<QQuickItem *>(child(window, "securityStateLayout"));
    auto *text = child(window, "encryptionStatusText");
    if (!row || !text)
        return fail(QStringLiteral("The header has no security row"));
    // No encryption: the header makes no security claim.
    if (row->isVisible())
        return fail(QStringLiteral("The header reads \"%1\" over calls without encryption (the call reports %2)")
                        .arg(text->property("text").toString())
                        .arg(int(window->property("call").value<CallGui *>()->getCore()->getEncryption())));
    return true;
}

void ConferenceScenarios::stopPeers() {
    carolTimer.reset();
    carol.reset();
}
