/*
 * Builds the parts of the signed-in session and ties them together with callbacks, so that each
 * part asks this object for what it needs from the others. After `start`, control waits for the
 * VoIP core: once it runs, the line's registration is watched and the saved session restored. Call
 * activity is then read on the core's side and handed back to the owned services. Sign-out is one
 * fixed sequence that voids work under way, marks the account signed out, closes the connections
 * and only then clears what is left.
 */
#include "service/messaging/session/MessagingSession.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QTimer>

#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "service/TolvarAssistant.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include <vorlane/Core.hpp>

// The parts are made in the order the members are declared, and they get `m_config`, the session's
// own copy, not the caller's object. Some callbacks name members made later, such as `m_line` in
// those of `m_account`, so they must not be called while the constructor is still initialising
// members.
MessagingSession::MessagingSession(const TolvarServiceConfig &config, Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access))
    , m_config(config)
    , m_batch(parent)
    , m_http(m_config)
    , m_crm(m_http, config.timing.request)
    , m_account(
          m_config, m_http, m_crm,
          AccountSession::Access{.resetForSignIn = [this] { signOut(true); },
                                 .importProvisioning = [this](const QByteArray &document) { m_line.import(document); },
                                 .fetchLine = [this] { m_line.fetch(); }})
    , m_owned(m_config, m_http, m_crm,
              OwnedServices::Access{.signedIn = [this] { return m_account.isSignedIn(); },
                                    .lineIdentity = [this] { return m_line.identity(); },
                                    .deviceId = [this] { return m_account.deviceId(); },
                                    .store = [this] { return m_store; },
                                    .sessionChanged = [this] { m_account.saveSession(); }})
    , m_line(m_config, m_http, m_crm,
             SipLine::Access{.signedIn = [this] { return m_account.isSignedIn(); },
                             .displayName = [this] { return m_account.displayName(); }})
    , m_chat(m_config, m_http, m_crm,
             ChatSocket::Access{.signedIn = [this] { return m_account.isSignedIn(); },
                                .deviceId = [this] { return m_account.deviceId(); }},
             parent) {
    connect(&m_crm, &CrmSession::tokensRefreshed, this, [this] { m_account.saveSession(); });
    connect(&m_line, &SipLine::retryDue, this, [this] { m_account.restoreProvisioning(); });
}

// Takes over only the five time-outs named here; other values in `timing` are ignored.
void MessagingSession::setChannelTimeouts(const TolvarServiceConfig::Timing &timing) {
    // The owned services read these from the configuration as each request leaves.
    m_config.timing.request = timing.request;
    m_config.timing.liveChatSend = timing.liveChatSend;
    m_config.timing.socialMediaComplete = timing.socialMediaComplete;
    m_config.timing.supervisor = timing.supervisor;
    m_config.timing.supervisorChat = timing.supervisorChat;
}

void MessagingSession::start(QObject *owner) {
    ZarnithKeychain::setStorageFolder(QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("secure-chat")));
    // The store is made before the owned services, whose access hands out `m_store`; until then
    // that pointer is null.
    m_store = new ZarnithSessionStore(owner);
    m_owned.create(owner);
    watchApplication();
}

void MessagingSession::watchApplication() {
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            // The number is refreshed at every activation, but the ping and `resumed` need a
            // connected socket.
            m_line.refreshNumber();
            if (m_chat.isConnected()) {
                m_chat.health().ping();
                emit resumed();
            }
        });

    // The application object tells when the VoIP core has started through its `coreStarted` property.
    QObject *application = QCoreApplication::instance();
    const QMetaObject *meta = application ? application->metaObject() : nullptr;
    // The property is looked up by name at run time, so this class needs no application type;
    // without such a property the core's start is not followed.
    const int index = meta ? meta->indexOfProperty("coreStarted") : -1;
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    if (property.read(application).toBool()) {
        // A core that is already running is handled from the event loop, so `start` returns before
        // the session is restored, just as with the queued notification below.
        QTimer::singleShot(0, this, &MessagingSession::onCoreStarted);
        return;
    }
    if (!property.hasNotifySignal())
        return;
    // The notify signal is known only as a meta method, so the receiving side must be one too. The
    // slot is found by its exact signature: renaming it means changing this text as well.
    const int slot = metaObject()->indexOfMethod("onApplicationCoreStartedChanged()");
    m_coreStartedConnection =
        connect(application, property.notifySignal(), this, metaObject()->method(slot), Qt::QueuedConnection);
}

