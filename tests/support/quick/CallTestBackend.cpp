#include "support/quick/CallTestBackend.hpp"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <string>

#include "app/App.hpp"
#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryTestClock.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

using QuickTestDomain::sipAddress;
constexpr const char *kQuickDomain = QuickTestDomain::kName;

// Remembers the newest call of one peer core and gathers the digits sent to it. The call is
// replaced when another is created but not cleared when it ends, so its final state and reason can
// still be read. The digits run on across calls without a reset.
struct LatestCall : vorlane::CoreListener {
    std::shared_ptr<vorlane::Call> call;
    std::string dtmfs;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &created) override {
        call = created;
    }
    void onDtmfReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                        int dtmf) override {
        // The int is taken as a character code: 53 appends "5", not the two characters "53".
        dtmfs += char(dtmf);
    }
};

} // namespace

// What one peer needs to stay on the switchboard. Members are destroyed in reverse order, so the
// iterator goes before the core it was started with; keep `core` first.
struct CallTestBackend::Peer {
    VorlanePeer core;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<LatestCall> latest = std::make_shared<LatestCall>();
    std::shared_ptr<vorlane::Account> account;
};

CallTestBackend *CallTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new CallTestBackend();
    // The object has no parent, so this hands its deletion to the engine.
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

CallTestBackend::CallTestBackend() {
    auto &board = vorlane::Switchboard::instance();
    // The accounts have to be on the switchboard before bob or a peer signs in, so they are added
    // as soon as the singleton is made. A test that needs another user has to have it added too.
    for (const char *user : {"bob", "alice", "carol"})
        board.addUser(kQuickDomain, user, "secret");
}

// Defined here because the unique_ptr values in m_peers need the complete Peer, which the header
// only declares.
CallTestBackend::~CallTestBackend() = default;

bool CallTestBackend::signIn() {
    // Done before the sign-in, so that a call arriving right after registration is already
    // counted.
    watchMainWindow();
    if (auto account = QuickTestDomain::signInBob(m_account, false)) {
        m_account = account;
        return true;
    }
    return false;
}

CallTestBackend::Peer *CallTestBackend::peer(const QString &user) {
    auto &slot = m_peers[user];
    // The slot is filled only at the end, once the peer has an account. After a failed start the
    // next request therefore builds a new peer.
    if (!slot) {
        auto p = std::make_unique<Peer>();
        // The listener and the encryption are set before the peer signs in, so its first call is
        // already recorded and uses the mode last given to setEncryption().
        p->core.core()->addListener(p->latest);
        p->core.core()->setMediaEncryption(vorlane::MediaEncryption(m_encryption));
        p->account = QuickTestDomain::startPeer(p->core, p->iterator, user);
        if (!p->account)
            return nullptr;
        slot = std::move(p);
    }
    return slot.get();
}

// True means that the peer's core made a call object, not that the call has rung at bob or been
// answered.
bool CallTestBackend::peerCalls(const QString &user) {
    Peer *p = peer(user);
    return p && p->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr) != nullptr;
}

bool CallTestBackend::peerSendsMessage(const QString &user, const QString &text) {
    Peer *p = peer(user);
    const auto room = p ? QuickTestDomain::roomWithBob(p->core, p->account) : nullptr;
    if (!room)
        return false;
    room->createMessageFromUtf8(text.toStdString())->send();
    return true;
}

QString CallTestBackend::peerLastReceived(const QString &user) {
    Peer *p = peer(user);
    return p ? QuickTestDomain::lastReceivedText(p->core) : QString();
}

void CallTestBackend::passTime(int ms) {
    // Advances the shared test clock instead of waiting: passTime(60000) puts it one minute ahead
    // at once.
    LibraryTestClock::instance()->advance(std::chrono::milliseconds(ms));
}