void MessagingSession::onApplicationCoreStartedChanged() {
    // Disconnecting first makes this a one-time notice: signals sent from here on no longer
    // arrive.
    disconnect(m_coreStartedConnection);
    if (QCoreApplication::instance()->property("coreStarted").toBool())
        onCoreStarted();
}

void MessagingSession::onCoreStarted() {
    // Without a core model only the call activity goes unwatched; the line and the account still
    // proceed.
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (coreModel)
        connect(coreModel.get(), &CoreModel::callStateChanged, this, &MessagingSession::relayCallActivity,
                Qt::QueuedConnection);
    m_line.watchRegistration();
    m_account.restoreSession();
}

// Takes two hops: the count of calls is read in the core model's thread, then the result is posted
// to the application object's thread. The session may be gone by then, so the lambdas carry a
// guarded pointer instead of `this`.
void MessagingSession::relayCallActivity() {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QPointer<MessagingSession> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self] {
        const std::shared_ptr<CoreModel> model = CoreModel::getInstance();
        const std::shared_ptr<vorlane::Core> core = model ? model->getCore() : nullptr;
        const bool active = core && core->getCallsNb() > 0;
        // Back on the UI thread, where the guard is read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, active] {
                if (self)
                    self->m_owned.setCallActive(active);
            },
            Qt::QueuedConnection);
    });
}

// The result tells whether the socket was connected when asked, not whether the ping or the new
// connection succeeds.
bool MessagingSession::refresh() {
    m_account.setError(QString());
    if (!m_chat.isConnected()) {
        m_chat.bootstrap();
        return false;
    }
    m_chat.health().ping();
    return true;
}

// Also runs before a new sign-in, through the account's `resetForSignIn`, with `beforeSignIn`
// true; `signedOut` is emitted in both cases.
void MessagingSession::signOut(bool beforeSignIn) {
    // Answers still under way are dropped from here on: batch items, HTTPS replies, sends, the SIP line set-up.
    m_batch.reset();
    m_http.advanceGeneration();
    m_access.dropSends();
    m_account.beginSignOut();
    m_owned.signOut();
    m_line.stop();
    m_crm.cancelRefresh();
    m_chat.forgetToken();
    m_access.resetParts(beforeSignIn);
    m_account.forgetLoginCode();
    m_account.setBusy(false);
    m_account.setSignedIn(false);

    // The connections end only after the account is marked signed out, so a part that asks
    // `signedIn` while they close is answered from the new state.
    m_chat.stop();
    m_http.abortRunning();
    m_chat.dropCalls();
    m_access.dropReplies();

    // Forgetting the line hands back its identity, which is kept because the line itself is
    // removed only after the session's data is cleared. An empty identity means there is nothing
    // to remove.
    const QString lineIdentity = m_line.forget();
    m_crm.setSession(QJsonObject());
    m_account.setError(QString());
    m_access.clearParts();
    m_account.deleteSessionFile();
    if (!lineIdentity.isEmpty())
        SipLine::remove(lineIdentity);
    emit signedOut();
}

void MessagingSession::shutDown(QObject *receiver) {
    // The receiver is cut off first, so signals caused by stopping the socket below do not reach
    // it.
    m_chat.disconnect(receiver);
    m_http.abortAll();
    m_chat.stop();
}