// Accepts only a call that is ringing at the peer. An ended call still held in `latest` does not
// match, so the wait goes on until a new one replaces it; after five seconds without one, nothing
// is accepted.
void CallTestBackend::peerAnswers(const QString &user) {
    Peer *p = peer(user);
    // On a loaded machine the application may report its call before the invitation reached the peer.
    if (p && TestWait::until(
                 [p] { return p->latest->call && p->latest->call->getState() == vorlane::CallState::IncomingReceived; },
                 5000))
        p->latest->call->accept();
}

void CallTestBackend::setVideoRenderersAvailable(bool available) {
    const auto factory = vorlane::Factory::get();
    if (!available) {
        // Kept only when a factory is installed: a second call with false finds null and must not
        // overwrite the one to be put back.
        if (auto renderers = factory->getVideoRendererFactory())
            m_keptRenderers = renderers;
        factory->setVideoRendererFactory(nullptr);
    } else if (m_keptRenderers) {
        factory->setVideoRendererFactory(m_keptRenderers);
    }
}

QString CallTestBackend::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void CallTestBackend::pauseCurrentCall() {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        if (const auto call = core->getCurrentCall())
            call->pause();
    });
}

void CallTestBackend::peerEnds(const QString &user) {
    Peer *p = peer(user);
    if (p && p->latest->call)
        p->latest->call->terminate();
}

void CallTestBackend::peerPauses(const QString &user, bool paused) {
    Peer *p = peer(user);
    if (!p || !p->latest->call)
        return;
    if (paused)
        p->latest->call->pause();
    else
        p->latest->call->resume();
}

bool CallTestBackend::callPeer(const QString &user) {
    // The peer has to be signed in before bob dials it. `placed` is read right after run(), so
    // run() must not return before the lambda has finished.
    if (!peer(user))
        return false;
    bool placed = false;
    LibraryThreadCalls::run([&] { placed = ToolModel::createCall(QString::fromStdString(sipAddress(user))); });
    return placed;
}

QObject *CallTestBackend::meeting(const QString &subject, const QString &user, int startsInMinutes, int minutes) {
    if (!peer(user))
        return nullptr;
    QSharedPointer<ConferenceInfoCore> core;
    LibraryThreadCalls::run([&] {
        auto info = vorlane::Factory::get()->createConferenceInfo();
        info->setUri(vorlane::Address::parse(sipAddress(user)));
        info->setSubject(subject.toStdString());
        // The start is in seconds since the epoch: 10 minutes from now adds 600, and a negative
        // value gives a meeting that has already begun. The duration below stays in minutes.
        info->setDateTime(time_t(QDateTime::currentSecsSinceEpoch() + startsInMinutes * 60));
        info->setDuration(minutes);
        core = ConferenceInfoCore::create(info);
    });
    if (!core)
        return nullptr;
    auto *gui = new ConferenceInfoGui(core);
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return gui;
}

void CallTestBackend::setAutoAnswer(bool enabled) {
    LibraryThreadCalls::run([enabled] { SettingsModel::getInstance()->setAutoAnswerEnabled(enabled); });
}

void CallTestBackend::endAllCalls() {
    LibraryThreadCalls::run([] { CoreModel::getInstance()->getCore()->terminateAllCalls(); });
}

void CallTestBackend::settle() {
    QPointer<CallTestBackend> self(this);
    const auto trip = [self](const std::function<void()> &then) {
        // Behind what the library thread has queued for the interface by the time it runs this.
        LibraryThreadCalls::run([self, then] {
            if (self)
                QMetaObject::invokeMethod(self, then, Qt::QueuedConnection);
        });
    };
    trip([self, trip] {
        trip([self] {
            if (!self)
                return;
            ++self->m_settledCount;
            emit self->settledCountChanged();
        });
    });
}

// A type defined in a QML file gets a class name made of the file's name and a generated suffix,
// so only the beginning is compared. The search covers direct children of the engine.
QVariant CallTestBackend::callsWindow() const {
    // Looked up, not requested: a request would create it.
    for (QQuickWindow *window :
         App::getInstance()->getEngine()->findChildren<QQuickWindow *>(Qt::FindDirectChildrenOnly))
        if (QString::fromLatin1(window->metaObject()->className()).startsWith(QLatin1String("CallsWindow")))
            return QVariant::fromValue<QObject *>(window);
    // A typed null reaches QML as null; an empty QVariant would arrive as undefined.
    return QVariant::fromValue<QObject *>(nullptr);
}

void CallTestBackend::closeCallsWindow() {
    App::getInstance()->closeCallsWindow();
}

// Runs again through mainWindowChanged until the window exists. The flag prevents a second
// connection to the window, which would count each call twice, and Qt::UniqueConnection keeps
// repeated sign-ins from stacking up the wait for it.
void CallTestBackend::watchMainWindow() {
    if (m_watchingMainWindow)
        return;
    // QQuickWindow has no callCreated member to point to, so the signal is found by name at run
    // time. If that fails, the flag stays false and a later call tries again.
    if (QQuickWindow *main = App::getInstance()->getMainWindow())
        m_watchingMainWindow = connect(main, SIGNAL(callCreated()), this, SLOT(onCallCreated()));
    else
        connect(App::getInstance(), &App::mainWindowChanged, this, &CallTestBackend::watchMainWindow,
                Qt::UniqueConnection);
}

void CallTestBackend::onCallCreated() {
    ++m_callCreatedCount;
    emit callCreatedCountChanged();
}

int CallTestBackend::peerCallState(const QString &user) const {
    // find() rather than peer(), so that asking for the state does not start a core.
    auto it = m_peers.find(user);
    if (it == m_peers.end() || !it->second->latest->call)
        return -1;
    return int(it->second->latest->call->getState());
}

QString CallTestBackend::peerDtmfs(const QString &user) const {
    auto it = m_peers.find(user);
    return it == m_peers.end() ? QString() : QString::fromStdString(it->second->latest->dtmfs);
}

int CallTestBackend::peerCallReason(const QString &user) const {
    auto it = m_peers.find(user);
    if (it == m_peers.end() || !it->second->latest->call)
        return -1;
    return int(it->second->latest->call->getReason());
}

bool CallTestBackend::startPeer(const QString &user) {
    return peer(user) != nullptr;
}

void CallTestBackend::setEncryption(int encryption) {
    // Remembered for peers started later; the lines below change bob's core on the library thread
    // and the peers already running.
    m_encryption = encryption;
    LibraryThreadCalls::withCore([encryption](const std::shared_ptr<vorlane::Core> &core) {
        core->setMediaEncryption(vorlane::MediaEncryption(encryption));
    });
    for (const auto &[user, p] : m_peers)
        p->core.core()->setMediaEncryption(vorlane::MediaEncryption(encryption));
}

void CallTestBackend::setZrtpCacheMismatch(const QString &user, bool mismatch) {
    vorlane::Switchboard::instance().setZrtpCacheMismatch(sipAddress(QStringLiteral("bob")), sipAddress(user),
                                                          mismatch);
}

QString CallTestBackend::peerLocalToken(const QString &user) const {
    auto it = m_peers.find(user);
    if (it == m_peers.end() || !it->second->latest->call)
        return QString();
    return QString::fromStdString(it->second->latest->call->getLocalAuthenticationToken());
}

QObject *CallTestBackend::createInApp(const QString &qml, QObject *parent) {
    QQmlComponent component(App::getInstance()->getEngine());
    component.setData(qml.toUtf8(), QUrl());
    QObject *object = component.create();
    if (!object) {
        qWarning() << component.errors();
        return nullptr;
    }
    // The engine's garbage collector must leave the object alone, since `parent` deletes it. The
    // visual parent is set separately because a QObject parent alone does not make an item appear
    // in the scene.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    object->setParent(parent);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        item->setParentItem(qobject_cast<QQuickItem *>(parent));
    return object;
}
